// A running game without a screen for the game and drawing functions: three objects (ball
// and wall of 32 x 32, the wall solid; small, 8 x 8), two rooms, recorded dialogs, the whole
// function table, a room of 20 x 15 cells of 32 pixels. Functions are called through the
// registry by name, as game code calls them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "script/ValueClass.h"

class CInstance;

class GameWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Calls a function with self_ and other_ (or the given instances); fails the test when the
    // name or the argument count is wrong.
    RValue Call(const std::string& name, std::initializer_list<RValue> args = {});
    RValue CallFor(CInstance* self, CInstance* other, const std::string& name,
                   std::initializer_list<RValue> args = {});
    // A new instance of an object at (x, y) in the world's list.
    static CInstance* Place(int object, double x, double y);
    // The message part of every error dialog shown so far, a fatal one prefixed "FATAL ".
    static std::vector<std::string> Errors();

    int ball_ = 0;
    int wall_ = 0;
    int small_ = 0;
    CInstance* self_ = nullptr;
    CInstance* other_ = nullptr;
};

// Argument shorthands.
inline RValue N(double v) { return RValue(v); }
inline RValue S(const std::string& s) { return RValue(s); }
