// The command-line contract of a headless run: exit statuses, usage errors, start-up failures
// with their dumps, deterministic seeds and the screenshot.
#include <algorithm>
#include <fstream>

#include "HeadlessRun.h"
#include "resources/ImageClass.h"

namespace {

// OutputFile gives each call a fresh folder, so equal names don't collide. The temporary stream
// closes at the end of its statement, so the file is complete before the path is handed on.
std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = OutputFile(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Four bytes, lowest first: 321 is 0x141 and becomes 41 01 00 00. The cast to unsigned comes
// before the shift so that negative values give their plain bit pattern.
std::string Int32(int32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(HeadlessContract, UsageErrorsExitTwoBeforeLoading) {
    std::string script = WriteFile("bad_script.txt", "; fine\n1 key 37\n2 key\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--steps", "0"}, "--steps"},
        {{"--steps"}, "needs a value"},
        {{"--headless", "--input", script, GamePath("loop_order")}, script + ":3: "},
        {{"--headless", "--input", script + ".missing", GamePath("loop_order")}, ".missing"},
    };
    for (const Case& c : cases) {
        THeadlessResult r = RunProgram(c.args);
        EXPECT_EQ(r.exit_status, 2) << c.args[0];
        EXPECT_NE(r.error_output.find(c.message), std::string::npos) << r.error_output;
        // RunProgram passes --dump-state every time, so a null dump means the program wrote none,
        // not that none was asked for.
        EXPECT_TRUE(r.dump.is_null()) << "nothing is loaded after a usage error";
    }
}

TEST(HeadlessContract, StartupFailuresExitOneWithTheirDump) {
    std::string missing = OutputFile("none.vlk");
    // The first number decides: 321 is refused as too recent, while 320 gets past that check, and
    // the file in the next line then fails because its data ends after the second number.
    std::string newer = WriteFile("newer.vlk", Int32(321));
    std::string cut = WriteFile("cut.vlk", Int32(320) + Int32(7));
    struct Case {
        std::vector<std::string> args;
        std::string message; // the dump's startup_error and the line on standard error
    } cases[] = {
        {{"--headless", missing}, "Cannot find gamefile: " + missing},
        {{"--headless"}, "Cannot find gamefile: "},
        {{"--headless", "--", cut}, "Data file is damaged: "},
        {{"--headless", newer}, "This game was created with a more recent version of Velkora."},
        {{"--headless", GamePath("loop_norooms")}, "This game has no rooms."},
    };
    for (const Case& c : cases) {
        THeadlessResult r = RunProgram(c.args);
        EXPECT_EQ(r.exit_status, 1) << c.message;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The rest of the line may vary, such as the path after "Cannot find
        // gamefile: ".
        EXPECT_EQ(r.error_output.rfind(c.message, 0), 0u) << r.error_output;
        EXPECT_EQ(std::count(r.error_output.begin(), r.error_output.end(), '\n'), 1);
        ASSERT_TRUE(r.dump.is_object()) << c.message;
        EXPECT_EQ(r.dump.at("steps"), 0);
        EXPECT_EQ(r.dump.at("running"), false);
        std::string error = r.dump.at("startup_error");
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // This has to stop the test when it fails, since back() on an empty array is undefined.
        // The object check above likewise keeps at() from throwing on a null dump.
        ASSERT_FALSE(r.dump.at("dialogs").empty());
        EXPECT_EQ(r.dump.at("dialogs").back().at("kind"), "message");
        EXPECT_EQ(r.dump.at("dialogs").back().at("text").get<std::string>().rfind(c.message, 0),
                  0u);
    }
}

TEST(HeadlessContract, TheSeedMakesRunsRepeatable) {
    THeadlessResult a = RunGame("loop_order", {"--steps", "3", "--seed", "42"});
    THeadlessResult b = RunGame("loop_order", {"--steps", "3", "--seed", "42"});
    THeadlessResult c = RunGame("loop_order", {"--steps", "3", "--seed", "43"});
    ASSERT_EQ(a.exit_status, 0) << a.error_output;
    // The whole dumps are compared, so nothing that differs between two runs, such as the run's
    // own folder, may get into them. The other seed only has to change the global r.
    EXPECT_EQ(a.dump, b.dump);
    EXPECT_NE(Global(a.dump, "r"), Global(c.dump, "r"));
}

TEST(HeadlessContract, ScreenshotIsTheLastPresentedFrame) {
    std::string shot = OutputFile("shot.png");
    THeadlessResult r = RunGame("loop_order", {"--steps", "2", "--screenshot", shot});
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    std::optional<TBitmap> picture = LoadPicture(shot);
    // Stops here when the file could not be read, because the lines below dereference the
    // optional.
    ASSERT_TRUE(picture.has_value());
    // The room's own size (16 x 12 cells of 32) and its background colour.
    EXPECT_EQ(picture->width, 512);
    EXPECT_EQ(picture->height, 384);
    EXPECT_EQ(PixelToColor(picture->At(300, 200)), 0xC0C0C0);
}

// A game that ran but whose screenshot could not be written is no success; the dump is there.
TEST(HeadlessContract, AnUnwritableOutputIsReported) {
    // OutputFile creates the folder around missing_folder but not missing_folder itself, so the
    // screenshot has nowhere to go.
    std::string shot = OutputFile("missing_folder") + "/shot.png";
    THeadlessResult r = RunGame("loop_order", {"--steps", "1", "--screenshot", shot});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.error_output.find("cannot write the screenshot " + shot), std::string::npos)
        << r.error_output;
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ(r.dump.at("steps"), 1);
}

TEST(HeadlessContract, HelpAndVersion) {
    for (const char* option : {"--help", "--version"}) {
        THeadlessResult r = RunProgram({option});
        EXPECT_EQ(r.exit_status, 0) << option;
        // The std::string makes this compare text; two char pointers would compare addresses.
        EXPECT_NE(r.output.find(option == std::string("--help") ? "Usage: runvessa" : "runvessa "),
                  std::string::npos);
        EXPECT_TRUE(r.dump.is_null());
    }
}

} // namespace
