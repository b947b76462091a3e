#include "world/GameLoop.h"

#include <cmath>
#include <vector>

#include "functions/IOUnit.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Joystick.h"
#include "presentation/Display.h"
#include "presentation/RoomDraw.h"
#include "presentation/ScoreUnit.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/ActionUnit.h"
#include "script/VariableUnit.h"
#include "sound/PlayUnit.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"
#include "world/SaveGameUnit.h"

const char* const kQuitQuestion = "\xBFQuieres salir del juego?   ";
const char* const kSaveQuestion = "\xBFQuieres guardar el juego?   ";
const char* const kLoadQuestion = "\xBFQuieres cargar el juego guardado antes?      ";
const char* const kDisplayMissingMessage =
    "DirectX not found!. This game requires DirectX version 5 or later to be installed on your "
    "computer.";
const char* const kRunnerSaveFile = "_savegame.sav";

RGameLoop GameLoop;

namespace {

constexpr int kFirstEventKey = 8;
constexpr int kLastEventKey = 127;
constexpr int kNoKeyEvent = 0;
constexpr int kAnyKeyEvent = 1;
constexpr int kMouseNoButton = 3;
constexpr int kOtherOutside = 0;
constexpr int kOtherBoundary = 1;
constexpr double kLongestPeriod = 60000;

// The runner-key codes that the settings switch on.
constexpr int kHelpKey = 112;   // F1
constexpr int kQuitKey = 27;    // Esc
constexpr int kScreenKey = 115; // F4
constexpr int kSaveKey = 116;   // F5
constexpr int kLoadKey = 117;   // F6

const CActionList kNoCollisionList;

void Call(const std::function<void()>& service) {
    if (service) service();
}

bool Live(const CInstance* instance) {
    return instance && instance->active && !instance->destroyed;
}

// Runs fn for every live instance at positions 1 to the count taken now.
template <typename Fn> void ForEachLive(Fn fn) {
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (Live(instance)) fn(instance);
    }
}

// The instance's own event, self and other both the instance.
void RunOwnEvent(CInstance* instance, int kind, int sub) {
    RunInstanceEvent(instance, instance, kind, sub);
}

bool HasActions(const CInstance* instance, int kind, int sub) {
    return instance->definition && instance->definition->GetEvent(kind, sub).Count() > 0;
}

// --- set-up and end ------------------------------------------------------------------------

void PrepareResources() {
    ObjectList.PrepareActions();
    PrepareMasks();
    IndexClear();
    ResetHighscores();
}

bool OpenGameDisplay() {
    ResetDrawingState();
    if (!OpenDisplay(Settings.exclusive, Settings.resolution, 16, 16, 16, Settings.scale,
                     Settings.fullscreen)) {
        GameLoop.setup_error = kDisplayMissingMessage;
        ShowMessageBox(kDisplayMissingMessage);
        return false;
    }
    AddBitmapSprite(nullptr, false);
    for (int i = 1; i <= ObjectList.Count(); ++i) AddImageSprite(&ObjectList.Get(i)->image, true);
    RunState.fullscreenmode = IsFullScreen();
    return true;
}

// Set-up steps 3 to 6: music that plays from the start screen on, the start screen, the sound
// players, and music that starts after the start screen.
void StartScreenAndSound() {
    const TGameServices& s = GameLoop.services;
    if (Settings.music && !Settings.startmusic) {
        Call(s.open_sound_output);
        Call(s.start_music);
    }
    Call(s.hide_loading_window);
    Call(s.show_start_screen);
    Call(s.open_sound_output);
    CreateSoundPlayers();
    if (Settings.music && Settings.startmusic) Call(s.start_music);
}

void SetUpRunState() {
    RRunState& r = RunState;
    r.helpkey = Settings.helpkey ? kHelpKey : 0;
    r.quitkey = Settings.quitkey ? kQuitKey : 0;
    r.screenkey = Settings.screenkey ? kScreenKey : 0;
    r.savekey = Settings.savekey ? kSaveKey : 0;
    r.loadkey = Settings.savekey ? kLoadKey : 0;
    r.continuous_keyboard = Settings.continuous;
    r.continuous_mouse = Settings.continuousmouse;
    r.score = 0;
    r.showscore = Settings.showscore;
    r.room_request = kNoRoomRequest;
    r.load_pending = false;
    GlobalVariables.Clear();
    SeedRandomForGame();
    LoadValues();
}

