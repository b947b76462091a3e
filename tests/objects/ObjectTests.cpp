/*
 * Checks object records and object lists: reading them from bytes, looking up events through
 * parents, and writing the same bytes back. Most tests describe objects as specs, which the
 * fixture turns into bytes and loads into its list, and then ask the objects for their action
 * lists. The action kinds are arbitrary markers that show which list a lookup returned. Parents
 * are numbers of objects in the same list, counted from 1 in the order of the specs, so the order
 * given to Load matters. Other tests write records by hand to reach damaged parents, refused
 * versions and data that is cut off.
 */
#include <gtest/gtest.h>

#include "RecordWriters.h"
#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"

namespace {

// Holds one list and the bytes it was loaded from. The bytes stay after loading so that a test can
// compare them with what Saved returns.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDialogs(); }

    // Loads the object list from bytes and checks that it read them all.
    void Load(const std::vector<ObjectSpec>& specs) {
        bytes = Bytes([&](CStream& s) { WriteObjectList(s, specs); });
        CStream in(bytes);
        list.LoadFromStream(in);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // goes on after a failed load.
        ASSERT_FALSE(in.Failed()) << in.Error();
        ASSERT_EQ(in.Remaining(), 0u);
    }

    std::vector<uint8_t> Saved() const {
        CStream out;
        list.SaveToStream(out);
        return out.Bytes();
    }

    std::vector<uint8_t> bytes;
    CObjectList list;
};

// An entry with a single action without arguments. The action kind is what the tests use to
// recognise the entry later.
EntrySpec Entry(int kind, int sub, int action_kind) {
    return {kind, sub, {{action_kind, {}}}};
}
// An entry that is in the file but has no actions. This is not the same as no entry: it is written
// back, though a lookup passes over it to the parent.
EntrySpec EmptyEntry(int kind, int sub) {
    return {kind, sub, {}};
}

TEST_F(ObjectTest, Version320RecordWithBoxBottomBeforeTop) {
    ObjectSpec spec;
    spec.name = "wall";
    spec.solid = 2;   // true: greater than 0
    spec.active = -1; // false
    spec.parent = 1;
    spec.reserved = 77;
    // The file order is left, right, bottom, top. Four different values make sure that bottom
    // takes 3 and top takes 4, and not the other way round.
    spec.box[0] = 1, spec.box[1] = 2, spec.box[2] = 3, spec.box[3] = 4;
    // The step entry comes before the creation entry here, but lookups go by kind and sub-kind and
    // not by this order.
    spec.entries = {Entry(3, 0, 501), Entry(0, 0, 502)};
    Load({spec});

    ASSERT_EQ(list.Count(), 1);
    const CObject& o = *list.Get(1);
    EXPECT_EQ(o.name, "wall");
    EXPECT_TRUE(o.solid);
    EXPECT_FALSE(o.active);
    EXPECT_EQ(o.parent, 1);
    // The value has no meaning for these tests, but it must be kept so that saving can give it
    // back.
    EXPECT_EQ(o.reserved, 77);
    EXPECT_EQ(o.image.width, 32);
    EXPECT_EQ(o.image.height, 16);
    EXPECT_EQ(o.bb_left, 1);
    EXPECT_EQ(o.bb_right, 2);
    EXPECT_EQ(o.bb_bottom, 3);
    EXPECT_EQ(o.bb_top, 4);
    EXPECT_EQ(o.owner, &list);
    EXPECT_EQ(o.GetEvent(3, 0).Get(1)->kind, 501);
    EXPECT_EQ(o.GetEvent(0, 0).Get(1)->kind, 502);
    EXPECT_TRUE(list.problems.empty());
}

TEST_F(ObjectTest, Version300HasNoParentField) {
    ObjectSpec spec;
    spec.version = 300;
    spec.parent = 99; // not written for version 300
    spec.entries = {Entry(0, 5, 601)};
    Load({spec});
    const CObject& o = *list.Get(1);
    EXPECT_EQ(o.version, 300);
    // The parent stays at 0, since the 99 of the spec never reached the file. A loader that
    // expected a parent here would take the next int for it and misread the rest.
    EXPECT_EQ(o.parent, 0);
    EXPECT_EQ(o.GetEvent(0, 5).Get(1)->kind, 601);
    EXPECT_EQ(Saved(), bytes);
}

