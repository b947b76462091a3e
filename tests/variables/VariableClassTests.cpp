/*
 * Pins the script variables: a CVariable is an array of RValue, a CVariableList holds variables by
 * name, and a RVariableSlot remembers where a name was found so that later lookups can be quicker.
 * The tests go from single arrays to lists, then to the stream form, which is compared with bytes
 * built by hand, and to damaged streams. The last tests reuse one slot across changes of a list
 * and across several lists, because a slot may speed up a lookup but must not change its answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/Dialogs.h"
#include "script/VariableClass.h"
#include "startup/StreamClass.h"

namespace {

RValue Real(double d) {
    return RValue(d);
}
RValue Text(const std::string& s) {
    return RValue(s);
}

// Little-endian bytes of the primitives, written by hand to pin the stream form.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& Int(int32_t v) {
        // The low byte goes first, so 300 becomes 2C 01 00 00. The cast to unsigned keeps the
        // shift well defined for negative values.
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& Double(double d) {
        uint64_t bits;
        // Copying the bits into an integer lets the shifts below fix the byte order whatever the
        // host's own order is.
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i) data.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s) {
        // A string is its length as an int and then its bare bytes, with no terminator: "ab" takes
        // six bytes.
        Int(int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
};

class VariableListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dialogs are recorded instead of shown, so a test can assert that loading raised none.
        UseRecordingDialogs();
        ResetDialogs();
    }
};

TEST(VariableTest, IsAnArrayWhoseElementZeroIsThePlainValue) {
    CVariable a("a");
    ASSERT_EQ(a.Count(), 1);
    EXPECT_TRUE(a.GetValue(0).IsReal());
    EXPECT_EQ(a.GetValue(0).real, 0);

    // Writing element 3 of a one-element array grows it to four, and the gap is filled with real
    // 0.
    a.SetValue(3, Real(5));
    ASSERT_EQ(a.Count(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.GetValue(i).real, 0) << i;
    EXPECT_EQ(a.GetValue(3).real, 5);
    EXPECT_EQ(a.GetValue(10).real, 0);
    EXPECT_EQ(a.GetValue(-1).real, 0);
    EXPECT_EQ(a.Count(), 4) << "reading beyond the end does not grow the array";
}

TEST(VariableTest, WritesOutsideZeroTo31999AreDropped) {
    CVariable a("a");
    a.SetValue(-1, Real(1));
    a.SetValue(32000, Real(1));
    // For this index, index + 1 no longer fits an int, so the bound has to hold before a new size
    // is worked out.
    a.SetValue(2147483647, Real(1));
    EXPECT_EQ(a.Count(), 1);
    a.SetValue(31999, Real(7));
    EXPECT_EQ(a.Count(), 32000);
    EXPECT_EQ(a.GetValue(31999).real, 7);
}

TEST(VariableTest, ListFindsByExactNameAndCreatesOnWrite) {
    CVariableList list;
    // The 9 is a marker: it shows whether a failed read touched the output value.
    RValue v(9.0);
    EXPECT_FALSE(list.Get("b", v));
    EXPECT_EQ(v.real, 9) << "a failed read leaves v alone";

    list.SetAt("a", Real(5), 3);
    list.Set("A", Text("other"));
    ASSERT_EQ(list.Count(), 2);
    // Items are numbered from 1 in the order of creation, and names differ by case, so "a" and "A"
    // are two variables.
    EXPECT_EQ(list.Item(1)->name, "a");
    EXPECT_EQ(list.Item(2)->name, "A");
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(0), nullptr);

    ASSERT_TRUE(list.GetAt("a", v, 3));
    EXPECT_EQ(v.real, 5);
    ASSERT_TRUE(list.GetAt("a", v, 10));
    EXPECT_EQ(v.real, 0) << "beyond the end of an existing variable reads real 0";
    ASSERT_TRUE(list.Get("A", v));
    EXPECT_EQ(v.str, "other");

    list.Set("a", Real(1));
    EXPECT_EQ(list.Count(), 2) << "a second write finds the variable";
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(VariableListTest, StreamFormIsByteExact) {
    CVariableList list;
    list.SetAt("ab", Real(1.5), 1);
    list.Set("s", Text("hi"));

    CStream out;
    list.SaveToStream(out);
    Bytes expected;
    // The stream opens with version 300 and the variable count. A variable is its name, its
    // element count and its elements, and an element holds a kind, a double and a string whichever
    // kind it is.
    expected.Int(300).Int(2);
    expected.Str("ab").Int(2);
    // Element 0 was never set; it exists because the write went to element 1.
    expected.Int(0).Double(0).Str("");
    expected.Int(0).Double(1.5).Str("");
    expected.Str("s").Int(1);
    expected.Int(1).Double(0).Str("hi");
    EXPECT_EQ(out.Bytes(), expected.data);

    CStream in(out.Bytes());
    CVariableList back;
    back.SetAt("stale", Real(1), 0);
    back.LoadFromStream(in);
    EXPECT_FALSE(in.Failed());
    // Nothing may be left over, as data that follows the list in a larger stream would otherwise
    // be read from the wrong place.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Find("stale"), nullptr) << "loading clears the list first";
    RValue v;
    ASSERT_TRUE(back.GetAt("ab", v, 1));
    EXPECT_EQ(v.real, 1.5);
    ASSERT_TRUE(back.Get("s", v));
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.str, "hi");
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(VariableListTest, LoadSizesArraysExactlyEvenToZeroElements) {
    Bytes bytes;
    bytes.Int(300).Int(1).Str("empty").Int(0);
    CStream in(bytes.data);
    CVariableList list;
    list.LoadFromStream(in);
    ASSERT_EQ(list.Count(), 1);
    // A new variable starts with one element, so loading has to set the size from the stream and
    // not just grow it. Reading element 0 then still succeeds and gives real 0, like any read past
    // the end.
    EXPECT_EQ(list.Item(1)->Count(), 0);
    RValue v(3.0);
    ASSERT_TRUE(list.Get("empty", v));
    EXPECT_EQ(v.real, 0);
}

TEST_F(VariableListTest, WrongVersionFailsTheStreamAndLeavesTheListEmpty) {
    Bytes bytes;
    // Apart from the version this is a well-formed list, so the version alone must cause the
    // refusal.
    bytes.Int(299).Int(1).Str("a").Int(1).Int(0).Double(1).Str("");
    CStream in(bytes.data);
    CVariableList list;
    list.Set("old", Real(1));
    list.LoadFromStream(in);
    EXPECT_EQ(list.Count(), 0);
    // The saved-game reader reports it (once, and not in exclusive mode).
    EXPECT_TRUE(RecordedDialogs().empty());
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Error(), "Internal error in variable version.");
    EXPECT_EQ(in.Position(), 4u) << "only the version is consumed";
}

TEST_F(VariableListTest, DamagedStreamKeepsWholeVariablesAndAllocatesNothingFromCounts) {
    // A count of two billion variables, the second of which claims two billion elements.
    Bytes bytes;
    bytes.Int(300).Int(2000000000);
    bytes.Str("a").Int(1).Int(0).Double(4).Str("");
    // Only one of the claimed elements is there. The reader meets the end of the stream while
    // filling "b", drops it and keeps "a", which was complete.
    bytes.Str("b").Int(2000000000).Int(0).Double(1).Str("");
    CStream in(bytes.data);
    CVariableList list;
    list.LoadFromStream(in);
    EXPECT_TRUE(in.Failed());
    ASSERT_EQ(list.Count(), 1) << "the variable cut off by the end is dropped";
    EXPECT_EQ(list.Item(1)->name, "a");
    EXPECT_EQ(list.Item(1)->GetValue(0).real, 4);
}

TEST_F(VariableListTest, UnknownKindReadsAsReal) {
    Bytes bytes;
    // The element carries both a real and a string, so the result shows which one an unlisted kind
    // selects.
    bytes.Int(300).Int(1).Str("k").Int(1).Int(7).Double(2).Str("x");
    CStream in(bytes.data);
    CVariableList list;
    list.LoadFromStream(in);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Item(1)->GetValue(0).IsReal());
    EXPECT_EQ(list.Item(1)->GetValue(0).real, 2);
}

// A slot remembered for q in a list of p = 1, q = 2, then each change leaves q = 7 in another
// place; a slot that still answered would read a moved, freed or other variable.
TEST_F(VariableListTest, ARememberedSlotNeverOutlivesWhatItPointsAt) {
    // Builds the same names in the opposite order, so q stands first where the list under test had
    // it second.
    auto reversed = [] {
        CVariableList list;
        list.Set("q", Real(7));
        list.Set("p", Real(1));
        return list;
    };
    using List = std::optional<CVariableList>;
    const struct {
        const char* change;
        std::function<void(List&)> apply;
    } cases[] = {
        {"Clear",
         [](List& list) {
             list->Clear();
             list->Set("q", Real(7));
             list->Set("p", Real(1));
         }},
        {"LoadFromStream",
         [&](List& list) {
             // Goes through a real save and load, so the list is refilled in place from a stream.
             CStream out;
             reversed().SaveToStream(out);
             CStream in(out.Bytes());
             list->LoadFromStream(in);
         }},
        {"copy",
         [&](List& list) {
             const CVariableList other = reversed();
             *list = other;
         }},
        {"move", [&](List& list) { *list = reversed(); }},
        {"growth",
         [](List& list) {
             // A hundred new variables push the list's storage to grow, which may move the
             // variables a slot was pointing at.
             for (int k = 0; k < 100; ++k) list->Set("v" + std::to_string(k), Real(k));
             list->Set("q", Real(7));
         }},
        {"a new list in the same place",
         [](List& list) {
             // The optional rebuilds the list at the same address, so a slot that knew its list by
             // address alone would take the new one for the old.
             list.reset();
             list.emplace();
             list->Set("q", Real(7));
             list->Set("p", Real(1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Without in_place the optional would start empty and there would be no list to fill.
        List list(std::in_place);
        list->Set("p", Real(1));
        list->Set("q", Real(2));
        RVariableSlot slot;
        RValue v;
        // This first read fills the slot; the reads after the change must not trust it blindly.
        ASSERT_TRUE(list->GetAt("q", v, 0, slot));
        ASSERT_EQ(v.real, 2);
        c.apply(list);
        ASSERT_TRUE(list->GetAt("q", v, 0, slot));
        EXPECT_EQ(v.real, 7);
        // Writes go through the slot too: 8 must land in q, and p must keep its 1.
        list->SetAt("q", Real(8), 0, slot);
        EXPECT_EQ(list->Find("q")->GetValue(0).real, 8);
        EXPECT_EQ(list->Find("p")->GetValue(0).real, 1);
    }
}

TEST_F(VariableListTest, ASlotAnswersOnlyForTheListThatFilledIt) {
    CVariableList a;
    a.Set("p", Real(1));
    a.Set("q", Real(2));
    CVariableList b;
    b.Set("q", Real(7));
    RVariableSlot slot;
    RValue v;
    ASSERT_TRUE(a.GetAt("q", v, 0, slot));
    // q is second in a but first in b, so carrying over the place or the pointer from a would give
    // a wrong answer.
    ASSERT_TRUE(b.GetAt("q", v, 0, slot));
    EXPECT_EQ(v.real, 7);
    ASSERT_TRUE(a.GetAt("q", v, 0, slot));
    EXPECT_EQ(v.real, 2);
    EXPECT_FALSE(b.GetAt("p", v, 0, slot));

    // The slot last served another name and list, yet the write must create p in b and leave the p
    // of a at 1.
    b.SetAt("p", Real(5), 0, slot); // creates p in b
    ASSERT_TRUE(b.GetAt("p", v, 0, slot));
    EXPECT_EQ(v.real, 5);
    EXPECT_EQ(a.Find("p")->GetValue(0).real, 1);

    ASSERT_TRUE(a.GetAt("q", v, 0, slot));
    // The slot was just filled from a, so it has to stop answering for a once the contents have
    // moved.
    CVariableList moved = std::move(a);
    EXPECT_FALSE(a.GetAt("q", v, 0, slot)) << "the list moved from is empty";
    ASSERT_TRUE(moved.GetAt("q", v, 0, slot));
    EXPECT_EQ(v.real, 2);
}

// A slot tries the place its variable had in the last list; in a loaded list that holds a
// name twice, the first of them still wins.
TEST_F(VariableListTest, ASlotFromAnotherListStillFindsTheFirstOfARepeatedName) {
    Bytes bytes;
    bytes.Int(300).Int(3);
    // Set reuses an existing name, so a repeated one is made here through the stream.
    bytes.Str("a").Int(1).Int(0).Double(1).Str("");
    bytes.Str("b").Int(1).Int(0).Double(2).Str("");
    bytes.Str("a").Int(1).Int(0).Double(3).Str("");
    CStream in(bytes.data);
    CVariableList loaded;
    loaded.LoadFromStream(in);
    ASSERT_EQ(loaded.Count(), 3);

    CVariableList other;
    other.Set("x", Real(0));
    other.Set("y", Real(0));
    // This puts "a" third, the place where the loaded list has its second "a". Trusting that place
    // would read 3 instead of 1.
    other.Set("a", Real(9));
    RVariableSlot slot;
    RValue v;
    ASSERT_TRUE(other.GetAt("a", v, 0, slot)); // at the third place
    ASSERT_TRUE(loaded.GetAt("a", v, 0, slot));
    EXPECT_EQ(v.real, 1);
    loaded.SetAt("a", Real(5), 0, slot);
    EXPECT_EQ(loaded.Item(1)->GetValue(0).real, 5);
    EXPECT_EQ(loaded.Item(3)->GetValue(0).real, 3);

    const CVariableList copy = loaded;
    // Points the slot at the third place again, so the copy faces the same trap as the loaded list
    // did.
    ASSERT_TRUE(other.GetAt("a", v, 0, slot));
    ASSERT_TRUE(copy.GetAt("a", v, 0, slot));
    EXPECT_EQ(v.real, 5) << "a copy holds the same names";
}

} // namespace