// Set-up up to the first room; false (with the message shown) when the game cannot run.
bool SetUpGame() {
    GameLoop.setup_error.clear();
    if (RoomList.Count() == 0) {
        // A game file may hold no room at all; there is nothing to play then.
        GameLoop.setup_error = "This game has no rooms.";
        ShowMessageBox(GameLoop.setup_error);
        return false;
    }
    PrepareResources();
    if (!OpenGameDisplay()) return false;
    StartScreenAndSound();
    SetUpRunState();
    ResetActionRuns();
    return true;
}

void StopSound() {
    const TGameServices& s = GameLoop.services;
    if (Settings.music) Call(s.stop_music);
    Call(s.close_sound_output);
}

void EndSequence() {
    const TGameServices& s = GameLoop.services;
    EndRoom();
    SaveValues();
    GlobalVariables.Clear();
    FreeSoundPlayers();
    bool music_through_end_screen = Settings.music && !Settings.endmusic;
    if (!music_through_end_screen) StopSound();
    Call(s.show_end_screen);
    if (music_through_end_screen) StopSound();
    CloseDisplay();
    FreeMasks();
    IndexClear();
}

// --- the loop ------------------------------------------------------------------------------

// Passes 1 and 2: sleep what is left of the step period since the last step was released.
// Answers the tick count read before sleeping.
int64_t WaitForStep(double period) {
    int64_t now = ClockTicks();
    int64_t wait = int64_t(std::nearbyint(period - double(now - GameLoop.previous)));
    GameLoop.previous = now;
    if (wait > 0) {
        ClockSleep(wait);
        GameLoop.previous += wait;
    }
    return now;
}

// Pass 3: a new second publishes the count of the steps started in the one before.
void CountStep(int64_t now) {
    if (now / 1000 != GameLoop.fps_second / 1000) {
        RunState.fps = GameLoop.fps_count;
        GameLoop.fps_count = 0;
        GameLoop.fps_second = now;
    }
    ++GameLoop.fps_count;
}

void PumpMessages(int64_t next_step) {
    if (next_step > 0 && GameLoop.driver.before_step) GameLoop.driver.before_step(next_step);
    ProcessMessages();
}

// Pass 6: the room request, and the driver's step limit, which ends the game as -1 would. A
// game aborted during the step goes to no other room: it ends with this step.
void CarryOutRoomRequest() {
    int64_t limit = GameLoop.driver.step_limit;
    if (RunState.room_request == kEndGameRequest || (limit > 0 && GameLoop.steps >= limit)) {
        RunState.running = false;
    } else if (RunState.running && RunState.room_request > 0) {
        EndRoom();
        StartRoom(RunState.room_request);
    }
}

// The time that n steps at one game speed take. Computed as n * 1000 / gamespeed in one go,
// so that the tick count after n steps is exact instead of a sum of rounded periods.
double StepsDuration(int64_t n, double gamespeed) {
    if (gamespeed > 0 && 1000 / gamespeed <= kLongestPeriod) return double(n) * 1000 / gamespeed;
    return double(n) * StepPeriod(gamespeed);
}

// Virtual time (headless): after each step the clock moves on to the time that the steps run
// at the current speed have taken since the speed last changed. The real clock ignores this.
void AdvanceVirtualTime(double gamespeed) {
    TStepClock& c = GameLoop.step_clock;
    if (c.count == 0 || gamespeed != c.speed) {
        c.base = c.fed;
        c.count = 0;
        c.speed = gamespeed;
    }
    ++c.count;
    double delta = c.base + StepsDuration(c.count, gamespeed) - c.fed;
    ClockAdvance(delta);
    c.fed += delta;
}

void RunLoop() {
    GameLoop.previous = ClockTicks();
    GameLoop.fps_second = GameLoop.previous;
    GameLoop.fps_count = 0;
    GameLoop.step_clock = TStepClock();
    GameLoop.step_clock.fed = double(GameLoop.previous);
    while (RunState.running) {
        double gamespeed = RunState.gamespeed;
        CountStep(WaitForStep(StepPeriod(gamespeed)));
        PumpMessages(GameLoop.steps + 1);
        Step();
        ++GameLoop.steps;
        CarryOutRoomRequest();
        PumpMessages(0);
        AdvanceVirtualTime(gamespeed);
    }
}

// --- the phases of a step ------------------------------------------------------------------

void AlarmEvents() {
    RunState.current_event = "Alarm event";
    ForEachLive([](CInstance* instance) {
        for (int i = 0; i < kAlarmCount; ++i) {
            int& alarm = instance->alarm[size_t(i)];
            if (alarm >= 0) --alarm;
            if (alarm == 0) RunOwnEvent(instance, kEventAlarm, i);
        }
    });
}

void KeyboardEvent(int sub) {
    ForEachLive([sub](CInstance* instance) { RunOwnEvent(instance, kEventKeyboard, sub); });
}