TEST_F(ObjectTest, SubKindGapsAreEmptyListsThatAreNotWrittenBack) {
    ObjectSpec spec;
    spec.entries = {Entry(10, 37, 701), Entry(10, 39, 702), EmptyEntry(5, 2)};
    Load({spec});
    const CObject& o = *list.Get(1);
    EXPECT_EQ(o.events[10].size(), 2u); // sparse: only the entries of the file
    for (int sub : {0, 36, 38}) {
        // GetEvent answers with an empty list where there is no entry, while FindEventList gives a
        // null pointer. Neither may create an entry by being asked, or the saved bytes would
        // change.
        EXPECT_EQ(o.GetEvent(10, sub).Count(), 0);
        EXPECT_EQ(o.FindEventList(10, sub), nullptr);
    }
    EXPECT_EQ(o.GetEvent(10, 37).Count(), 1);
    ASSERT_NE(o.FindEventList(5, 2), nullptr);
    EXPECT_TRUE(o.FindEventList(5, 2)->listed); // an empty entry of the file stays an entry
    EXPECT_EQ(Saved(), bytes);
}

TEST_F(ObjectTest, SecondEntryOfTheSameSubKindReplacesTheFirst) {
    ObjectSpec spec;
    spec.entries = {{3, 0, {{801, {}}, {802, {}}}}, Entry(3, 0, 803)};
    Load({spec});
    const CActionList& step = list.Get(1)->GetEvent(3, 0);
    // The later entry replaces the earlier one as a whole: one action is left, not three.
    ASSERT_EQ(step.Count(), 1);
    EXPECT_EQ(step.Get(1)->kind, 803);
}

TEST_F(ObjectTest, SubKindAboveTheTableIsReadDroppedAndReported) {
    ObjectSpec spec;
    spec.name = "ship";
    // 10000 is the highest sub-kind that is kept. The two entries after it lie above the limit,
    // and the last one is valid again, to show that reading goes on at the right place.
    spec.entries = {Entry(10, 10000, 901),
                    {10, 10001, {{902, {"a"}}, {903, {}}}},
                    Entry(10, 2000000000, 904),
                    Entry(10, 40, 905)};
    Load({spec});
    const CObject& o = *list.Get(1);
    EXPECT_EQ(o.events[10].size(), 2u);
    EXPECT_EQ(o.GetEvent(10, 10000).Get(1)->kind, 901);
    EXPECT_EQ(o.GetEvent(10, 40).Get(1)->kind, 905); // read after the dropped lists
    EXPECT_EQ(o.GetEvent(10, 10001).Count(), 0);
    ASSERT_EQ(list.problems.size(), 2u);
    // The report counts the skipped actions, so the loader has to read the dropped list
    // completely. It needs to do that anyway to reach the next entry.
    EXPECT_EQ(list.problems[0], "object 1 \"ship\": Keyboard event 10001: sub-kind above "
                                "10000; its 2 actions were skipped");
    EXPECT_NE(list.problems[1].find("2000000000"), std::string::npos);
}

TEST_F(ObjectTest, EventListOutsideTheTableHasNoList) {
    CObject o;
    // Event kinds run from 0 to 12 and sub-kinds from 0 to 10000. Outside these ranges EventList
    // has nowhere to put a list and returns a null pointer, while GetEvent still answers with an
    // empty list.
    EXPECT_EQ(o.EventList(13, 0), nullptr);
    EXPECT_EQ(o.EventList(-1, 0), nullptr);
    EXPECT_EQ(o.EventList(0, 10001), nullptr);
    EXPECT_EQ(o.EventList(0, -1), nullptr);
    EXPECT_EQ(o.GetEvent(13, 0).Count(), 0);
    EXPECT_EQ(o.GetEvent(3, -5).Count(), 0);
    EXPECT_FALSE(o.HasEvents(13));
    // Inside the ranges EventList creates a missing entry, which is why the table has one entry
    // afterwards.
    ASSERT_NE(o.EventList(12, 10000), nullptr);
    EXPECT_EQ(o.events[12].size(), 1u);
}

