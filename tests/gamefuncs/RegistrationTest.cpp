// The game library is registered fourth and the drawing library last, each in its order and
// with its argument counts: game files call functions by these numbers and counts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script/FunctionUnit.h"

namespace {

using Entry = std::pair<const char*, int>;

// The order here is the order of the numbers: the entry at index i must have the number of
// load_game plus i. A function inserted in the middle shifts all those after it, which breaks game
// files that call by number.
const std::vector<Entry> kGame = {
    {"load_game", 1},
    {"save_game", 1},
    {"set_collision_mode", 1},
    {"align", 0},
    {"is_aligned", 0},
    {"create", 3},
    {"change", 2},
    {"destroy", 1},
    {"change_at", 3},
    {"destroy_at", 2},
    {"move_random", 1},
    {"move_towards", 3},
    {"move_contact", 0},
    {"distance_to_point", 2},
    {"distance_to_object", 1},
    {"point_distance", 4},
    {"point_direction", 4},
    {"set_motion", 2},
    {"add_motion", 2},
    {"bounce", 0},
    {"object_at", 3},
    {"nothing_at", 2},
    {"is_free", 2},
    {"is_empty", 2},
    {"is_meeting", 3},
    {"number", 1},
    {"end_game", 0},
    {"goto_room", 1},
    {"find_room", 1},
    {"set_score", 1},
    {"sleep", 1},
    {"set_gamespeed", 1},
    {"sound", 1},
    {"sound_play", 1},
    {"sound_loop", 1},
    {"sound_stop", 1},
    {"sound_pan", 2},
    {"sound_volume", 2},
    {"sound_frequency", 2},
};

// Read row by row, left to right. The first entry follows directly on the 39 of the game library,
// so redraw is load_game + 39 and string_height is load_game + 65.
const std::vector<Entry> kDrawing = {
    {"redraw", 0},           {"fullscreen", 1},      {"show_cursor", 1},    {"make_color", 3},
    {"set_brush_color", 1},  {"set_brush_style", 1}, {"set_pen_color", 1},  {"set_pen_size", 1},
    {"set_font_color", 1},   {"set_font_size", 1},   {"set_font_angle", 1}, {"set_font_style", 1},
    {"set_font_align", 1},   {"set_font_name", 1},   {"draw_subimage", 4},  {"draw_image", 3},
    {"draw_tiled_image", 3}, {"draw_line", 4},       {"draw_text", 3},      {"draw_circle", 3},
    {"draw_ellipse", 4},     {"draw_rectangle", 4},  {"draw_roundrect", 4}, {"draw_triangle", 6},
    {"draw_button", 5},      {"string_width", 1},    {"string_height", 1},
};

// The entries hold consecutive numbers from first on, with their counts.
void ExpectConsecutive(const std::vector<Entry>& entries, int first) {
    for (size_t i = 0; i < entries.size(); ++i) {
        // A wrong number does not stop the loop, so one misplaced function shows up as a run of
        // failures starting at its name.
        const auto& [name, count] = entries[i];
        EXPECT_EQ(FindFunction(name), first + int(i)) << name;
        EXPECT_EQ(FunctionArgCount(FindFunction(name)), count) << name;
    }
}

// Only load_game's position is looked up and the rest is counted from it, so earlier libraries may
// grow without breaking this test.
TEST(Registration, GameLibraryFollowsMathematicsAndDrawingComesLast) {
    RegisterAllFunctions();
    // The sizes are fixed because the checks below are relative. If sound_frequency vanished from
    // both the registry and this list, drawing would simply start one number earlier and
    // everything else would still pass.
    ASSERT_EQ(kGame.size(), 39u);
    ASSERT_EQ(kDrawing.size(), 27u);
    int first_game = FindFunction("load_game");
    EXPECT_GT(first_game, FindFunction("random")); // the mathematics library comes before
    ExpectConsecutive(kGame, first_game);
    ExpectConsecutive(kDrawing, first_game + int(kGame.size()));
    // Numbers count from 1, so the last function's number equals the count; anything registered
    // after string_height would make them differ.
    EXPECT_EQ(FunctionCount(), FindFunction("string_height"));
}

} // namespace
