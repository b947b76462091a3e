// RValue: a value of the game-code language, a real or a string.
#pragma once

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