TEST_F(ObjectTest, ProblemsOfActionsNameTheirPlace) {
    CStream out;
    // Written int by int so that the action can have five arguments. First come the list version,
    // the object count, the object version, the name, then solid and active.
    out.WriteInt(300);
    out.WriteInt(1);
    out.WriteInt(320);
    out.WriteString("hero");
    out.WriteInt(0);
    out.WriteInt(1);
    out.WriteInt(0);   // parent
    out.WriteInt(4);   // a Creation entry with sub-kind 4
    out.WriteInt(300); // action list
    out.WriteInt(1);
    out.WriteInt(300); // action with 5 arguments
    out.WriteInt(601);
    out.WriteInt(-1);
    out.WriteInt(0);
    out.WriteInt(5);
    for (int i = 0; i < 5; ++i) out.WriteString("v");
    out.WriteInt(1);
    // Each of the 13 event kinds ends with -1. The first one closes the Creation entries started
    // above, and the other twelve stand for kinds without entries.
    for (int kind = 0; kind < 13; ++kind) out.WriteInt(-1);
    out.WriteInt(0);
    WriteEmptyImage(out);
    for (int i = 0; i < 4; ++i) out.WriteInt(0);
    CStream in(out.Bytes());
    list.LoadFromStream(in);
    // The fifth argument is dropped, but its string is still read, so everything after it stays in
    // step.
    EXPECT_FALSE(in.Failed());
    ASSERT_EQ(list.problems.size(), 1u);
    // The action reports only its kind and counts. The place is put in front on the way out:
    // object number and name, then the event, then the number of the action in its list.
    EXPECT_EQ(list.problems[0],
              "object 1 \"hero\": Creation event 4, action 1: action of kind 601 has 5 "
              "arguments; 4 kept");
    EXPECT_EQ(list.Get(1)->GetEvent(0, 4).Get(1)->arguments[3], "v");
}

TEST_F(ObjectTest, ParentEntriesApplyWhereTheChildsAreEmpty) {
    ObjectSpec base, child, grandchild;
    // Object 1 has three entries, object 2 inherits from it and object 3 from object 2. Object 3
    // has none of its own, so whatever it finds comes from above.
    base.entries = {Entry(3, 0, 1), Entry(2, 1, 2), Entry(11, 1, 3)};
    child.parent = 1;
    child.entries = {EmptyEntry(3, 0), Entry(2, 1, 4)};
    grandchild.parent = 2;
    Load({base, child, grandchild});

    const CObject& c = *list.Get(2);
    const CObject& g = *list.Get(3);
    EXPECT_EQ(c.GetEvent(3, 0).Get(1)->kind, 1); // an empty entry inherits
    EXPECT_EQ(c.GetEvent(2, 1).Count(), 1);      // an own entry overrides entirely
    // The child's action does not join the parent's. A single action in the child's list hides the
    // whole list above it.
    EXPECT_EQ(c.GetEvent(2, 1).Get(1)->kind, 4);
    EXPECT_EQ(g.GetEvent(3, 0).Get(1)->kind, 1); // two levels
    EXPECT_EQ(g.GetEvent(2, 1).Get(1)->kind, 4); // the nearest ancestor wins
    EXPECT_EQ(g.GetEvent(2, 2).Count(), 0);
    // HasEvents looks at the ancestors as well: objects 3 and 2 have no filled step entry, only
    // object 1 has.
    EXPECT_TRUE(g.HasEvents(3));
    EXPECT_TRUE(g.HasEvents(11));
    EXPECT_FALSE(g.HasEvents(4));
    EXPECT_EQ(list.ParentOf(3), 2);
    EXPECT_EQ(list.ParentOf(1), 0);
}

TEST_F(ObjectTest, MeetingLookupWalksTheOtherObjectsChain) {
    // 1 wall, 2 brick (parent wall), 3 red brick (parent brick); 4 ball meets walls.
    ObjectSpec wall, brick, red, ball, ghost;
    brick.parent = 1;
    red.parent = 2;
    // The sub-kind of a meeting entry is the number of the other object, so the ball has entries
    // for the wall and the red brick but none for the plain brick.
    ball.entries = {Entry(11, 1, 106), Entry(11, 3, 107)};
    ghost.parent = 4; // inherits the ball's table
    Load({wall, brick, red, ball, ghost});

    const CObject& b = *list.Get(4);
    EXPECT_EQ(b.GetMeetingEvent(1).Get(1)->kind, 106);
    // There is no entry for object 2, so the lookup moves on to its parent, object 1, and finds
    // 106.
    EXPECT_EQ(b.GetMeetingEvent(2).Get(1)->kind, 106); // brick -> wall
    EXPECT_EQ(b.GetMeetingEvent(3).Get(1)->kind, 107); // its own entry first
    // The ball has no entry for itself and no parent to go on to. The numbers 0 and 99 name no
    // object, so they find nothing either.
    EXPECT_EQ(b.GetMeetingEvent(4).Count(), 0);
    EXPECT_EQ(b.GetMeetingEvent(0).Count(), 0);
    EXPECT_EQ(b.GetMeetingEvent(99).Count(), 0);
    // Two chains meet here: the other object goes from brick to wall, and the ghost takes the
    // entry for the wall from its parent, the ball.
    EXPECT_EQ(list.Get(5)->GetMeetingEvent(2).Get(1)->kind, 106); // through GetEvent
}

