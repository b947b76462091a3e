/*
 * Answers joystick reads from one shared module state, either with scripted values or from SDL's
 * device 0. The script is looked at first, so it wins over headless mode too. SDL's joystick
 * subsystem starts and the device opens at the first read that needs them, and they are kept for
 * later reads until the reset.
 */
#include "platform/Joystick.h"

#include <SDL.h>

#include <algorithm>

namespace {

struct JoystickModule {
    bool headless = false;
    bool scripted = false;
    TJoystickState script;
    bool subsystem = false; // SDL's joystick subsystem started by us
    SDL_Joystick* device = nullptr;
};
JoystickModule module;

// Shifts SDL's -32768..32767 to 0..65535, so a centred 0 becomes 32768. An axis the device lacks
// reads as 32767, the middle.
int Axis(SDL_Joystick* device, int axis) {
    if (axis >= SDL_JoystickNumAxes(device)) return 32767;
    return int(SDL_JoystickGetAxis(device, axis)) + 32768;
}

bool OpenDevice() {
    if (!module.subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        module.subsystem = true;
    }
    // An unplugged stick fails this check; its handle is closed and the first joystick now present
    // is opened instead.
    if (module.device && SDL_JoystickGetAttached(module.device)) return true;
    if (module.device) SDL_JoystickClose(module.device);
    module.device = nullptr;
    SDL_JoystickUpdate();
    if (SDL_NumJoysticks() < 1) return false;
    module.device = SDL_JoystickOpen(0);
    return module.device != nullptr;
}

} // namespace

bool ReadJoystick(TJoystickState& state) {
    if (module.scripted) {
        state = module.script;
        return true;
    }
    if (module.headless || !OpenDevice()) return false;
    SDL_JoystickUpdate();
    state.x = Axis(module.device, 0);
    state.y = Axis(module.device, 1);
    state.z = Axis(module.device, 2);
    state.buttons = 0;
    int count = std::min(4, SDL_JoystickNumButtons(module.device));
    for (int b = 0; b < count; ++b)
        if (SDL_JoystickGetButton(module.device, b)) state.buttons |= 1 << b;
    return true;
}

void SetScriptedJoystick(int x, int y, int buttons) {
    module.scripted = true;
    module.script.x = std::clamp(x, 0, 65535);
    module.script.y = std::clamp(y, 0, 65535);
    module.script.z = 32767;
    module.script.buttons = buttons & 15;
}

void UseHeadlessJoystick(bool on) {
    module.headless = on;
}

void ResetJoystick() {
    // The device is closed before its subsystem stops. Clearing the module afterwards lets a later
    // read start both again.
    if (module.device) SDL_JoystickClose(module.device);
    if (module.subsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    module = JoystickModule();
}
