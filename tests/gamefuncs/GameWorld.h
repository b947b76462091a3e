// A running game for the game and drawing functions: three objects (ball and wall of
// 32 x 32, the wall solid; small, 8 x 8), two rooms ("intro", "level"), recorded dialogs, the
// whole function table, a room of 20 x 15 cells of 32 pixels, and two balls: self at (64, 64)
// with id 1 and other at (320, 320) with id 2. Functions are called through the registry by
// name, as game code calls them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "script/ValueClass.h"

class CInstance;

struct RTestWorld {
    int ball = 0;
    int wall = 0;
    int small = 0;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
};

// Builds the world from reset state; TearDownTestWorld empties it again.
RTestWorld SetUpTestWorld();
void TearDownTestWorld();

// Calls a function by name; fails the test when the name or the argument count is wrong.
RValue Invoke(CInstance* self, CInstance* other, const std::string& name,
              std::initializer_list<RValue> args = {});
// A new instance of an object at (x, y) in the world's list.
CInstance* Place(int object, double x, double y);
// The message part of every error dialog shown so far, a fatal one prefixed "FATAL ".
std::vector<std::string> Errors();

class GameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RTestWorld w = SetUpTestWorld();
        ball_ = w.ball;
        wall_ = w.wall;
        small_ = w.small;
        self_ = w.self;
        other_ = w.other;
    }
    void TearDown() override { TearDownTestWorld(); }

    RValue Call(const std::string& name, std::initializer_list<RValue> args = {}) {
        return Invoke(self_, other_, name, args);
    }
    RValue CallFor(CInstance* self, CInstance* other, const std::string& name,
                   std::initializer_list<RValue> args = {}) {
        return Invoke(self, other, name, args);
    }

    int ball_ = 0;
    int wall_ = 0;
    int small_ = 0;
    CInstance* self_ = nullptr;
    CInstance* other_ = nullptr;
};

// Argument shorthands.
inline RValue N(double v) {
    return RValue(v);
}
inline RValue S(const std::string& s) {
    return RValue(s);
}
