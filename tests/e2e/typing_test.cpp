// x07-headless as a test tool for the open firmware (OPEN X-07 BASIC): keys typed by escape, a
// typed file, and waiting for a text on the screen.

#include "machine_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string line(const std::string& text) {
    return text + std::string(20 - text.size(), ' ');
}

const std::string key_labels = "\u2592run\u2592lst\u2592cnt\u2592prt\u2592cls";

// The screen at the end of a run, with its status.
struct SCREEN_RUN {
    HEADLESS_RUN run;
    SCREEN screen;
};

SCREEN_RUN screen_after(std::vector<std::string> arguments) {
    arguments.push_back("--print-text");
    SCREEN_RUN r{run_headless(arguments), {}};
    split_print_text(r.run.output, r.screen);
    return r;
}

} // namespace

TEST(TYPING, EachEscapeReachesTheMachineAsItsKey) {
    struct CASE {
        const char* typed;
        int line; // the line to look at
        std::string text;
    };
    const CASE cases[] = {
        // Function keys type their slots' texts: the BASIC's commands.
        {"CLS\r{F1}", 0, line("> RUN")},
        {"CLS\r{F2}", 0, line("> LIST")},
        {"CLS\r{F3}", 1, line("Can't continue")},
        {"{F4}", 2, line("> PRINT ")},
        {"{F5}", 0, line("> ")},
        {"{F6}", 2, line("> INPUT ")},
        {"CLS\r{SHIFT+F1}", 0, line("> TIME")},
        {"CLS\r{SHIFT+F2}", 0, line("> NEW")},
        {"{SHIFT+F3}", 2, line("> SAVE\"")},
        {"{SHIFT+F4}", 2, line("> LOAD\"")},
        {"{SHIFT+F5}", 2, line("> GOTO ")},
        // Cursor and editing keys.
        {"ABX{DEL}C{LEFT}Z", 2, line("> ABZC")},
        {"ABC{LEFT}{LEFT}{RIGHT}X", 2, line("> ABXC")},
        {"BC{HOME}A", 2, line("> ABC")},
        {"ABC{DOWN}D", 2, line("> D")},
        {"CLS\rABC\r{UP}", 2, line("> ABC")},
        {"{{}{{", 2, line("> {}{")},
        // Break abandons the line.
        {"CLS\rABC{BREAK}", 1, line("> ")},
        // Kana and graphic modes are states: their letters are characters the BASIC does not
        // take into a line, until the mode is left again.
        {"{KANA}A{KANA}B", 2, line("> B")},
        {"{GRAPH}A{GRAPH}B", 2, line("> B")},
        {"{SHIFT+KANA}A{KANA}B", 2, line("> B")},
    };
    // Typed once the BASIC is at its prompt: it gives the keys their texts as it starts.
    for (const CASE& c : cases) {
        SCREEN_RUN r = screen_after({"--until-text", "> ", "--type", c.typed, "--frames", "20"});
        ASSERT_EQ(r.run.status, 0) << c.typed << ": " << r.run.errors;
        EXPECT_EQ(r.screen[c.line], c.text) << c.typed << "\n" << describe(r.screen);
    }
}

// The keys that type no text, read by a program: each reaches the machine as its code.
TEST(TYPING, EachKeyWithoutTextReachesAProgramAsItsCode) {
    struct CASE {
        const char* typed;
        int code;
    };
    const CASE cases[] = {{"{INS}", 18},    {"{DEL}", 22},    {"{HOME}", 11}, {"{SHIFT+HOME}", 12},
                          {"{LEFT}", 29},   {"{RIGHT}", 28},  {"{UP}", 30},   {"{DOWN}", 31},
                          {"{KANA}A", 193}, {"{GRAPH}A", 136}};
    for (const CASE& c : cases) {
        SCREEN_RUN r = screen_after({"--type",
                                     "CLS\r10 A$=INKEY$:IF A$=\"\" THEN 10\r20 PRINT ASC(A$)\r"
                                     "RUN\r{WAIT 10}" +
                                         std::string(c.typed),
                                     "--frames", "20"});
        ASSERT_EQ(r.run.status, 0) << c.typed << ": " << r.run.errors;
        std::string printed = " "; // a number printed has a space before it
        printed += std::to_string(c.code);
        EXPECT_EQ(r.screen[1], line(printed)) << c.typed << "\n" << describe(r.screen);
    }
}

