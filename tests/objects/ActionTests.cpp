/*
 * Checks how single actions and action lists are read from a byte stream, prepared and written
 * back, and how a font description text is taken apart. Most tests build a stream, load it, and
 * then look at the fields, at how many bytes were consumed and at whether the stream failed.
 * Damaged input is part of this: wrong counts, refused versions and data that ends too early.
 * Refused versions show up as recorded dialogs, a global record that the fixture empties before
 * each test. Saving is checked by comparing bytes or by reading the result again.
 */
#include <gtest/gtest.h>

#include "RecordWriters.h"
#include "platform/Dialogs.h"
#include "resources/ActionClass.h"

namespace {

// Tests compare the complete list of dialogs, so messages left by an earlier test would make them
// fail.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDialogs(); }
};

std::vector<std::string> DialogTexts() {
    std::vector<std::string> texts;
    for (const DialogRecord& r : RecordedDialogs()) texts.push_back(r.text);
    return texts;
}

TEST_F(ActionTest, ReadsEveryFieldAndLeavesMissingArgumentsEmpty) {
    // The values are, in order: kind, arguments, applies_to, relative and object_index. Only two
    // of the four possible arguments are given.
    ActionSpec spec{601, {"x + 1", "\"text\""}, -2, 1, 7};
    CStream in(Bytes([&](CStream& s) { WriteAction(s, spec); }));
    CAction action;
    action.LoadFromStream(in);

    EXPECT_FALSE(in.Failed());
    // Nothing may remain, because in a list the next action starts at the very next byte.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(action.kind, 601);
    EXPECT_EQ(action.applies_to, -2);
    EXPECT_EQ(action.relative, 1);
    EXPECT_EQ(action.object_index, 7);
    EXPECT_EQ(action.argument_count, 2);
    EXPECT_EQ(action.arguments, (std::array<std::string, 4>{"x + 1", "\"text\"", "", ""}));

    action.PrepareArguments();
    EXPECT_GT(action.argument_tokens[0].Count(), 0);
    EXPECT_GT(action.argument_tokens[1].Count(), 0);
    // An empty argument gives no tokens, so a token count of 0 also marks an argument that is not
    // there.
    EXPECT_EQ(action.argument_tokens[2].Count(), 0);
    EXPECT_EQ(action.argument_tokens[3].Count(), 0);

    // Preparing again starts from cleared lists; a reset clears them too.
    const int tokens = action.argument_tokens[0].Count();
    action.PrepareArguments();
    EXPECT_EQ(action.argument_tokens[0].Count(), tokens);
    action.Reset();
    EXPECT_EQ(action.argument_tokens[0].Count(), 0);
    // These are the defaults of an action: applies_to is -1 and object_index is 1, not 0.
    EXPECT_EQ(action.kind, 0);
    EXPECT_EQ(action.applies_to, -1);
    EXPECT_EQ(action.object_index, 1);
    EXPECT_EQ(action.arguments[0], "");
}

TEST_F(ActionTest, ArgumentCountsOutsideZeroToFour) {
    struct Case {
        int count;
        int kept;
        bool reported;
    };
    // An action keeps at most four arguments. A count of 6 keeps four and reports a problem; a
    // count of -3 is taken as none and reported too. The limits 0 and 4 themselves are fine.
    for (Case c : {Case{0, 0, false}, Case{4, 4, false}, Case{6, 4, true}, Case{-3, 0, true}}) {
        SCOPED_TRACE(c.count);
        CStream out;
        out.WriteInt(300);
        out.WriteInt(211);
        out.WriteInt(-1);
        out.WriteInt(0);
        out.WriteInt(c.count);
        // Writes as many strings as the count says, so with 6 there are two that nobody keeps. The
        // loader still has to read them, or it would take object_index from the middle of a
        // string. For -3 the loop writes nothing.
        for (int i = 0; i < c.count; ++i) out.WriteString("a" + std::to_string(i + 1));
        out.WriteInt(9); // object_index, right after the strings
        CStream in(out.Bytes());
        std::vector<std::string> problems;
        CAction action;
        // Problems go into the caller's list; the other tests leave this argument out.
        action.LoadFromStream(in, &problems);

        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(action.object_index, 9);
        EXPECT_EQ(action.argument_count, c.kept);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(action.arguments[i], i < c.kept ? "a" + std::to_string(i + 1) : "");
        }
        EXPECT_EQ(problems.size(), c.reported ? 1u : 0u);
    }
}

