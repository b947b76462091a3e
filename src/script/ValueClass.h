// RValue: a value of the game-code language, a real or a string.
//
// Operations set the field that belongs to the kind and leave the other alone, so a string
// normally carries real 0 and a real an empty string. Code that needs the number of a value
// reads real without looking at the kind, code that needs its text reads str.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

enum class ValueKind { Real = 0, String = 1 };

struct RValue {
    ValueKind kind = ValueKind::Real;
    double real = 0.0;
    std::string str;

    RValue() = default;
    explicit RValue(double r) : kind(ValueKind::Real), real(r) {}
    explicit RValue(std::string s) : kind(ValueKind::String), str(std::move(s)) {}

    bool IsReal() const { return kind == ValueKind::Real; }
    bool IsString() const { return kind == ValueKind::String; }
};

// to = from. A real without text, the usual value, is copied without a string assignment.
inline void AssignValue(RValue& to, const RValue& from) {
    if (from.IsReal() && from.str.empty()) {
        to.kind = ValueKind::Real;
        to.real = from.real;
        to.str.clear();
        return;
    }
    to = from;
}

// to = RValue(r), without a temporary.
inline void AssignReal(RValue& to, double r) {
    to.kind = ValueKind::Real;
    to.real = r;
    to.str.clear();
}

// The nearest integer, an exact half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline double Nearest(double v) {
    return std::nearbyint(v);
}

// Nearest(v) as a 32-bit integer. Values beyond the range give the nearest end of it and NaN
// gives 0, so that a huge count or index stays huge instead of wrapping to a small number.
inline int32_t RoundToInt(double v) {
    double r = std::nearbyint(v);
    if (!(r == r)) return 0;
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// A real counts as true when it is greater than 0.5 (when it rounds to 1 or more).
inline bool IsTrue(double v) {
    return v > 0.5;
}
