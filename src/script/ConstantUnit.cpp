/*
 * Keeps the named constants in one variable list that is filled during static initialisation,
 * before main needs it. The table holds the standard names and values, and ResetConstants clears
 * the list and passes each row through AddConstant, so table order becomes entry order.
 * FindConstant and Constants read that same list, so anything added later shows through both.
 */
#include "script/ConstantUnit.h"

#include "script/VariableClass.h"

namespace {

struct RConstantDef {
    const char* name;
    // Kept as a double because that is what a real holds; the integers here fit exactly, such as
    // c_blue, 16711680 = 0xFF0000, blue 255 with green and red 0. Values may repeat (vk_enter and
    // vk_return are both 13), so a value does not identify a name.
    double value;
};

// Every constant in its order of entry.
constexpr RConstantDef kConstants[] = {
    {"true", 1},
    {"false", 0},
    {"pi", 3.141592653589793},
    // Colours, 0x00BBGGRR.
    {"c_aqua", 16776960},
    {"c_black", 0},
    {"c_blue", 16711680},
    {"c_dkgray", 8421504},
    {"c_fuchsia", 16711935},
    {"c_gray", 8421504},
    {"c_green", 32768},
    {"c_lime", 65280},
    {"c_ltgray", 12632256},
    {"c_maroon", 128},
    {"c_navy", 8388608},
    {"c_olive", 32896},
    {"c_purple", 8388736},
    {"c_red", 255},
    {"c_silver", 12632256},
    {"c_teal", 8421376},
    {"c_white", 16777215},
    {"c_yellow", 65535},
    // Brush styles.
    {"bs_hollow", 0},
    {"bs_solid", 1},
    {"bs_bdiagonal", 2},
    {"bs_fdiagonal", 3},
    {"bs_cross", 4},
    {"bs_diagcross", 5},
    {"bs_horizontal", 6},
    {"bs_vertical", 7},
    // Font styles.
    {"fs_normal", 0},
    {"fs_bold", 1},
    {"fs_italic", 2},
    {"fs_bolditalic", 3},
    // Text alignment.
    {"fa_left", 0},
    {"fa_center", 1},
    {"fa_right", 2},
    // Mouse buttons.
    {"mb_none", 0},
    {"mb_left", 1},
    {"mb_right", 2},
    {"mb_middle", 3},
    // Keys: virtual-key codes, but for the first two.
    {"vk_nokey", 0},
    {"vk_anykey", -1},
    {"vk_enter", 13},
    {"vk_return", 13},
    {"vk_shift", 16},
    {"vk_control", 17},
    {"vk_alt", 18},
    {"vk_escape", 27},
    {"vk_space", 32},
    {"vk_backspace", 8},
    {"vk_tab", 9},
    {"vk_pause", 19},
    {"vk_printscreen", 44},
    {"vk_left", 37},
    {"vk_right", 39},
    {"vk_up", 38},
    {"vk_down", 40},
    {"vk_home", 36},
    {"vk_end", 35},
    {"vk_delete", 46},
    {"vk_insert", 45},
    {"vk_pageup", 33},
    {"vk_pagedown", 34},
    {"vk_f1", 112},
    {"vk_f2", 113},
    {"vk_f3", 114},
    {"vk_f4", 115},
    {"vk_f5", 116},
    {"vk_f6", 117},
    {"vk_f7", 118},
    {"vk_f8", 119},
    {"vk_f9", 120},
    {"vk_f10", 121},
    {"vk_f11", 122},
    {"vk_f12", 123},
    {"vk_numpad0", 96},
    {"vk_numpad1", 97},
    {"vk_numpad2", 98},
    {"vk_numpad3", 99},
    {"vk_numpad4", 100},
    {"vk_numpad5", 101},
    {"vk_numpad6", 102},
    {"vk_numpad7", 103},
    {"vk_numpad8", 104},
    {"vk_numpad9", 105},
    {"vk_divide", 111},
    {"vk_multiply", 106},
    {"vk_substract", 109},
    {"vk_add", 107},
    {"vk_decimal", 110},
    {"vk_lshift", 160},
    {"vk_lcontrol", 162},
    {"vk_lalt", 164},
    {"vk_rshift", 161},
    {"vk_rcontrol", 163},
    {"vk_ralt", 165},
};

// Must stay above kFilled: objects in one source file are constructed in order of definition, and
// the fill needs a constructed list.
CVariableList ConstantList;

// Exists for its initialiser alone; the comma operator turns the void call into a bool.
[[maybe_unused]] const bool kFilled = (ResetConstants(), true);

} // namespace

void AddConstant(const std::string& name, double value) {
    ConstantList.Set(name, RValue(value));
}

bool FindConstant(const std::string& name, RValue& value) {
    return ConstantList.Get(name, value);
}

const CVariableList& Constants() {
    return ConstantList;
}

void ResetConstants() {
    // Cleared first, so names added through AddConstant since the last reset do not survive.
    ConstantList.Clear();
    for (const RConstantDef& constant : kConstants) AddConstant(constant.name, constant.value);
}