TEST_F(ActionTest, HugeCountsStopAtTheEndOfTheFile) {
    // An argument count of two billion with a single string behind it.
    CStream args(Bytes([](CStream& s) {
        s.WriteInt(300);
        s.WriteInt(1);
        s.WriteInt(-1);
        s.WriteInt(0);
        s.WriteInt(2000000000);
        s.WriteString("only");
    }));
    CAction action;
    action.LoadFromStream(args);
    // The loader must stop at the first failed read instead of looping two billion times. What was
    // read before the end, here "only", is kept.
    EXPECT_TRUE(args.Failed());
    EXPECT_EQ(action.arguments[0], "only");

    // An action count of two billion with one action behind it.
    CStream list_in(Bytes([](CStream& s) {
        s.WriteInt(300);
        s.WriteInt(2000000000);
        WriteAction(s, ActionSpec{});
    }));
    CActionList list;
    list.LoadFromStream(list_in);
    EXPECT_TRUE(list_in.Failed());
    // One whole action is there, and the attempt to read a second one fails. The test leaves open
    // whether that second one stays in the list.
    EXPECT_LE(list.Count(), 2);
    EXPECT_TRUE(RecordedDialogs().empty()); // the read error is the loader's to report
}

TEST_F(ActionTest, VersionNotAcceptedConsumesOnlyTheVersion) {
    {
        CStream in(Bytes([](CStream& s) {
            s.WriteInt(301);
            s.WriteInt(555);
        }));
        CAction action;
        // Set beforehand so that the 0 below proves that loading resets the action even when it
        // refuses the version.
        action.kind = 42;
        action.LoadFromStream(in);
        // Only the four version bytes are taken; the 555 behind them stays unread.
        EXPECT_EQ(in.Position(), 4u);
        EXPECT_EQ(action.kind, 0);
    }
    {
        CStream in(Bytes([](CStream& s) {
            s.WriteInt(299);
            s.WriteInt(1);
        }));
        CActionList list;
        // Same idea for the list: it must be empty after a refused version and not keep its old
        // action.
        list.Add();
        list.LoadFromStream(in);
        EXPECT_EQ(in.Position(), 4u);
        EXPECT_EQ(list.Count(), 0);
    }
    EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Internal error in action version.",
                                                       "Internal error in action list version."}));
}

TEST_F(ActionTest, ListAddressesActionsFromOne) {
    std::vector<ActionSpec> specs = {{101, {"1"}}, {102, {}}, {103, {"a", "b", "c"}}};
    CStream in(Bytes([&](CStream& s) { WriteActionList(s, specs); }));
    CActionList list;
    list.LoadFromStream(in);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(1)->kind, 101);
    EXPECT_EQ(list.Get(3)->kind, 103);
    // Actions count from 1, so 0 is as far outside as 4 or -1, and all three give a null pointer.
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ActionTest, EmptyListIsEightBytes) {
    // Two ints, low byte first: version 300 is 0x12C, hence 2C 01 00 00, followed by a count of 0.
    const std::vector<uint8_t> bytes = {0x2C, 0x01, 0, 0, 0, 0, 0, 0};
    CStream in(bytes);
    CActionList list;
    list.LoadFromStream(in);
    EXPECT_EQ(in.Position(), 8u);
    CStream out;
    list.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), bytes);
}

