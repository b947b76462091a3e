// ConstantUnit: the named constants of game code (truth values, pi, colours, brush and font
// styles, text alignments, mouse buttons, key codes).
//
// One variable list in which each constant is a real in element 0, filled in its fixed order
// when the program starts. Only the tokenizer reads it: a constant's name becomes a value
// token, so constants cannot be assigned to and take precedence over every other name.
#pragma once

#include <string>

#include "script/ValueClass.h"

class CVariableList;

// Set(name, value) on the constant list.
void AddConstant(const std::string& name, double value);
// Get(name, value) on the constant list; false when the name is not a constant.
bool FindConstant(const std::string& name, RValue& value);
// The list itself, in entry order.
const CVariableList& Constants();
// The list as the program starts: every standard constant in its order.
void ResetConstants();
