// The file functions of game code: the one open text file, the value lines, the read
// functions' failures, the file operations with the separator rule, and programs.
#include <sys/stat.h>

#include "PersistFixture.h"
#include "platform/Process.h"
#include "script/FunctionUnit.h"

namespace {

// The "not open" text for file_eof is worded differently, so the table of cases below spells it
// out instead of using this constant.
const char* const kNotReading = "File not opened for reading.";
const char* const kNotWriting = "File not opened for writing.";

// S and N fix the kind of an argument at the call, so a list such as {S("tool"), S(""), N(0)}
// can't be built with a value of the wrong kind.
RValue S(const std::string& s) {
    return RValue(s);
}
RValue N(double v) {
    return RValue(v);
}

class FileFunctionsTest : public PersistTest {
protected:
    // The base set-up comes first, since it makes the folder and resets the file functions; the
    // function table is filled after it because Call looks functions up by name.
    void SetUp() override {
        PersistTest::SetUp();
        RegisterAllFunctions();
    }

    // Goes the way of the script layer: name to number, then number to call, with no instances
    // passed. The list is taken by value because CallFunction is handed a pointer to its elements.
    RValue Call(const std::string& name, std::vector<RValue> args = {}) {
        RValue result;
        int number = FindFunction(name);
        EXPECT_GT(number, 0) << name;
        // True is expected even when the file operation itself fails; such a failure shows in the
        // recorded messages or in the result, so tests check those separately.
        EXPECT_TRUE(CallFunction(number, nullptr, nullptr, result, args.data(), int(args.size())))
            << name;
        return result;
    }

    // The messages reported since the last call, and the record emptied.
    std::vector<std::string> TakeMessages() {
        // The list has to be taken before the reset, which empties the record it is built from.
        std::vector<std::string> messages = Messages();
        ResetDialogs();
        return messages;
    }

    // Writes the bytes straight to disk in binary mode, so line ends and control bytes reach the
    // read functions exactly as the test spells them.
    void OpenToRead(const std::string& name, const std::string& text) {
        Write(Data(name), text);
        Call("file_open_read", {S(name)});
    }

