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
    // The line under "LOADING" after LOAD of a tape holding these bytes.
    std::string load_answer(const std::string& tape_bytes, int frames) {
        const std::string tape = scratch_dir() + "cut.cas";
        std::ofstream(tape, std::ios::binary) << tape_bytes;
        HEADLESS_RUN run = run_headless({"--play-tape", tape, "--type", "CLS\rLOAD\r", "--frames",
                                         std::to_string(frames), "--print-text"});
        EXPECT_EQ(run.status, 0) << run.errors;
        SCREEN screen;
        EXPECT_TRUE(split_print_text(run.output, screen)) << run.output;
        for (int i = 0; i + 1 < text_lines; ++i)
            if (screen[i] == line("LOADING")) return screen[i + 1];
        ADD_FAILURE() << "no LOADING line\n" << describe(screen);
        return "";
    }
};

// A saved text cut at every length: inside the mark LOAD goes on looking for it (until break);
// after the mark it stops with an error; only the whole tape loads.
TEST_F(BadTape, TapeCutAnywhereInsideALoad) {
    const std::string saved = std::string("X07T") + "ab\rcd\r" + '\x1A';
    for (std::size_t cut = 0; cut <= saved.size(); ++cut) {
        std::string expected = cut < 4              ? line("")
                               : cut < saved.size() ? line("?TAPE ERROR")
                                                    : line("LOADED 6 BYTES");
        EXPECT_EQ(load_answer(saved.substr(0, cut), 30), expected) << "cut at " << cut;
    }
}

// The mark crosses the end of the file's first 32768-byte block: the text loads whole with the
// second block, and the same tape cut at the block's end or in the text is handled as above.
TEST_F(BadTape, LoadAcrossTheFirstBlock) {
    const std::string saved = std::string(32766, 'X') + "X07T" + "ab\rcd\r" + '\x1A';
    const std::pair<std::size_t, std::string> cuts[] = {
        {saved.size(), "LOADED 6 BYTES"}, {32768, ""}, {32772, "?TAPE ERROR"}};
    for (const auto& [cut, answer] : cuts) {
        // Each byte comes 2 ms after its request: 32777 bytes take more than 3930 frames.
        EXPECT_EQ(load_answer(saved.substr(0, cut), 5000), line(answer)) << "cut at " << cut;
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
    HEADLESS_RUN run =
        run_headless({"--type", "TEXT\rhello\r\rSAVE\r", "--frames", "600", "--rec-tape", tape});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("the tape recording " + tape + " could not be written"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(read_text_file(tape), "old tape");
}

} // namespace