void KeyboardEvents() {
    RunState.current_event = "Keyboard event";
    bool any = false;
    for (int key = kFirstEventKey; key <= kLastEventKey; ++key) {
        if (!KeyFires(key, RunState.continuous_keyboard)) continue;
        any = true;
        KeyboardEvent(key);
    }
    KeyboardEvent(any ? kAnyKeyEvent : kNoKeyEvent);
}

void JoystickEvents() {
    TJoystickState joystick;
    if (!ReadJoystick(joystick)) return;
    int code = JoystickKeyCode(joystick.x, joystick.y, joystick.buttons);
    if (code == 0) return;
    RunState.current_event = "Keyboard event";
    KeyboardEvent(code);
}

// The Mouse sub-kind of this step: the first firing button of left, right, middle, else none.
int MouseSubKind() {
    for (int button = 1; button <= kMouseButtonCount; ++button)
        if (ButtonFires(button, RunState.continuous_mouse)) return button - 1;
    return kMouseNoButton;
}

void MouseEvents() {
    RunState.current_event = "Mouse event";
    int sub = MouseSubKind();
    for (CInstance* instance : QueryPoint(RunState.mousex, RunState.mousey, kFamilyBoth, false))
        if (Live(instance)) RunOwnEvent(instance, kEventMouse, sub);
}

void StepEvents() {
    RunState.current_event = "Step event";
    ForEachLive([](CInstance* instance) { RunOwnEvent(instance, kEventStep, 0); });
}

void Motion() {
    ForEachLive([](CInstance* instance) {
        instance->ApplyFrictionAndGravity();
        instance->MotionStep();
    });
}

void OtherEvents() {
    RunState.current_event = "Other event";
    double width = double(RunState.cellsize) * RunState.room_width;
    double height = double(RunState.cellsize) * RunState.room_height;
    ForEachLive([width, height](CInstance* i) {
        if (HasActions(i, kEventOther, kOtherOutside) &&
            (i->x + i->bb_r < 0 || i->x + i->bb_l > width || i->y + i->bb_b < 0 ||
             i->y + i->bb_t > height))
            RunOwnEvent(i, kEventOther, kOtherOutside);
        if (HasActions(i, kEventOther, kOtherBoundary) &&
            (i->x + i->bb_l < 0 || i->x + i->bb_r > width || i->y + i->bb_t < 0 ||
             i->y + i->bb_b > height))
            RunOwnEvent(i, kEventOther, kOtherBoundary);
    });
}

// The first solid instance overlapping self against which self has a collision list.
CInstance* CollisionPartner(const CInstance* self) {
    for (CInstance* candidate : QueryInstance(self, kFamilySolid, false))
        if (CollisionList(self, candidate).Count() > 0) return candidate;
    return nullptr;
}

bool MayCollide(const CInstance* instance) {
    return Live(instance) && (instance->has_collision_event || instance->has_meeting_event);
}

// One collision pass: collect every instance's partner, then run the lists, each instance
// back at its previous position during its event and moved again by the motion the event
// left. True when any partner was found.
bool CollisionPass() {
    int count = InstanceList.Count();
    std::vector<CInstance*>& partners = GameLoop.partners;
    partners.assign(size_t(count) + 1, nullptr);
    bool found = false;
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (!MayCollide(instance)) continue;
        partners[size_t(i)] = CollisionPartner(instance);
        found = found || partners[size_t(i)];
    }
    for (int i = 1; i <= count; ++i) {
        CInstance* partner = partners[size_t(i)];
        CInstance* instance = InstanceList.Get(i);
        if (!partner || !instance) continue;
        instance->SetPosition(instance->xprevious, instance->yprevious);
        ExecuteActionList(instance, partner, &CollisionList(instance, partner));
        instance->SetPosition(instance->x + instance->hdir * instance->hspeed,
                              instance->y + instance->vdir * instance->vspeed);
    }
    return found;
}

// "stopmoving": whoever still collides goes back to its previous position, without events.
void StopMoving() {
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (MayCollide(instance) && CollisionPartner(instance))
            instance->SetPosition(instance->xprevious, instance->yprevious);
    }
}

void CollisionEvents() {
    RunState.current_event = "Collision event";
    for (int pass = 0; pass < Settings.collisions; ++pass)
        if (!CollisionPass()) return;
    if (Settings.stopmoving) StopMoving();
}

void MeetingEvents() {
    RunState.current_event = "Meeting event";
    ForEachLive([](CInstance* instance) {
        if (!instance->has_meeting_event) return;
        for (CInstance* candidate : QueryInstance(instance, kFamilyNonSolid, false)) {
            const CActionList& list = instance->definition->GetMeetingEvent(candidate->object);
            if (list.Count() > 0) ExecuteActionList(instance, candidate, &list);
        }
    });
}