    // A shell script in the data folder that writes its working folder and then each of its
    // arguments on a line of its own into out.txt (relative: in its working folder).
    void WriteArgumentScript(const std::string& name) {
        // The first redirection truncates out.txt and the second appends, so a run leaves no lines
        // of an earlier one. The quoted "$@" keeps an argument with blanks on one line. The mode
        // set afterwards is needed for the file to start as a program.
        Write(Data(name),
              "#!/bin/sh\npwd > out.txt\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done "
              ">> out.txt\n");
        ::chmod(Data(name).c_str(), 0755);
    }
};

TEST_F(FileFunctionsTest, ValueLinesRoundTripWithTheirKindsAndExactText) {
    Call("file_open_write", {S("data.txt")});
    Call("file_write", {S("hello")});
    Call("file_write", {N(1.5)});
    Call("file_write", {S(" two  blanks ")});
    Call("file_write_string", {S("x=")});
    Call("file_write_real", {N(-0.25)});
    Call("file_writeln");
    Call("file_close");
    // A value line is a kind digit, a blank and the text: 1 for a string, 0 for a real. A real has
    // 14 decimals and a four-digit exponent, with a blank in the place of a minus sign, hence two
    // blanks before 1.5. file_write ends its own line, while file_write_string and file_write_real
    // leave it open until file_writeln.
    EXPECT_EQ(Read(Data("data.txt")), "1 hello\r\n0  1.50000000000000E+0000\r\n1  two  blanks \r\n"
                                      "x=-2.50000000000000E-0001\r\n");

    Call("file_open_read", {S("data.txt")});
    RValue first = Call("file_read");
    RValue second = Call("file_read");
    RValue third = Call("file_read");
    EXPECT_TRUE(first.IsString());
    EXPECT_EQ(first.str, "hello");
    EXPECT_TRUE(second.IsReal());
    EXPECT_EQ(second.real, 1.5);
    EXPECT_EQ(third.str, " two  blanks ");
    // Three file_read calls have consumed three whole lines, so this starts at the fourth. It
    // takes the text of both writes at once, since nothing in the file separates them.
    EXPECT_EQ(Call("file_read_string").str, "x=-2.50000000000000E-0001");
    Call("file_readln");
    // Reading at the end gives the real 0 and reports nothing, as the empty message list below
    // confirms.
    RValue past_end = Call("file_read");
    EXPECT_TRUE(past_end.IsReal());
    EXPECT_EQ(past_end.real, 0);
    EXPECT_EQ(Call("file_eof").real, 1);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FileFunctionsTest, ReadStringStaysOnItsLineAndReadlnMovesOn) {
    OpenToRead("lines.txt", "abc def\r\nnext\nlast");
    EXPECT_EQ(Call("file_read_string").str, "abc def");
    EXPECT_EQ(Call("file_read_string").str, "") << "at the end of the line";
    // Standing at a line's end is not the end of the file: the line break and two more lines are
    // still ahead.
    EXPECT_EQ(Call("file_eof").real, 0);
    Call("file_readln");
    EXPECT_EQ(Call("file_read_string").str, "next") << "a line ended by LF alone";
    Call("file_readln");
    EXPECT_EQ(Call("file_read_string").str, "last");
    // The first of these two calls finishes the last line, which has no line break; the second
    // starts at the end of the file and has to be harmless.
    Call("file_readln");
    Call("file_readln");
    EXPECT_EQ(Call("file_read_string").str, "");
    EXPECT_EQ(Call("file_eof").real, 1);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FileFunctionsTest, ReadRealSkipsWhiteSpaceAndReportsText) {
    OpenToRead("numbers.txt", "  12.5\t-3e2\r\n\r\n +7 word 4");
    // The tab ends 12.5, and -3e2 is read with its exponent as -300. The third read crosses two
    // line breaks, one of them ending an empty line, to reach +7.
    EXPECT_EQ(Call("file_read_real").real, 12.5);
    EXPECT_EQ(Call("file_read_real").real, -300);
    EXPECT_EQ(Call("file_read_real").real, 7);
    RValue failed = Call("file_read_real");
    EXPECT_EQ(failed.real, 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error reading read."});
    EXPECT_EQ(Call("file_read_real").real, 4) << "the bad word was consumed";
    EXPECT_EQ(Call("file_read_real").real, 0) << "the end reads as 0";
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FileFunctionsTest, AByteTwentySixEndsTheFile) {
    // The text is joined from two pieces because a hex escape takes in all hex digits that follow
    // it: written in one literal, the 0 of the second line would become part of the escape.
    OpenToRead("cut.txt", std::string("0 1\r\n\x1a") + "0 2\r\n");
    EXPECT_EQ(Call("file_read").real, 1);
    EXPECT_EQ(Call("file_eof").real, 1);
    EXPECT_EQ(Call("file_read").real, 0);
    EXPECT_EQ(Call("file_read_string").str, "");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FileFunctionsTest, ValueLinesThatDoNotReadAreReported) {
    // Three kinds of bad line: a kind that is no digit, a real with two decimal points, and a
    // digit that is neither 0 nor 1. The first two are reported, one message each.
    OpenToRead("bad.txt", "x hello\r\n0 1.5.5\r\n7 whatever\r\n");
    Call("file_read");
    RValue bad_real = Call("file_read");
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Error reading value.", "Error reading value."}));
    EXPECT_TRUE(bad_real.IsReal());
    RValue other_kind = Call("file_read");
    EXPECT_TRUE(other_kind.IsReal()) << "another kind gives the real 0";
    EXPECT_EQ(other_kind.real, 0);
}

// Runs each function against three states: 0 with no file open, 1 open for reading, 2 open for
// writing. A function must stay silent in the state that fits it and give exactly its own message
// in the other two.
TEST_F(FileFunctionsTest, EachFunctionNeedsTheFileOpenItsWay) {
    struct Case {
        const char* function;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"file_read", {}, kNotReading},
        {"file_read_string", {}, kNotReading},
        {"file_read_real", {}, kNotReading},
        {"file_readln", {}, kNotReading},
        {"file_eof", {}, "File is not opened for reading."},
        {"file_write", {N(1)}, kNotWriting},
        {"file_write_string", {S("a")}, kNotWriting},
        {"file_write_real", {N(1)}, kNotWriting},
        {"file_writeln", {}, kNotWriting},
    };
    for (int open = 0; open < 3; ++open) {
        // In the first pass nothing is open, so this also checks that closing nothing is silent: a
        // message from it would turn up in the first case's list.
        Call("file_close");
        // The single line is used up by the first read function; the later ones run at the end of
        // the file, which they must not report.
        if (open == 1) OpenToRead("r.txt", "0 1\r\n");
        if (open == 2) Call("file_open_write", {S("w.txt")});
        for (const Case& c : cases) {
            // The message tells which way a function works. Making a std::string compares the text
            // and not the pointers.
            bool reading = std::string(c.message) != kNotWriting;
            bool fits = (open == 1 && reading) || (open == 2 && !reading);
            Call(c.function, c.args);
            std::vector<std::string> expected;
            if (!fits) expected.push_back(c.message);
            EXPECT_EQ(TakeMessages(), expected) << c.function << " with state " << open;
        }
    }
}

TEST_F(FileFunctionsTest, EveryOpenClosesTheFileFirst) {
    Call("file_open_write", {S("first.txt")});
    Call("file_write_string", {S("kept")});
    // Read while the file is still open, so the text must have reached the disk without a
    // file_close.
    EXPECT_EQ(Read(Data("first.txt")), "kept") << "written through at once";
    // The name is refused, yet first.txt has already been closed by then. The file_write that
    // follows therefore finds no open file and adds the second message.
    Call("file_open_write", {S("sub\\x.txt")});
    Call("file_write", {N(1)});
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{
                  "You cannot write files in other folders than the game folder.", kNotWriting}));
    EXPECT_EQ(Read(Data("first.txt")), "kept");

    Call("file_open_write", {S("second.txt")});
    // Opening a missing file for reading reports nothing by itself, but it closes second.txt,
    // which stays as the empty file its opening created.
    Call("file_open_read", {S("missing.txt")});
    Call("file_write_string", {S("lost")});
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{kNotWriting});
    EXPECT_EQ(Read(Data("second.txt")), "");

    fs::create_directories(Data("folder"));
    // A folder's name passes the separator rule, so this failure comes from the opening itself and
    // gets the message that holds the name.
    Call("file_open_write", {S("folder")});
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Cannot open file folder for writing."});
    EXPECT_TRUE(fs::is_directory(Data("folder")));
}

