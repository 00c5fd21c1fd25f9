// Text out of the machine: the transcript of x07-headless and the screen's text.

#include "firmware_text.h"
#include "machine_run.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(text.substr(0, 15), "OPEN X-07 v1.0\n");
    EXPECT_TRUE(text.ends_with("\u2592hlp\u2592tim\u2592cls\u2592drw\u2592bep\n")) << text;

    // To standard output; a run that ends by a text not seen keeps what it showed.
    r = run_headless({"--type", "CLS\rTIME\r", "--transcript", "-"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.output.starts_with("OPEN X-07 v1.0\n> TIME\n")) << r.output;
    const std::string missing = scratch_dir() + "never.txt";
    r = run_headless(
        {"--until-text", "NEVER", "--timeout", "30", "--transcript", missing, "--frames", "0"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(std::ifstream(missing).good());
}
