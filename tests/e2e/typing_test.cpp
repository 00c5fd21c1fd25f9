// x07-headless as a test tool for the open firmware: keys typed by escape, a typed file, and
// waiting for a text on the screen.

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

const std::string key_labels = "\u2592hlp\u2592tim\u2592cls\u2592drw\u2592bep";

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
        // Function keys type their slots' texts: the firmware's commands.
        {"{F1}", 0, line("TIME CLS DRAW FONT")},
        {"CLS\r{F2}", 0, line("> TIME")},
        {"ABC\r{F3}", 0, line("> ")},
        {"{F4}", 3, key_labels},
        {"{F5}", 2, line("> BEEP ")},
        {"CLS\r{F6}", 1, "USER CHAR: \u2592\u2592\u2592      "},
        {"{SHIFT+F1}", 2, line(": ")},
        {"CLS\r{SHIFT+F2}", 0, line("> LIST")},
        {"CLS\r{SHIFT+F3}", 1, line("?NO TEXT")},
        {"CLS\r{SHIFT+F4}", 1, line("LOADING")},
        {"{SHIFT+F5}", 1, line("> BEEP 440")},
        // Cursor and editing keys.
        {"ABX{DEL}C{LEFT}Z", 2, line("> ABZC")},
        {"ABC{LEFT}{LEFT}{RIGHT}X", 2, line("> ABXC")},
        {"BC{HOME}A", 2, line("> ABC")},
        {"ABC{DOWN}D", 2, line("> D")},
        {"CLS\rABC\r{UP}", 2, line("> ABC")},
        {"{{}{{", 2, line("> {}{")},
        // Break cancels the line.
        {"CLS\rABC{BREAK}", 1, line("BREAK")},
        // Insert is a key (it ends the help page); kana and graphic modes are states: their
        // letters are characters the firmware does not show, until the mode is left again.
        {"HELP\r{INS}", 0, line("> ")},
        {"{KANA}A{KANA}B", 2, line("> B")},
        {"{GRAPH}A{GRAPH}B", 2, line("> B")},
        {"{SHIFT+KANA}A{KANA}B", 2, line("> B")},
    };
    for (const CASE& c : cases) {
        SCREEN_RUN r = screen_after({"--type", c.typed, "--frames", "20"});
        ASSERT_EQ(r.run.status, 0) << c.typed << ": " << r.run.errors;
        EXPECT_EQ(r.screen[c.line], c.text) << c.typed << "\n" << describe(r.screen);
    }
}

TEST(TYPING, AFileIsTypedLineByLineIntoTextAndListsBack) {
    // Lines ended by CR LF and by LF; the empty line ends the text.
    std::string path = scratch_dir() + "listing.txt";
    std::ofstream(path, std::ios::binary) << "10 PRINT \"HI\"\r\n20 GOTO 10\n\n";
    SCREEN_RUN r = screen_after(
        {"--type", "TEXT\r", "--type-file", path, "--type", "CLS\rLIST\r", "--frames", "10"});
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
    r = screen_after({"--until-text", "> ", "--type", "TEXT\nHELLO\n\nLIST\n", "--frames", "10"});
    ASSERT_EQ(r.run.status, 0) << r.run.errors;
    SCREEN listed = {line("> LIST"), line("HELLO"), line("> "), key_labels};
    EXPECT_EQ(r.screen, listed) << describe(r.screen);

    // A chain: each typing starts once the text before it is on the screen.
    r = screen_after({"--clock", "2030-01-02 03:04:05", "--until-text", "v1.0", "--type", "HELP\r",
                      "--until-text", "TEXT LIST", "--type", "X", "--until-text", "> ", "--type",
                      "CLS\rTIME\r", "--until-text", "2030-01-02", "--frames", "0"});
    ASSERT_EQ(r.run.status, 0) << r.run.errors;
    EXPECT_EQ(r.screen[0], line("> TIME")) << describe(r.screen);
    EXPECT_EQ(r.screen[1].substr(0, 11), "2030-01-02 ") << describe(r.screen);

    // Typing after a text is not typed before it: the help page never comes.
    std::string text = scratch_dir() + "never.txt";
    HEADLESS_RUN missing =
        run_headless({"--clock", "2030-01-02 03:04:05", "--until-text", "TEXT LIST", "--type",
                      "HELP\r", "--timeout", "120", "--print-text", text});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.errors, "x07-headless: 'TEXT LIST' did not appear within 120 frames "
                              "(--timeout); the screen reads:\n  |" +
                                  line("OPEN X-07 v1.0") + "|\n  |" + line("2030-01-02 03:04:05") +
                                  "|\n  |" + line("> ") + "|\n  |" + key_labels + "|\n");
    // The run came to its end: its outputs show the screen it ended on.
    std::ifstream written(text);
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first, line("OPEN X-07 v1.0"));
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