TEST_F(ObjectTest, DamagedParentsEndTheWalk) {
    // 1 <-> 2 form a cycle, 3 is its own parent, 4 and 5 point outside the list.
    ObjectSpec a, b, self, far, negative;
    a.parent = 2;
    b.parent = 1;
    self.parent = 3;
    far.parent = 99;
    negative.parent = -1;
    a.entries = {EmptyEntry(3, 0)};
    Load({a, b, self, far, negative});

    // The lookups must come to an end for every object. A walk that follows parents until it
    // reaches 0 would never stop for objects 1, 2 and 3.
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const CObject& o = *list.Get(i);
        EXPECT_EQ(o.GetEvent(3, 0).Count(), 0);
        EXPECT_FALSE(o.HasEvents(3));
        EXPECT_EQ(o.GetMeetingEvent(1).Count(), 0);
        EXPECT_EQ(o.GetMeetingEvent(i).Count(), 0);
    }
    EXPECT_EQ(list.ParentOf(4), 0);
    EXPECT_EQ(list.ParentOf(5), 0);
    // ParentOf turns a number outside the list into 0 but does not look for cycles: object 3 still
    // gets itself. Code that follows ParentOf needs its own limit.
    EXPECT_EQ(list.ParentOf(3), 3);
    EXPECT_EQ(list.Get(4)->Parent(), nullptr);

    // A cycle above an object with actions still finds them.
    list.Get(2)->EventList(3, 0)->Add().kind = 55;
    EXPECT_EQ(list.Get(1)->GetEvent(3, 0).Get(1)->kind, 55);
    EXPECT_TRUE(list.Get(1)->HasEvents(3));
}