TEST_F(FileFunctionsTest, FileExistsAnswersAnyNameButOnlyForFiles) {
    Write((Root() / "Game.vlk").string(), "");
    Write(Data("Here.TXT"), "");
    fs::create_directories(Data("folder"));
    // Game.vlk lies one level above the data folder. Asking about such a name is allowed, unlike
    // writing or deleting there, and the backslash works as a separator.
    EXPECT_EQ(Call("file_exists", {S("..\\Game.vlk")}).real, 1);
    EXPECT_EQ(Call("file_exists", {S("here.txt")}).real, 1) << "letter case as on Windows";
    EXPECT_EQ(Call("file_exists", {S("folder")}).real, 0);
    EXPECT_EQ(Call("file_exists", {S("")}).real, 0);
    EXPECT_EQ(Call("file_exists", {S("nothing")}).real, 0);
}

TEST_F(FileFunctionsTest, NamesOutsideTheFolderAreRefusedBeforeAnythingIsTouched) {
    // The cases hold references to these strings, so they are named locals that outlive the table.
    const std::string write = "You cannot write files in other folders than the game folder.";
    const std::string remove = "You cannot delete files in other folders than the game folder.";
    const std::string rename = "You cannot rename files in other folders than the game folder.";
    const std::string copy = "You cannot copy files in other folders than the game folder.";
    const std::string execute =
        "You cannot execute programs in other folders than the game folder.";
    // Both sources exist, so a copy, rename or delete that got past the check would leave a trace
    // for the expectations at the end.
    Write(Data("a.txt"), "a");
    Write((Root() / "outside.txt").string(), "o");
    struct Case {
        const char* function;
        std::vector<RValue> args;
        const std::string& message;
    } cases[] = {
        {"file_open_write", {S("../outside.txt")}, write},
        {"file_open_write", {S(".")}, write},
        {"file_open_write", {S("..")}, write},
        {"file_delete", {S("..\\outside.txt")}, remove},
        {"file_delete", {S("..")}, remove},
        {"file_rename", {S("a.txt"), S("../b.txt")}, rename},
        {"file_rename", {S("../outside.txt"), S("b.txt")}, rename},
        {"file_rename", {S("a.txt"), S("..")}, rename},
        {"file_copy", {S("a.txt"), S("..\\b.txt")}, copy},
        {"file_copy", {S("/etc/hostname"), S("b.txt")}, copy},
        {"file_copy", {S("a.txt"), S(".")}, copy},
        {"execute", {S("../tool"), S(""), N(0)}, execute},
        {"execute", {S("tool"), S("/etc/passwd"), N(0)}, execute},
        {"execute", {S("tool"), S("x .."), N(0)}, execute},
        {"execute", {S(".."), S(""), N(0)}, execute},
        {"shellexecute", {S("sub\\doc.txt"), S("")}, execute},
        {"shellexecute", {S("doc.txt"), S("a/b")}, execute},
        {"shellexecute", {S("."), S("")}, execute},
    };
    for (const Case& c : cases) {
        Call(c.function, c.args);
        // Exactly one message per case. No program named tool exists here, so a "Cannot execute"
        // text would show that a start was tried before the check. The rule covers arguments too:
        // "x .." is refused for its second word.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message}) << c.function;
    }
    EXPECT_EQ(Read((Root() / "outside.txt").string()), "o");
    EXPECT_EQ(Read(Data("a.txt")), "a");
    // The target of "../b.txt" and "..\b.txt" would be here, beside the data folder; the next line
    // looks for the targets named plainly.
    EXPECT_FALSE(fs::exists(Root() / "b.txt"));
    EXPECT_FALSE(fs::exists(Data("b.txt")));
}

