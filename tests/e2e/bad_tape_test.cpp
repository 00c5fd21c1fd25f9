// Tapes that end inside a LOAD and a disk that fills during a SAVE, with the open firmware on
// the whole machine: a clear message on the display or from the program, never a crash.

#include "device/small_disk.h"
#include "machine_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string line(const std::string& text) {
    return text + std::string(20 - text.size(), ' ');
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BadTape : public testing::Test {
  protected:
    // A program saved by the BASIC: 10 PRINT 1 as its bytes, named AB.
    std::string saved_program() {
        const std::string tape = scratch_dir() + "saved.cas";
        HEADLESS_RUN run = run_headless(
            {"--type", "10 PRINT 1\rSAVE \"AB\"\r", "--frames", "30", "--rec-tape", tape});
        EXPECT_EQ(run.status, 0) << run.errors;
        return read_text_file(tape);
    }
    // The screen after LOAD "AB" of a tape holding these bytes and RUN.
    SCREEN load_answer(const std::string& tape_bytes, int frames) {
        const std::string tape = scratch_dir() + "cut.cas";
        std::ofstream(tape, std::ios::binary) << tape_bytes;
        HEADLESS_RUN run =
            run_headless({"--play-tape", tape, "--type",
                          "CLS:LOAD \"AB\"\r{WAIT " + std::to_string(frames) + "}RUN\r", "--frames",
                          "10", "--print-text"});
        EXPECT_EQ(run.status, 0) << run.errors;
        SCREEN screen;
        EXPECT_TRUE(split_print_text(run.output, screen)) << run.output;
        return screen;
    }
    // Whether the tape loaded (RUN printed 1) or LOAD told that it failed.
    void expect_loaded(const SCREEN& screen, bool loaded, std::size_t cut) {
        bool printed = false, failed = false;
        for (const std::string& text : screen) {
            printed = printed || text == line(" 1");
            failed = failed || text == line("Tape read error");
        }
        EXPECT_EQ(printed, loaded) << "cut at " << cut << "\n" << describe(screen);
        EXPECT_EQ(failed, !loaded) << "cut at " << cut << "\n" << describe(screen);
    }
};

// A saved program cut at every length: LOAD reads on until the recording has ended (2000 bytes
// of 0, what a tape gives after its end) or its bytes do not add up, and says so; only the whole
// tape loads.
TEST_F(BadTape, TapeCutAnywhereInsideALoad) {
    const std::string saved = saved_program();
    ASSERT_GT(saved.size(), 20u);
    for (std::size_t cut = 0; cut <= saved.size(); ++cut)
        expect_loaded(load_answer(saved.substr(0, cut), 400), cut == saved.size(), cut);
}

// The mark crosses the end of the file's first 32768-byte block: the program loads whole with
// the second block, and the same tape cut at the block's end or in the program fails as above.
TEST_F(BadTape, LoadAcrossTheFirstBlock) {
    const std::string file = saved_program();
    const std::string saved = std::string(32768 - 9, 'Z') + file;
    for (std::size_t cut : {saved.size(), std::size_t(32768), saved.size() - 3}) {
        // Each byte comes 2 ms after its request: 32768 bytes take more than 3930 frames.
        expect_loaded(load_answer(saved.substr(0, cut), 4400), cut == saved.size(), cut);
    }
}

// A SAVE onto a full disk: the run stops right after it with the reason, and no half-written
// file is left in place of the user's tape.
TEST_F(BadTape, SaveOntoAFullDiskIsReportedAndKeepsTheUsersTape) {
    SMALL_DISK disk(scratch_dir() + "disk", 16);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string tape = disk.prefix() + "kept.cas";
    std::ofstream(tape, std::ios::binary) << "old tape";
    disk.fill();
    HEADLESS_RUN run = run_headless(
        {"--type", "10 PRINT 1\rSAVE \"AB\"\r", "--frames", "600", "--rec-tape", tape});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("the tape recording " + tape + " could not be written"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(read_text_file(tape), "old tape");
}

} // namespace
