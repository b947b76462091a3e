// FunctionMathUnit: the mathematics and string functions of game code.
//
// Pure functions: none reads or changes the world and none reports an error. Angles are in
// radians. Intermediate results are computed in extended precision and stored as doubles.
// Arguments outside a function's domain give the IEEE result of the operation (a NaN for the
// square root of a negative number, an infinity for the logarithm of 0, ...); nothing traps.
// Strings are byte strings with 1-based positions. No result is longer than the string limit
// of "+" (MaxStringLength): string_repeat stops at the last whole copy that fits, and an
// insertion that would be longer is not made.
#pragma once

#include <string>

// Registers the 43 functions in their order.
void RegisterMathFunctions();

// The text form of a value that string() gives: a whole number in decimal digits, any other
// real with two decimals (after rounding to 10 significant digits; exponent notation with more
// than 10 digits before the point), the decimal separator ".".
std::string RealToText(double value);