TEST_F(ActionTest, LoadThenSaveGivesTheSameBytes) {
    // Covers an action with two arguments, one with none, and one whose empty arguments stand
    // before a filled one. Equal bytes mean that the count is written as it was read and not
    // padded to four.
    std::vector<ActionSpec> specs = {{601, {"x", "y + 2"}, -2, 1, 3},
                                     {902, {}, 5, 0, 1},
                                     {1003, {"Arial#12#255#1000", "", "", "z"}}};
    const std::vector<uint8_t> bytes = Bytes([&](CStream& s) { WriteActionList(s, specs); });
    CStream in(bytes);
    CActionList list;
    list.LoadFromStream(in);
    CStream out;
    list.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), bytes);
}

TEST_F(ActionTest, SaveWritesArgumentsSetAfterReading) {
    CAction action;
    // argument_count is not touched here. Saving has to find the last filled argument and write
    // three strings, the first two empty, or "third" would come back in the wrong place.
    action.arguments[2] = "third";
    CStream out;
    action.SaveToStream(out);
    CStream in(out.Bytes());
    CAction back;
    back.LoadFromStream(in);
    EXPECT_EQ(back.argument_count, 3);
    EXPECT_EQ(back.arguments[2], "third");
}

// The text is name, size, colour and flags, separated by #. Damaged texts must still give a font
// and not an error, so the cases go through cut, overlong and non-digit parts.
TEST(FontDescription, DigitArithmeticAndDamagedTexts) {
    struct Case {
        const char* text;
        const char* name;
        int size;
        int32_t color;
        const char* flags; // bold, italic, underline, strike-out
    };
    // Numbers are built by taking the value times 10 plus the character code minus that of '0',
    // with no digit check. "1a" is 1 * 10 + 49 = 59, and " 9" is -16 * 10 + 9 = -151. The size 10
    // stays only if no # follows the name: "Arial" keeps it, while "Arial#" has an empty size part
    // and gives 0. 99999999999 modulo 2^32 is 1215752191.
    const Case cases[] = {
        {"Arial#12#255#1000", "Arial", 12, 255, "1000"},
        {"Times New Roman#10#0#0000", "Times New Roman", 10, 0, "0000"},
        {"Arial#8#16711680#0101", "Arial", 8, 0xFF0000, "0101"},
        {"Arial#1a#0#1111", "Arial", 59, 0, "1111"},   // 'a' counts as 49
        {"Arial# 9#0#0000", "Arial", -151, 0, "0000"}, // ' ' counts as -16
        {"Arial#12#255#11", "Arial", 12, 255, "1100"}, // flags missing at the end
        {"Arial#12#255#", "Arial", 12, 255, "0000"},
        {"Arial#12#255", "Arial", 12, 255, "0000"}, // colour runs to the end
        {"Arial#12", "Arial", 12, 0, "0000"},
        {"Arial#", "Arial", 0, 0, "0000"},
        {"Arial", "Arial", 10, 0, "0000"},
        {"#", "", 0, 0, "0000"},
        {"###", "", 0, 0, "0000"},
        {"Arial#12#255#1111extra#9", "Arial", 12, 255, "1111"},
        {"Arial#99999999999#0#0000", "Arial", 1215752191, 0, "0000"}, // wraps like an int
        {"", "Times New Roman", 10, 0, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TFontDesc font = ParseFontDescription(c.text);
        EXPECT_EQ(font.name, c.name);
        EXPECT_EQ(font.size, c.size);
        EXPECT_EQ(font.color, c.color);
        // Turns the four styles back into the order of the text, so that one comparison covers
        // them all.
        const std::string flags = {font.bold ? '1' : '0', font.italic ? '1' : '0',
                                   font.underline ? '1' : '0', font.strikeout ? '1' : '0'};
        EXPECT_EQ(flags, c.flags);
    }
}

} // namespace