TEST_F(FileFunctionsTest, CopyRenameAndDeleteIgnoreTheirFailures) {
    Write(Data("a.txt"), "first");
    Write(Data("b.txt"), "old");
    Call("file_copy", {S("a.txt"), S("b.txt")});
    EXPECT_EQ(Read(Data("b.txt")), "first") << "a copy replaces the target";
    Call("file_rename", {S("b.txt"), S("c.txt")});
    EXPECT_FALSE(fs::exists(Data("b.txt")));
    EXPECT_EQ(Read(Data("c.txt")), "first");
    // Both files exist at this point, so this rename has to leave a.txt where it is, whereas
    // file_copy above overwrote its target.
    Call("file_rename", {S("a.txt"), S("c.txt")});
    EXPECT_TRUE(fs::exists(Data("a.txt"))) << "a rename never replaces a file";
    Call("file_delete", {S("c.txt")});
    EXPECT_FALSE(fs::exists(Data("c.txt")));
    fs::create_directories(Data("folder"));
    // From here on each call is bound to fail: a folder as the victim or target, or a source that
    // is missing. None may report anything or harm the folder.
    Call("file_delete", {S("folder")});
    Call("file_delete", {S("missing.txt")});
    Call("file_copy", {S("missing.txt"), S("d.txt")});
    Call("file_copy", {S("a.txt"), S("folder")});
    Call("file_rename", {S("missing.txt"), S("e.txt")});
    EXPECT_TRUE(fs::is_directory(Data("folder")));
    EXPECT_FALSE(fs::exists(Data("d.txt")));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FileFunctionsTest, ExecuteGivesThePlainArgumentsToTheProgramInTheDataFolder) {
    WriteArgumentScript("args.sh");
    // No shell may stand between: $HOME, the backquotes and the semicolon must arrive as plain
    // text, and only blanks outside double quotes split. A doubled quote inside quotes gives one
    // quote. The last argument, 1, makes the call wait for the program, which reading out.txt
    // straight afterwards depends on.
    Call("execute",
         {S("args.sh"), S("\"two words\" $HOME ;rm -rf `id` 'q' \"say \"\"hi\"\"\" |&>x"), N(1)});
    EXPECT_TRUE(TakeMessages().empty());
    // The script prints its folder with symbolic links resolved, so the expected path is made
    // canonical too.
    std::string folder = fs::canonical(DataFolder).string();
    EXPECT_EQ(Read(Data("out.txt")),
              folder + "\ntwo words\n$HOME\n;rm\n-rf\n`id`\n'q'\nsay \"hi\"\n|&>x\n");
    // A shell would have taken >x as a redirection and created this file.
    EXPECT_FALSE(fs::exists(Data("x")));
}

TEST_F(FileFunctionsTest, ExecuteFindsAProgramWhoseTextCarriesArguments) {
    WriteArgumentScript("args.sh");
    // Here the argument sits in the program's own text, after a blank, and the second text is
    // empty; the script still has to receive "first".
    Call("execute", {S("args.sh first"), S(""), N(1)});
    EXPECT_EQ(Read(Data("out.txt")), fs::canonical(DataFolder).string() + "\nfirst\n");
    Call("execute", {S("nothere"), S("a"), N(1)});
    // This file exists but has no execute permission, so it covers a failed start as opposed to
    // the missing program before it.
    Write(Data("plain.txt"), "not a program");
    Call("execute", {S("plain.txt"), S(""), N(1)});
    Call("shellexecute", {S("missing.doc"), S("")});
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Cannot execute nothere.", "Cannot execute plain.txt.",
                                        "Cannot execute missing.doc."}));
    // A failed start must not leave an entry among the processes still to be reaped.
    EXPECT_EQ(PendingProcessCount(), 0);
}