TEST_F(ObjectTest, VersionsNotAcceptedConsumeOnlyTheVersion) {
    {
        CStream in(Bytes([](CStream& s) {
            s.WriteInt(301);
            s.WriteInt(300); // what follows is the next record's
        }));
        list.LoadFromStream(in);
        // The 300 behind the refused version would be taken for the object count if the loader
        // went on.
        EXPECT_EQ(in.Position(), 4u);
        EXPECT_EQ(list.Count(), 0);
    }
    {
        CStream in(Bytes([](CStream& s) {
            s.WriteInt(310);
            s.WriteString("never read");
        }));
        CObject o;
        // Changed beforehand, so the default name below proves that the object was reset and not
        // just left alone.
        o.name = "changed";
        o.LoadFromStream(in);
        EXPECT_EQ(in.Position(), 4u);
        EXPECT_EQ(o.name, "<new>");
        CStream out;
        o.SaveToStream(out); // written back as read: the version alone
        EXPECT_EQ(out.Size(), 4u);
    }
    ASSERT_EQ(RecordedDialogs().size(), 2u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in objects version.");
    EXPECT_EQ(RecordedDialogs()[1].text, "Internal error in object version.");
}

TEST_F(ObjectTest, HugeObjectCountStopsWithTheFile) {
    CStream in(Bytes([](CStream& s) {
        s.WriteInt(300);
        s.WriteInt(2000000000);
        WriteObject(s, ObjectSpec{});
    }));
    list.LoadFromStream(in);
    EXPECT_TRUE(in.Failed());
    // The first object is complete and is kept. The second read fails, which must end the loop;
    // whether the broken object remains is left open.
    EXPECT_LE(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->name, "obj");
}

TEST_F(ObjectTest, EveryTruncationFailsQuietlyWithoutReadingPastTheEnd) {
    ObjectSpec a, b;
    // Mixes a v320 object with string arguments and a v300 object, so that the cuts fall inside
    // ints, strings, images and action lists of both layouts.
    a.entries = {Entry(10, 37, 601), {3, 0, {{1003, {"Arial#12#255#1000", "x"}}}}};
    b.version = 300;
    b.entries = {Entry(11, 1, 106)};
    const std::vector<uint8_t> whole = Bytes([&](CStream& s) { WriteObjectList(s, {a, b}); });
    // Tries each shorter length, starting with no bytes at all. Each one must set the failure
    // flag, and a version that is cut off must not be reported as a wrong version, so no dialog
    // may appear.
    for (size_t size = 0; size < whole.size(); ++size) {
        CStream in(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        CObjectList part;
        part.LoadFromStream(in);
        ASSERT_TRUE(in.Failed()) << size;
    }
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(ObjectTest, LoadThenSaveGivesTheSameBytes) {
    ObjectSpec a, b, c;
    a.name = "player";
    a.solid = 1;
    a.reserved = -3;
    // Negative box values must come back unchanged as well.
    a.box[0] = -4, a.box[1] = 5, a.box[2] = 6, a.box[3] = -7;
    // Includes an empty entry, two keyboard entries with a gap between them and a meeting action
    // with every field set, since each of these could get lost or change its form when written.
    a.entries = {Entry(0, 0, 201),
                 EmptyEntry(2, 3),
                 Entry(10, 37, 131),
                 Entry(10, 39, 131),
                 {11, 2, {{106, {"1", "2"}, -2, 1, 2}}},
                 Entry(12, 0, 9)};
    b.version = 300;
    b.active = 0;
    c.parent = 1;
    Load({a, b, c});
    EXPECT_EQ(Saved(), bytes);

    // A list built in code and written reads back the same.
    CObjectList built;
    CObject& o = built.Add();
    o.name = "made";
    o.parent = 1;
    // EventList creates the entry, and Add returns the new action. The argument is set without
    // touching the count, so saving has to work the count out.
    o.EventList(4, 0)->Add().arguments[0] = "other.x";
    CStream out;
    built.SaveToStream(out);
    CStream in(out.Bytes());
    CObjectList back;
    back.LoadFromStream(in);
    EXPECT_FALSE(in.Failed());
    // The object names itself as its parent. That does no harm to this lookup, because its own
    // filled entry is found first.
    EXPECT_EQ(back.Get(1)->GetEvent(4, 0).Get(1)->arguments[0], "other.x");
    EXPECT_EQ(back.Get(1)->parent, 1);
}

TEST_F(ObjectTest, PrepareActionsTokenizesEveryArgument) {
    ObjectSpec a, b;
    // The second action has an empty first argument before a filled one, to show that an empty
    // argument does not end the work on the others.
    a.entries = {{3, 0, {{601, {"x + 1"}}, {602, {"", "y"}}}}};
    b.entries = {{10, 300, {{603, {"speed * 2"}}}}};
    Load({a, b});
    // One call covers every object and every entry in the list, also sparse sub-kinds such as 300
    // in the second object.
    list.PrepareActions();
    const CActionList& step = list.Get(1)->GetEvent(3, 0);
    EXPECT_GT(step.Get(1)->argument_tokens[0].Count(), 0);
    EXPECT_EQ(step.Get(2)->argument_tokens[0].Count(), 0);
    EXPECT_GT(step.Get(2)->argument_tokens[1].Count(), 0);
    EXPECT_GT(list.Get(2)->GetEvent(10, 300).Get(1)->argument_tokens[0].Count(), 0);
}

TEST_F(ObjectTest, ResetAndClearReturnToDefaults) {
    Load({ObjectSpec{}, ObjectSpec{}});
    CObject& o = *list.Get(1);
    o.EventList(3, 4)->Add();
    o.Reset();
    EXPECT_EQ(o.name, "<new>");
    EXPECT_TRUE(o.active);
    // The object was loaded with an image, so a count of 0 shows that Reset drops it.
    EXPECT_EQ(o.image.count, 0);
    for (const auto& table : o.events) EXPECT_TRUE(table.empty());
    // Reset must keep the owner, because the object still belongs to the list and its parent
    // number only has a meaning there.
    EXPECT_EQ(o.owner, &list);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(1), nullptr);
}

TEST(EventNames, LabelsOfTheDispatchedKinds) {
    // EventLabel returns a C string, so the text has to be compared with STREQ; EXPECT_EQ would
    // compare addresses. Kind 7 lies inside the event table but has no label, and it gives the
    // same empty text as 13, which lies outside.
    EXPECT_STREQ(EventLabel(kEventStep), "Step event");
    EXPECT_STREQ(EventLabel(kEventMeeting), "Meeting event");
    EXPECT_STREQ(EventLabel(7), "");
    EXPECT_STREQ(EventLabel(13), "");
    EXPECT_EQ(EventKindName(kEventKeyboard), "Keyboard");
    // EventKindName answers with the number for a kind it does not know, so a message about
    // damaged data still says which kind it met.
    EXPECT_EQ(EventKindName(-2), "Kind -2");
}

} // namespace
