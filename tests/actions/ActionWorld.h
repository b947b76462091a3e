// A small world for running action lists: objects with event tables built in the test (ball,
// wall which is solid, player; each 32 x 32), a player instance, recorded dialogs, a running game
// in a room of 20 x 15 cells of 32 pixels, and two test actions that record what they were asked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "resources/ActionClass.h"
#include "resources/ObjectClass.h"
#include "script/ActionUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"
#include "world/OperationUnit.h"
#include "world/RunState.h"
#include "world/WorldFixture.h"

// Test action kinds. kMark records its label (argument 1) with the ids of the acting instance
// and its other. kAsk is a condition honouring applies_to: it records "?" + label and the
// acting instance, and answers argument 2 evaluated for the acting instance.
constexpr int kMark = 1500;
constexpr int kAsk = 1501;

struct RMark {
    std::string label;
    int self = 0;
    int other = 0;
};

using Texts = std::vector<std::string>;

// One action of a list as the tests write it.
struct RActionSpec {
    int kind;
    std::vector<std::string> args = {};
    int applies_to = -1;
    int relative = 0;
    int object_index = 1;
};

RActionSpec Mark(const std::string& label, int applies_to = -1);
RActionSpec Ask(const std::string& label, const std::string& answer, int applies_to = -1);
RActionSpec If(const std::string& expression); // 801
extern const RActionSpec Begin, End, Else, Exit;

class ActionWorld : public WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new 32 x 32 object; its number.
    static int AddNamedObject(const std::string& name, bool solid = false);
    // Fills the event list of an object (kind, sub) with the actions, arguments prepared.
    static CActionList& SetEvent(int object, int kind, const std::vector<RActionSpec>& actions,
                                 int sub = 0);
    // Runs a list built from the actions for self with other.
    void Run(CInstance* self, CInstance* other, const std::vector<RActionSpec>& actions);

    // The labels recorded so far, in order.
    std::vector<std::string> Labels() const;
    // The texts of the dialogs shown so far.
    static std::vector<std::string> DialogTexts();
    // The message part of the error dialogs shown so far.
    static std::vector<std::string> Errors();

    CInstance* self_ = nullptr; // a player at (10, 20), the first instance
    int ball_ = 0;
    int wall_ = 0;
    int player_ = 0;

public:
    static std::vector<RMark> marks;
};