// A game started by a relative path has a relative data folder; its programs and documents
// are still found after the new process has changed into that folder.
TEST_F(FileFunctionsTest, ProgramsAndDocumentsOfARelativeDataFolderAreFound) {
    // The current folder belongs to the whole process, so it is kept here and put back before the
    // test ends.
    const fs::path before = fs::current_path();
    fs::current_path(Root());
    DataFolder = "Game_data/";
    WriteArgumentScript("args.sh");
    Call("execute", {S("args.sh"), S("one"), N(1)});
    EXPECT_EQ(Read(Data("out.txt")), fs::canonical(Data("")).string() + "\none\n");

    // The desktop's opener, a stand-in that writes its folder and its argument.
    const fs::path bin = Root() / "bin";
    fs::create_directories(bin);
    const std::string opened = (Root() / "opened.txt").string();
    Write((bin / "xdg-open").string(),
          "#!/bin/sh\npwd > " + opened + "\nprintf '%s\\n' \"$@\" >> " + opened + "\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    Write(Data("notes.doc"), "");
    Call("shellexecute", {S("notes.doc"), S("ignored")});
    ::setenv("PATH", path.c_str(), 1);
    // shellexecute returns without waiting, so the test polls every 10 milliseconds until the
    // opener has been reaped; only then is its output complete.
    while (PendingProcessCount() > 0) {
        ::usleep(10000);
        ReapProcesses();
    }
    fs::current_path(before);
    EXPECT_TRUE(TakeMessages().empty());
    const std::string folder = fs::canonical(Root() / "Game_data").string();
    EXPECT_EQ(Read(opened), folder + "\n" + folder + "/notes.doc\n")
        << "the document by its absolute path, alone";
}

// Needs no game folder, as only the splitting of text is tested. Backslashes are special just
// before a quote: two and a quote give one backslash and open the quoted part, one and a quote
// give a plain quote, and a\b stays as it is. An empty pair of quotes is an empty argument, and an
// unclosed quote runs to the end.
TEST(CommandLineTest, SplitsAsWindowsProgramsSplitTheirCommandLine) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  a\tb  c ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" a", {"", "a"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\b", {"a\\b"}},
        {"$x;y|z `w`", {"$x;y|z", "`w`"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST_F(FileFunctionsTest, AReadOnlyDataFolderWritesToItsFallbackFolderAndReadsItFirst) {
    // The shipped file has to be written before the folder loses its write permission.
    Write(Data("shipped.txt"), "0 1\r\n");
    MakeDataFolderReadOnly();
    Call("file_open_write", {S("notes.txt")});
    Call("file_write", {S("mine")});
    Call("file_close");
    EXPECT_FALSE(fs::exists(Data("notes.txt")));
    EXPECT_EQ(Call("file_exists", {S("notes.txt")}).real, 1);
    Call("file_open_read", {S("notes.txt")});
    EXPECT_EQ(Call("file_read").str, "mine");

    // Source and target lie in different folders here: the shipped file is read from the install
    // and the copy goes to the fallback folder.
    Call("file_copy", {S("shipped.txt"), S("copy.txt")});
    Call("file_open_read", {S("copy.txt")});
    EXPECT_EQ(Call("file_read").real, 1);
    Call("file_open_write", {S("shipped.txt")});
    Call("file_write", {N(2)});
    // Opening for reading closes the file being written, so no file_close is needed in between.
    Call("file_open_read", {S("shipped.txt")});
    EXPECT_EQ(Call("file_read").real, 2) << "the fallback copy hides the shipped file";
    Call("file_close");
    EXPECT_EQ(Read(Data("shipped.txt")), "0 1\r\n");

    Call("file_delete", {S("shipped.txt")});
    Call("file_open_read", {S("shipped.txt")});
    EXPECT_EQ(Call("file_read").real, 1) << "deleting the copy shows the shipped file again";
    // The fallback copy is already gone, so this delete and the rename after it meet only the
    // shipped file. Both must leave it alone and report nothing.
    Call("file_delete", {S("shipped.txt")});
    Call("file_rename", {S("shipped.txt"), S("moved.txt")});
    EXPECT_TRUE(fs::exists(Data("shipped.txt"))) << "the install itself is never changed";
    // notes.txt exists only in the fallback folder, so it can be renamed there and its old name
    // disappears.
    Call("file_rename", {S("notes.txt"), S("renamed.txt")});
    EXPECT_EQ(Call("file_exists", {S("renamed.txt")}).real, 1);
    EXPECT_EQ(Call("file_exists", {S("notes.txt")}).real, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
