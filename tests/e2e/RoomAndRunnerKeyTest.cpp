// Room changes between steps, ids per room, the quit key with its question, the close box and a
// fatal room error, on loop_rooms: hub in room 1 goes to room 2 from its alarm in step 2;
// room 2 holds two guests.
#include "HeadlessRun.h"

namespace {

const char* const kQuitQuestion = "\xC2\xBFQuieres salir del juego?   ";

nlohmann::json Dialog(const std::string& kind, const std::string& text, const std::string& answer) {
    return {{"kind", kind}, {"text", text}, {"answer", answer}};
}

TEST(RoomsAndRunnerKeys, RoomChangeQuitKeyAndCloseBox) {
    const char* script = "4 key 75\n" // quitkey = 0
                         "5 close\n"  // the close box with no quit key: nothing
                         "6 key 76\n" // quitkey = 27
                         "7 answer no\n"
                         "7 key 27\n" // the question answered no: the step does nothing else
                         "8 close\n"; // Esc from the close box: yes by default, the game ends
    THeadlessResult r = RunGame("loop_rooms", {"--steps", "100"}, script);
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    // Step 2: the room request abandons the rest of hub's list and skips the frame; room 2
    // starts between the steps with ids from 1 and its first frame.
    EXPECT_EQ(Global(r.dump, "t"), "hD"
                                   "SD"
                                   ""
                                   "g1g2dd"
                                   "GGdd"
                                   "kkGGdd"
                                   "GGdd"
                                   "llGGdd");
    EXPECT_EQ(r.dump.at("steps"), 8);
    EXPECT_EQ(r.dump.at("running"), false);
    EXPECT_EQ(r.dump.at("room_request"), -1);
    EXPECT_EQ(r.dump.at("room"), 2);
    EXPECT_EQ(r.dump.at("roomname"), "second");
    EXPECT_EQ(r.dump.at("gamespeed"), 60);
    EXPECT_EQ(r.dump.at("room_width"), 160);
    EXPECT_EQ(r.dump.at("room_height"), 128);
    EXPECT_EQ(r.dump.at("cellsize"), 16);
    std::vector<int> ids;
    for (const nlohmann::json& i : InstancesOf(r.dump, "guest")) ids.push_back(i.at("id"));
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.dump.at("dialogs"),
              nlohmann::json::array({Dialog("question", kQuitQuestion, "no"),
                                     Dialog("question", kQuitQuestion, "yes")}));
}

// loop_keys' Step event adds fullscreenmode to global.t: a consumed step adds nothing.
TEST(RoomsAndRunnerKeys, RunnerKeysConsumeTheirStep) {
    const char* script = "1 key 115\n" // F4: full screen
                         "3 key 115\n" // F4 again: back to the window
                         "5 key 112\n" // F1: game information
                         "7 answer no\n"
                         "7 key 116\n" // F5: save?
                         "8 answer no\n"
                         "8 key 117\n"; // F6: load?
    THeadlessResult r = RunGame("loop_keys", {"--steps", "9"}, script);
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    EXPECT_EQ(Global(r.dump, "t"), "1"
                                   "0"
                                   "0"
                                   "0"); // steps 2, 4, 6 and 9
    EXPECT_EQ(
        r.dump.at("dialogs"),
        nlohmann::json::array(
            {Dialog("question", "\xC2\xBFQuieres guardar el juego?   ", "no"),
             Dialog("question", "\xC2\xBFQuieres cargar el juego guardado antes?      ", "no")}));
}

TEST(RoomsAndRunnerKeys, AnUnknownRoomIsFatal) {
    THeadlessResult r = RunGame("loop_rooms", {"--steps", "100"}, "3 key 90\n");
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    // The first guest's error ends the game after the step; the second guest's list is
    // abandoned, so the dialog shows once.
    EXPECT_EQ(r.dump.at("steps"), 3);
    EXPECT_EQ(r.dump.at("room_request"), -1);
    EXPECT_EQ(
        r.dump.at("dialogs"),
        nlohmann::json::array({Dialog(
            "error", "FATAL ERROR:\rin Keyboard event of object guest\rUnexisting room number: 99",
            "abort")}));
    EXPECT_TRUE(r.dump.at("instances").empty());
}

} // namespace
