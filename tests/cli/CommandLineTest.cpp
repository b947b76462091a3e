/*
 * Checks the two text parsers behind a scripted run: one turns an argument list into options plus
 * the game's own arguments, the other turns script text into a list of step-stamped events. Both
 * return false and fill an error string on bad input. The tests feed literal input and compare the
 * filled structures, so they need no display.
 */
#include <gtest/gtest.h>

#include "startup/CommandLine.h"
#include "startup/InputScript.h"

TEST(CommandLine, OptionsOnlyAtTheFront) {
    TCommandLine cl;
    std::string error;
    // Option parsing ends at the first plain word, "My", so the later "--seed 3" goes to the game
    // and seed stays unset.
    ASSERT_TRUE(ParseCommandLine({"--headless", "--steps", "10", "My", "Game.vlk", "--seed", "3"},
                                 cl, error));
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.steps, 10);
    EXPECT_FALSE(cl.seed.has_value());
    EXPECT_EQ(cl.game_args, (std::vector<std::string>{"My", "Game.vlk", "--seed", "3"}));

    // "--" ends the options and is itself dropped, letting a game name start with dashes. The
    // reused cl must lose its earlier game_args.
    ASSERT_TRUE(ParseCommandLine({"--seed", "-7", "--", "--odd name.vlk"}, cl, error));
    EXPECT_EQ(*cl.seed, -7);
    EXPECT_EQ(cl.game_args, (std::vector<std::string>{"--odd name.vlk"}));
}

TEST(CommandLine, UsageErrors) {
    const std::vector<std::vector<std::string>> bad = {{"--steps"},      {"--steps", "0"},
                                                       {"--steps", "x"}, {"--seed", "1.5"},
                                                       {"--frobnicate"}, {"--input"}};
    for (const auto& args : bad) {
        TCommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, cl, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(InputScript, ParsesEveryEvent) {
    std::vector<TScriptEvent> events;
    std::string error;
    const char* text = "\xEF\xBB\xBF; a comment after a byte-order mark\n"
                       "\n"
                       "1 key_down 37\n"
                       "2 chars hello world\r\n"
                       "  3 mouse_move 10 -4\n"
                       "3 mouse_down 2\n"
                       "4 joystick 0 65535 5\n"
                       "5 answer text  my name\n"
                       "5 answer no\n"
                       "6 close\n";
    ASSERT_TRUE(ParseInputScript(text, "s.txt", events, error)) << error;
    // Ten lines give eight events, since the comment and the blank line yield none.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, ScriptEventKind::KeyDown);
    EXPECT_EQ(events[0].args[0], 37);
    EXPECT_EQ(events[1].text, "hello world");
    EXPECT_EQ(events[2].args[1], -4);
    EXPECT_EQ(events[4].args[1], 65535);
    EXPECT_EQ(events[4].args[2], 5);
    EXPECT_EQ(events[5].word, "text");
    // Just one space separates the word from its text; the second belongs to the answer.
    EXPECT_EQ(events[5].text, " my name");
    EXPECT_EQ(events[6].word, "no");
    EXPECT_EQ(events[7].step, 6);
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"1 key_down\n", "s.txt:1:"},     {"\n\nx key 1\n", "s.txt:3:"},
        {"0 key 1\n", "s.txt:1:"},        {"1 jump\n", "s.txt:1:"},
        {"1 mouse_down 4\n", "s.txt:1:"}, {"1 joystick 1 70000 0\n", "s.txt:1:"},
        {"1 answer maybe\n", "s.txt:1:"}, {"1 key 37 38\n", "s.txt:1:"},
        {"1 chars\n", "s.txt:1:"},
    };
    for (const Case& c : cases) {
        std::vector<TScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "s.txt", events, error)) << c.text;
        // Searching backwards from position 0 can match only there, making this a prefix test.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}