TEST(TYPING, AFileIsTypedLineByLineIntoTheProgramAndListsBack) {
    // Lines ended by CR LF and by LF, and an empty one.
    std::string path = scratch_dir() + "listing.txt";
    std::ofstream(path, std::ios::binary) << "10 PRINT \"HI\"\r\n20 GOTO 10\n\n";
    SCREEN_RUN r = screen_after({"--type-file", path, "--type", "CLS\rLIST\r", "--frames", "10"});
    ASSERT_EQ(r.run.status, 0) << r.run.errors;
    SCREEN expected = {line("10 PRINT \"HI\""), line("20 GOTO 10"), line("> "), key_labels};
    EXPECT_EQ(r.screen, expected) << describe(r.screen);
}

TEST(TYPING, UntilTextWaitsForTheScreenThenTypesWhatFollows) {
    // The prompt shows after the start-up; without the wait no frame would run.
    SCREEN_RUN r = screen_after({"--until-text", "> ", "--frames", "0"});
    ASSERT_EQ(r.run.status, 0) << r.run.errors;
    EXPECT_EQ(r.screen[2], line("> ")) << describe(r.screen);

    // The typing after a text is typed whole before the --frames count.
    r = screen_after({"--until-text", "> ", "--type", "CLS\nPRINT \"HELLO\"\n", "--frames", "10"});
    ASSERT_EQ(r.run.status, 0) << r.run.errors;
    SCREEN printed = {line("> PRINT \"HELLO\""), line("HELLO"), line("> "), key_labels};
    EXPECT_EQ(r.screen, printed) << describe(r.screen);

    // A chain: each typing starts once the text before it is on the screen.
    r = screen_after({"--clock", "2030-01-02 03:04:05", "--until-text", "BASIC 1.0", "--type",
                      "CLS\r10 INPUT \"NAME\";N$:PRINT \"HI \";N$\rRUN\r", "--until-text", "NAME? ",
                      "--type", "X07\r", "--until-text", "HI X07", "--type", "CLS\rTIME\r",
                      "--until-text", "2030-01-02", "--frames", "0"});
    ASSERT_EQ(r.run.status, 0) << r.run.errors;
    EXPECT_EQ(r.screen[0], line("> TIME")) << describe(r.screen);
    EXPECT_EQ(r.screen[1].substr(0, 11), "2030-01-02 ") << describe(r.screen);

    // Typing after a text is not typed before it: the program never runs.
    std::string text = scratch_dir() + "never.txt";
    HEADLESS_RUN missing = run_headless({"--until-text", "NEVER", "--type", "?\"NEVER\"\r",
                                         "--timeout", "120", "--print-text", text});
    EXPECT_EQ(missing.status, 3);
    const std::string told = "x07-headless: 'NEVER' did not appear within 120 frames "
                             "(--timeout); the screen reads:\n  |" +
                             line("OPEN X-07 BASIC 1.0") + "|\n  |";
    EXPECT_EQ(missing.errors.substr(0, told.size()), told) << missing.errors;
    const std::string end = "|\n  |" + line("> ") + "|\n  |" + key_labels + "|\n";
    ASSERT_GE(missing.errors.size(), end.size()) << missing.errors;
    EXPECT_EQ(missing.errors.substr(missing.errors.size() - end.size()), end) << missing.errors;
    // The run came to its end: its outputs show the screen it ended on.
    std::ifstream written(text);
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first, line("OPEN X-07 BASIC 1.0"));
}

TEST(TYPING, TheBlinkingCursorDoesNotChangeTheText) {
    // The cursor shows for 32 frames and hides for 32: runs ending in either phase show other
    // dots but read alike.
    const std::string clock = "2030-01-02 03:04:05", dots = scratch_dir() + "dots.txt";
    std::set<std::string> pictures;
    SCREEN first;
    for (const char* frames : {"10", "26", "42", "58"}) {
        SCREEN_RUN r = screen_after(
            {"--clock", clock, "--type", "AB", "--frames", frames, "--print-screen", dots});
        ASSERT_EQ(r.run.status, 0) << r.run.errors;
        if (pictures.empty()) first = r.screen;
        EXPECT_EQ(r.screen, first) << frames << "\n" << describe(r.screen);
        std::ifstream in(dots);
        pictures.insert({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    EXPECT_EQ(pictures.size(), 2u);
    EXPECT_EQ(first[2], line("> AB"));
}
