// The sample programs of samples/ on OPEN X-07 BASIC, typed in as the page types them (the
// program, then RUN) and answered as a user would: each leaves its own screen and no error.

#include "machine_run.h"

#include "common/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string sample_text(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file_bytes(std::string(X07_SAMPLES_DIR) + "/" + name + ".BAS", 65536, bytes))
        << name;
    return std::string(bytes.begin(), bytes.end());
}

// Types the sample, RUN and then `answer`, and runs a little longer; the run's --print-text
// and --print-screen outputs.
struct SAMPLE_RUN {
    SCREEN text;
    DOTS dots;
};

SAMPLE_RUN run_sample(const std::string& name, const std::string& answer) {
    const std::string folder = scratch_dir();
    const std::string typed = folder + "/typed.txt";
    const std::string text = sample_text(name) + "RUN\r" + answer;
    FILEIO file;
    EXPECT_TRUE(file.open(typed, FILEIO::write_binary));
    file.write(text.data(), 1, text.size());
    file.close();
    const std::string screen = folder + "/screen.txt";
    HEADLESS_RUN run = run_headless({"--clock", "2027-01-04 12:00:00", "--type-file", typed,
                                     "--frames", "900", "--print-text", "--print-screen", screen});
    SAMPLE_RUN result;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(split_print_text(run.output, result.text)) << run.output;
    std::vector<uint8_t> dots;
    EXPECT_TRUE(read_file_bytes(screen, 1 << 16, dots));
    EXPECT_TRUE(parse_print_screen(std::string(dots.begin(), dots.end()), result.dots));
    std::filesystem::remove_all(folder);
    return result;
}

std::string line(const std::string& text) {
    return text + std::string(20 - text.size(), ' ');
}

TEST(SAMPLES, EachPrintsWhatItIsFor) {
    struct CASE {
        const char* name;
        const char* answer;
        std::vector<std::string> lines; // the first text lines after the run
    };
    const std::vector<CASE> cases = {
        {"HELLO", "ADA\r", {"YOUR NAME? ADA", "HELLO, ADA!", "> "}},
        {"TUNE", "", {" 262  294  330  349", " 392  440  494  523", "> "}},
        {"PRIMES", "", {"  191  193  197  199", "", "> "}},
        {"CLOCK", "", {"     2027/01/04"}},
    };
    for (const CASE& c : cases) {
        const SAMPLE_RUN run = run_sample(c.name, c.answer);
        for (std::size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(run.text[i], line(c.lines[i])) << c.name << "\n" << describe(run.text);
    }
}

// DRAW: the dotted line, the line and the circle of the old command firmware's DRAW, until a
// key is pressed; then the prompt again.
TEST(SAMPLES, DrawDrawsItsPictureUntilAKey) {
    const SAMPLE_RUN drawn = run_sample("DRAW", "");
    for (int x = 0; x < dot_columns; x++)
        EXPECT_EQ(drawn.dots.lit[23][x], x % 4 == 0) << "the dotted line at " << x;
    EXPECT_TRUE(drawn.dots.lit[2][2]) << "the line's start";
    EXPECT_TRUE(drawn.dots.lit[20][60]) << "the line's end";
    EXPECT_TRUE(drawn.dots.lit[1][90]) << "the circle's top";
    EXPECT_TRUE(drawn.dots.lit[21][90]) << "the circle's bottom";
    EXPECT_FALSE(drawn.dots.lit[11][90]) << "the circle's centre";
    const SAMPLE_RUN left = run_sample("DRAW", "X");
    EXPECT_EQ(left.text[0], line("> ")) << describe(left.text);
}

// FONT: character 128 becomes the face of the old command firmware's FONT, shown three times.
TEST(SAMPLES, FontDefinesAFaceOfItsOwn) {
    const SAMPLE_RUN run = run_sample("FONT", "");
    int row = -1;
    for (int i = 0; i < 3; i++)
        if (run.text[i].rfind("USER CHAR: ", 0) == 0) row = i;
    ASSERT_GE(row, 0) << describe(run.text);
    const std::array<uint8_t, 8> face = {0x78, 0x84, 0xCC, 0x84, 0xB4, 0x84, 0x78, 0x00};
    for (int column = 11; column < 14; column++) {
        const std::array<uint8_t, 8> cell = run.dots.cell(column, row);
        for (int r = 0; r < 8; r++)
            EXPECT_EQ(cell[r], face[r] & 0xFC) << "column " << column << ", row " << r;
    }
}

} // namespace