void Animate() {
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (!instance->destroyed) instance->AnimationStep();
    }
}

void LoadRequestedGame() {
    std::string file = RunState.load_file;
    ReadSavedGame(file);
    RunState.load_pending = false;
}

// A runner key's yes/no question; exclusive mode asks nothing and takes yes.
bool Confirm(const char* question) {
    return Settings.exclusive || AskQuestion(question);
}

} // namespace

void ResetGameLoop() {
    GameLoop = RGameLoop();
}

double StepPeriod(double gamespeed) {
    if (!(gamespeed > 0)) return 1000;
    return std::min(1000 / gamespeed, kLongestPeriod);
}

int JoystickKeyCode(int x, int y, int buttons) {
    auto third = [](int position) { return position < 20000 ? 0 : position > 44000 ? 2 : 1; };
    // Keypad cells: 7 8 9 on the top row, 1 2 3 on the bottom one.
    int cell = (2 - third(y)) * 3 + third(x) + 1;
    int code = cell == 5 ? 0 : 96 + cell;
    for (int button = 1; button <= 4; ++button)
        if (buttons & (1 << (button - 1))) code = 64 + button;
    return code;
}

const CActionList& CollisionList(const CInstance* self, const CInstance* other) {
    if (!self->definition) return kNoCollisionList;
    const CActionList& meeting = self->definition->GetMeetingEvent(other->object);
    if (meeting.Count() > 0) return meeting;
    return self->definition->GetEvent(kEventCollision, 0);
}

bool RunGame() {
    if (!RunState.running) {
        if (!SetUpGame()) return false;
        GameLoop.steps = 0;
        // Room 1 starts as the last step of the set-up: its Creation events run before the
        // game counts as running, so errors there are not shown.
        StartRoom(1);
        RunState.running = true;
    }
    RunLoop();
    if (GameLoop.driver.loop_ended) GameLoop.driver.loop_ended();
    EndSequence();
    return true;
}

void AbortGame() {
    RunState.running = false;
}

void Step() {
    if (Settings.freeze && !IsDisplayActive()) return;
    if (HandleRunnerKeys()) return;
    if (RunState.load_pending) LoadRequestedGame();
    RunState.mousex = MouseX();
    RunState.mousey = MouseY();
    AlarmEvents();
    KeyboardEvents();
    JoystickEvents();
    MouseEvents();
    StepEvents();
    Motion();
    OtherEvents();
    CollisionEvents();
    MeetingEvents();
    InstanceList.RemoveDestroyed();
    if (RunState.room_request != kNoRoomRequest) return;
    DrawFrame();
    ScrollBackground();
    Animate();
    ClearPressedBits();
}

void StartRoom(int n) {
    const CRoom* room = RoomList.Get(n);
    RRunState& r = RunState;
    r.room_request = kNoRoomRequest;
    r.room = n;
    if (room) {
        r.roomname = room->name;
        r.cellsize = room->cell_size;
        r.room_width = room->width;
        r.room_height = room->height;
        r.gamespeed = room->speed;
    }
    ClearInput();
    SetUpRoomDisplay();
    if (room)
        for (const RPlacement& p : room->placements)
            InstanceList.Add(p.object, double(p.x) * r.cellsize, double(p.y) * r.cellsize);
    r.current_event = "Creation event";
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) RunOwnEvent(InstanceList.Get(i), kEventCreation, 0);
    DrawFrame();
}

void EndRoom() {
    InstanceList.Clear();
    ReleaseRoomPicture();
}

bool HandleRunnerKeys() {
    RRunState& r = RunState;
    int key = r.lastkeypressed;
    if (key == 0) return false;
    if (key == r.helpkey) {
        r.lastkeypressed = 0;
        if (!Settings.exclusive) Call(GameLoop.services.show_game_information);
    } else if (key == r.quitkey) {
        r.lastkeypressed = 0;
        if (Confirm(kQuitQuestion)) r.room_request = kEndGameRequest;
    } else if (key == r.screenkey) {
        r.lastkeypressed = 0;
        RequestFullScreen(!IsFullScreen());
    } else if (key == r.savekey) {
        r.lastkeypressed = 0;
        if (Confirm(kSaveQuestion)) WriteSavedGame(DataFolder + kRunnerSaveFile);
    } else if (key == r.loadkey) {
        r.lastkeypressed = 0;
        if (Confirm(kLoadQuestion)) ReadSavedGame(DataFolder + kRunnerSaveFile);
    } else {
        return false;
    }
    return true;
}
