// The persisted value store: the "iodata" text, the replace rules, the older "values" file,
// and damaged files.
#include "PersistFixture.h"

namespace {

// The first line of a written iodata file. Written lines end in CR LF, though the reader also
// takes LF alone.
const std::string kHeader = "version 1.4\r\n";

// Fixture for the value store, which lives in memory between LoadValues and SaveValues. A test
// writes a file or stores values, ends the game and compares the text of iodata. A second
// LoadValues then plays the part of the next start of the game.
class ValueStoreTest : public PersistTest {
protected:
    std::string IoData() const { return Read(Data("iodata")); }
    // Clears the running flag before saving, as at a real game end. The flag stays false
    // afterwards, which matters to a test that expects a message from LoadValues.
    void EndGame() {
        RunState.running = false;
        SaveValues();
    }
};

// The width is fixed: a blank or minus, one digit, the point, 14 decimals, E, the exponent's sign
// and four digits make 23.
TEST(RealTextTest, TwentyThreeCharactersWithAPointAndFourExponentDigits) {
    // 9.999999999999999 has 15 decimals; rounding to 14 carries into a new digit, so the text is
    // 1.0 with exponent 1. Infinities and Nan are padded with blanks on the left to the same 23
    // characters.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.5, " 1.50000000000000E+0000"},
        {-0.25, "-2.50000000000000E-0001"},
        {3, " 3.00000000000000E+0000"},
        {0, " 0.00000000000000E+0000"},
        {1e300, " 1.00000000000000E+0300"},
        {-1e-300, "-1.00000000000000E-0300"},
        {9.999999999999999, " 1.00000000000000E+0001"},
        {123456.789, " 1.23456789000000E+0005"},
        {HUGE_VAL, "                   +Inf"},
        {-HUGE_VAL, "                   -Inf"},
        {std::nan(""), "                    Nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealToFileText(c.value), c.text) << c.value;
        EXPECT_EQ(RealToFileText(c.value).size(), 23u);
    }
}

// An entry's line holds the key, the kind (0 for a real, 1 for a string) and the value. Two blanks
// precede 3.0 because the second is its sign position. Key 7 stays ahead of -2: entries are not
// sorted.
TEST_F(ValueStoreTest, TwoNewKeysAreWrittenInTheOrderTheyWereStored) {
    LoadValues();
    WriteValue(7, RValue(3.0));
    WriteValue(-2, RValue(std::string("abc")));
    EndGame();
    EXPECT_EQ(IoData(), kHeader + "2\r\n7 0  3.00000000000000E+0000\r\n-2 1 abc\r\n");
}

// Another key is stored first, so the zero comes from a failed lookup and not merely from an empty
// store.
TEST_F(ValueStoreTest, AMissingKeyReadsAsTheRealZero) {
    LoadValues();
    WriteValue(4, RValue(std::string("x")));
    RValue v = ReadValue(5);
    EXPECT_TRUE(v.IsReal());
    EXPECT_EQ(v.real, 0);
}

// Replacing a value changes the memory only and does not mark the store as changed. A new key
// does, and then the whole store is written, earlier replacements included.
TEST_F(ValueStoreTest, OnlyANewKeyMakesTheGameEndRewriteTheFile) {
    const std::string stored =
        kHeader + "2\r\n1 0  1.00000000000000E+0000\r\n2 0  2.00000000000000E+0000\r\n";
    Write(Data("iodata"), stored);

    LoadValues();
    EXPECT_EQ(ReadValue(2).real, 2);
    WriteValue(1, RValue(std::string("changed")));
    EXPECT_EQ(ReadValue(1).str, "changed") << "replaced in memory, real to string";
    EXPECT_FALSE(ValuesChanged());
    EndGame();
    // The replaced value is lost at the game's end, since no key was added.
    EXPECT_EQ(IoData(), stored);

    // Loads the original file again, so key 1 is back at 1.0 before it is replaced a second time.
    LoadValues();
    WriteValue(1, RValue(std::string("changed")));
    WriteValue(3, RValue(-0.5));
    EndGame();
    EXPECT_EQ(IoData(), kHeader + "3\r\n1 1 changed\r\n2 0  2.00000000000000E+0000\r\n"
                                  "3 0 -5.00000000000000E-0001\r\n");
}

// The older file has no version line and no kinds, only a count and lines of key and real.
// 1.25E+0001 is 12.5.
TEST_F(ValueStoreTest, TheOlderValuesFileIsReadUntilAGameStoresSomething) {
    const std::string old = "2\r\n5   2.5\r\n-9 1.25E+0001\r\n";
    Write(Data("values"), old);
    LoadValues();
    EXPECT_EQ(ReadValue(5).real, 2.5);
    EXPECT_EQ(ReadValue(-9).real, 12.5);
    EndGame();
    EXPECT_FALSE(fs::exists(Data("iodata"))) << "a game that stores nothing writes nothing";
    EXPECT_EQ(Read(Data("values")), old);

    // One new key is enough to write iodata, with the two older entries first and a kind of 0
    // added to them.
    LoadValues();
    WriteValue(6, RValue(1.0));
    EndGame();
    EXPECT_EQ(IoData(), kHeader +
                            "3\r\n5 0  2.50000000000000E+0000\r\n"
                            "-9 0  1.25000000000000E+0001\r\n6 0  1.00000000000000E+0000\r\n");
    // Gives the older file a different value for key 5, so that 2.5 can only have come from
    // iodata.
    Write(Data("values"), "1\r\n5 99\r\n");
    LoadValues();
    EXPECT_EQ(ReadValue(5).real, 2.5) << "iodata is read from then on";
}

// One blank after the kind is the separator; further blanks belong to the string, as does the one
// at its end. Key 3 has nothing after the separator and is an empty string, not a missing value.
TEST_F(ValueStoreTest, StringsKeepTheirLeadingBlanksAndLinesMayEndWithLfAlone) {
    Write(Data("iodata"), "version 1.4\n3\n1 1   padded \n2 0  7.5E+0000\n3 1 \n");
    LoadValues();
    EXPECT_EQ(ReadValue(1).str, "  padded ");
    EXPECT_EQ(ReadValue(2).real, 7.5);
    EXPECT_TRUE(ReadValue(3).IsString());
    EXPECT_EQ(ReadValue(3).str, "");
}

// CR LF and a lone LF each become one hash. A break left in place would split the entry over
// several lines and spoil those after it, which is why key 2 is checked too. Loading does not turn
// the hashes back.
TEST_F(ValueStoreTest, AStringWithLineBreaksIsWrittenAsOneLineWithHashes) {
    LoadValues();
    WriteValue(1, RValue(std::string("one\r\ntwo\nthree")));
    WriteValue(2, RValue(4.0));
    EndGame();
    LoadValues();
    EXPECT_EQ(ReadValue(1).str, "one#two#three");
    EXPECT_EQ(ReadValue(2).real, 4);
}

// The two absent entries still count, each as key 0 with the real 0. Since a missing key reads as
// 0 as well, the count of 3 is what shows that they exist.
TEST_F(ValueStoreTest, AFileShorterThanItsCountGivesKeyZeroEntries) {
    Write(Data("iodata"), kHeader + "3\r\n8 0  1.00000000000000E+0000\r\n");
    LoadValues();
    EXPECT_EQ(ValueCount(), 3);
    EXPECT_EQ(ReadValue(8).real, 1);
    EXPECT_EQ(ReadValue(0).real, 0);
}

// Only the capital V is wrong, so the version line is compared with case. The entry below it is
// well formed but must not be taken over.
TEST_F(ValueStoreTest, AWrongVersionGivesAnEmptyStoreAndAQuietMessage) {
    Write(Data("iodata"), "Version 1.4\r\n1\r\n1 0  1.0\r\n");
    RunState.running = false; // game set-up
    LoadValues();
    EXPECT_EQ(ValueCount(), 0);
    EXPECT_TRUE(RecordedDialogs().empty());

    // The same file while the game runs: the store is empty again, but this time a message
    // appears.
    RunState.running = true;
    LoadValues();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unexpected version for IOdata"});

    WriteValue(2, RValue(2.0));
    EndGame();
    EXPECT_EQ(IoData(), kHeader + "1\r\n2 0  2.00000000000000E+0000\r\n")
        << "the next store replaces the file with one of the current version";
}

// The version line is right in these files, so it is the body that gets them refused. One bad
// entry empties the whole store: in the fifth case the first entry is sound and still not kept.
TEST_F(ValueStoreTest, DamagedFilesGiveAnEmptyStore) {
    const char* bodies[] = {
        "x\r\n",                      // count not a number
        "1\r\nkey 0  1.0\r\n",        // key not a number
        "1\r\n1 2 what\r\n",          // kind neither 0 nor 1
        "1\r\n1 0 1.0.0\r\n",         // real not a number
        "2\r\n1 0  1.0\r\n2 0 -\r\n", // the second real is a sign alone
        "-1\r\n",                     // negative count
        "2000000000\r\n1 0  1.0\r\n", // more entries than the file has bytes
        "99999999999\r\n",            // count beyond 32 bits
    };
    for (const char* body : bodies) {
        Write(Data("iodata"), kHeader + body);
        LoadValues();
        EXPECT_EQ(ValueCount(), 0) << body;
        // The store is not marked as changed, so a game that stores no new key leaves the damaged
        // file as it is.
        EXPECT_FALSE(ValuesChanged());
    }
    Write(Data("iodata"), "");
    LoadValues();
    EXPECT_EQ(ValueCount(), 0) << "an empty file";
    Write(Data("values"), "3\r\nfive 1\r\n");
    // The older file is read only when iodata is absent, so the empty one has to go first.
    fs::remove(Data("iodata"));
    LoadValues();
    EXPECT_EQ(ValueCount(), 0) << "a damaged values file";
}

// A save into a folder that is gone reports the failure and does not create the folder.
TEST_F(ValueStoreTest, AMissingDataFolderKeepsTheValuesUnsaved) {
    fs::remove_all(DataFolder);
    LoadValues();
    WriteValue(1, RValue(1.0));
    SaveValues();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot save values for unsaved game."});
    EXPECT_FALSE(fs::exists(DataFolder));
}

// The next load must prefer the fallback copy. It holds the whole store, shipped value included;
// if the data folder's file were read instead, key 2 would be missing.
TEST_F(ValueStoreTest, AReadOnlyDataFolderKeepsItsValuesInTheFallbackFolder) {
    Write(Data("iodata"), kHeader + "1\r\n1 1 shipped\r\n");
    MakeDataFolderReadOnly();
    LoadValues();
    WriteValue(2, RValue(std::string("mine")));
    EndGame();
    EXPECT_EQ(IoData(), kHeader + "1\r\n1 1 shipped\r\n") << "the install is untouched";
    LoadValues();
    EXPECT_EQ(ReadValue(1).str, "shipped");
    EXPECT_EQ(ReadValue(2).str, "mine");
}

} // namespace
