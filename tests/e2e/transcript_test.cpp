// Text out of the machine: the transcript of x07-headless and the screen's text.

#include "firmware_text.h"
#include "machine_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>

TEST(TRANSCRIPT_RUN, HoldsEveryPrintedLineInOrder) {
    const std::string transcript = scratch_dir() + "transcript.txt";
    HEADLESS_RUN r = run_headless(
        {"--type", print_numbers_typing(200), "--frames", "10", "--transcript", transcript});
    ASSERT_EQ(r.status, 0) << r.errors;
    std::ifstream in(transcript, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(printed_numbers(text), expected) << text;
    // It starts with what the machine showed first and ends with the screen at the end.
    EXPECT_EQ(text.substr(0, 20), "OPEN X-07 BASIC 1.0\n");
    EXPECT_TRUE(text.ends_with("\u2592run\u2592lst\u2592cnt\u2592prt\u2592cls\n")) << text;

    // To standard output; a run that ends by a text not seen keeps what it showed.
    r = run_headless({"--type", "CLS\rTIME\r", "--transcript", "-"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.output.starts_with("OPEN X-07 BASIC 1.0\n> TIME\n")) << r.output;
    const std::string missing = scratch_dir() + "never.txt";
    r = run_headless(
        {"--until-text", "NEVER", "--timeout", "30", "--transcript", missing, "--frames", "0"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(std::ifstream(missing).good());
}

// A program of 80 lines and over 2,000 characters typed into the BASIC and listed back: every
// character is on the machine (the listing's lines wrap at the screen's 20 columns).
TEST(TRANSCRIPT_RUN, AProgramTypedIntoTheBasicListsBackWhole) {
    std::vector<std::string> program;
    std::string text;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    for (int n = 0; n < 80; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        program.push_back(std::to_string(10 * (n + 1)) + " PRINT \"" + letters.substr(n % 40, 12) +
                          number + "\"");
        text += program.back() + "\n";
    }
    ASSERT_GE(text.size(), 2000u);
    const std::string file = scratch_dir() + "program.bas", transcript = scratch_dir() + "t.txt";
    std::ofstream(file, std::ios::binary) << text;
    HEADLESS_RUN r = run_headless(
        {"--type-file", file, "--type", "LIST\r", "--frames", "600", "--transcript", transcript});
    ASSERT_EQ(r.status, 0) << r.errors;
    std::ifstream in(transcript, std::ios::binary);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    const auto list = std::find(rows.rbegin(), rows.rend(), "> LIST");
    ASSERT_NE(list, rows.rend());
    std::size_t at = static_cast<std::size_t>(rows.rend() - list);
    for (const std::string& line : program) {
        std::string listed;
        for (std::size_t n = 0; n < (line.size() + 19) / 20 && at < rows.size(); ++n, ++at)
            listed += rows[at] + std::string(20 - std::min<std::size_t>(20, rows[at].size()), ' ');
        listed.erase(listed.find_last_not_of(' ') + 1);
        EXPECT_EQ(listed, line);
    }
}
