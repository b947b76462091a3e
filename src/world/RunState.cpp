/*
 * Holds the running game's shared record and the functions that feed input into it, request rooms
 * and draw random numbers. Input handlers set two bits per key or button, KeyFires and ButtonFires
 * read them during a step, and ClearPressedBits ends the step by dropping the pressed bit.
 * ResetRunState reseeds the generator with 0, so SeedRandomForGame has to come after it to have an
 * effect.
 */
#include "world/RunState.h"

#include <chrono>
#include <random>

#include "resources/RoomClass.h"
#include "script/ErrorUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"

RRunState RunState;

namespace {

// What lives beside the record: the display hook, the generator and its fixed seed.
struct RRunHooks {
    FullScreenHandler full_screen = nullptr;
    std::mt19937_64 random{0};
    bool fixed_seed = false;
    uint64_t seed = 0;
};
// Kept apart from RunState because ResetRunState assigns a whole new record; a handler or fixed
// seed stored there would be lost with each new game.
RRunHooks Hooks;

bool ValidKey(int code) {
    return code >= 0 && code < kKeyCount;
}
bool ValidButton(int button) {
    return button >= 1 && button <= kMouseButtonCount;
}

bool Fires(int state, bool continuous) {
    // The pressed bit fires even if the key is already up again, so a tap between two steps is not
    // missed.
    return (state & kKeyPressed) != 0 || (continuous && state > 0);
}

} // namespace

void ResetRunState() {
    RunState = RRunState();
    SeedRandom(0);
}

void InputKeyDown(int code) {
    RunState.lastkeypressed = code;
    RunState.keypressed = code;
    // Codes outside the table still reach lastkeypressed and keypressed above; only the table
    // write is guarded.
    if (ValidKey(code)) RunState.key_state[size_t(code)] = kKeyPressed | kKeyHeld;
}

void InputKeyUp(int code) {
    if (code == RunState.keypressed) RunState.keypressed = 0;
    if (ValidKey(code)) RunState.key_state[size_t(code)] &= kKeyPressed;
}

void InputChar(unsigned char c) {
    std::string& text = RunState.inputstring;
    // Cutting before appending lets the text reach 81 characters until the next call.
    if (text.size() > size_t(kInputStringKeep)) text.erase(0, text.size() - kInputStringKeep);
    RunState.lastcharpressed = std::string(1, char(c));
    if (c == 8) {
        if (!text.empty()) text.pop_back();
    } else if (c > 31) {
        text.push_back(char(c));
    }
}

void InputMouseDown(int button) {
    if (!ValidButton(button)) return;
    RunState.mousebutton = button;
    RunState.button_state[size_t(button) - 1] = kKeyPressed | kKeyHeld;
}

void InputMouseUp(int button) {
    if (!ValidButton(button)) return;
    RunState.mousebutton = 0;
    RunState.button_state[size_t(button) - 1] &= kKeyPressed;
}

void InputCloseBox() {
    RunState.lastkeypressed = 27;
}

void ClearInput() {
    RunState.lastkeypressed = 0;
    RunState.keypressed = 0;
    RunState.mousebutton = 0;
    RunState.lastcharpressed.clear();
    RunState.inputstring.clear();
    RunState.key_state.fill(0);
    RunState.button_state.fill(0);
}

void ClearPressedBits() {
    for (int& state : RunState.key_state) state &= kKeyHeld;
    for (int& state : RunState.button_state) state &= kKeyHeld;
}

bool KeyFires(int code, bool continuous) {
    return ValidKey(code) && Fires(RunState.key_state[size_t(code)], continuous);
}

bool ButtonFires(int button, bool continuous) {
    return ValidButton(button) && Fires(RunState.button_state[size_t(button) - 1], continuous);
}

void RequestGotoRoom(int n) {
    // The marking comes before the range check, so an invalid number also leaves every instance
    // marked.
    for (int i = 1; i <= InstanceList.Count(); ++i) InstanceList.Get(i)->MarkDestroyed();
    RunState.room_request = n;
    if (n < kEndGameRequest || n > RoomList.Count()) {
        ShowGameError("Unexisting room number: " + std::to_string(n), true);
        RunState.room_request = kEndGameRequest;
    }
}

void SetFullScreenHandler(FullScreenHandler handler) {
    Hooks.full_screen = handler;
}

void RequestFullScreen(bool full) {
    RunState.fullscreenmode = Hooks.full_screen ? Hooks.full_screen(full) : full;
}

void SeedRandom(uint64_t seed) {
    Hooks.random.seed(seed);
}

void SeedRandomForGame() {
    if (Hooks.fixed_seed) {
        SeedRandom(Hooks.seed);
        return;
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    SeedRandom(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void SetFixedSeed(bool enabled, uint64_t seed) {
    Hooks.fixed_seed = enabled;
    Hooks.seed = seed;
}

double RandomReal() {
    // The top 53 of 64 bits fit a double exactly; scaled by 2 to the power -53, the largest result
    // stays just below 1.
    return double(Hooks.random() >> 11) * 0x1.0p-53;
}

int RandomInt(int n) {
    // Drawn before the check on n, so every call advances the generator once, even for n <= 0. For
    // n = 6, a draw of 0.99 gives 5.94 and thus 5.
    double r = RandomReal();
    if (n <= 0) return 0;
    int k = int(r * n);
    return k < n ? k : n - 1;
}
