// The open firmware on the whole machine: what the user sees, hears and gets on tape.

#include "machine_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Windows virtual-key codes, the numbers by which LIVE_MACHINE is told of key presses.
constexpr int vk_return = 0x0D;
constexpr int vk_pause = 0x13;
constexpr int vk_shift = 0x10;
constexpr int vk_left = 0x25;
constexpr int vk_up = 0x26;
constexpr int vk_delete = 0x2E;
constexpr int vk_f4 = 0x73;
constexpr int vk_f5 = 0x74;

// A text line of the display: the text and blanks up to 20 columns.
std::string line(const std::string& text) {
    // The text must have at most 20 characters: the subtraction is unsigned, and a longer text
    // would ask for an enormous string and throw.
    return text + std::string(20 - text.size(), ' ');
}

// Glyph 0x83, which has no text form, before each label.
const std::string key_labels = "\u2592run\u2592lst\u2592cnt\u2592prt\u2592cls";

// A file that cannot be opened reads as empty, so callers see a missing file as a wrong size or
// content.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FIRMWARE : public testing::Test {
  protected:
    // Runs x07-headless and reads its display back as text (and as dots, when asked).
    SCREEN screen_of(std::vector<std::string> arguments, DOTS* dots_out = nullptr) {
        // The dots file is named in any case, but it is written and read only when the caller
        // passes dots_out.
        std::string dots_path = scratch_dir() + "screen.dots";
        arguments.push_back("--print-text");
        if (dots_out) arguments.insert(arguments.end(), {"--print-screen", dots_path});
        HEADLESS_RUN run = run_headless(arguments);
        // EXPECT and not ASSERT, since the fatal form can only be used in functions that return
        // void. After a failure the caller still gets a screen to compare.
        EXPECT_EQ(run.status, 0) << run.errors;
        SCREEN screen;
        EXPECT_TRUE(split_print_text(run.output, screen)) << run.output;
        if (dots_out) {
            std::ifstream in(dots_path);
            std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_TRUE(parse_print_screen(text, *dots_out)) << text;
        }
        return screen;
    }
};

TEST_F(FIRMWARE, ImagesHaveTheirSizes) {
    struct IMAGE {
        const char* name;
        std::size_t size;
    };
    for (IMAGE image : {IMAGE{"BASIC.ROM", 20480}, IMAGE{"TV.ROM", 4096}, IMAGE{"APP.ROM", 8192},
                        IMAGE{"FONT.ROM", 2048}})
        EXPECT_EQ(read_file(firmware_dir() + image.name).size(), image.size) << image.name;
}

TEST_F(FIRMWARE, StartUpScreenShowsNameRoomPromptAndKeys) {
    auto screen = screen_of({"--frames", "30"});
    EXPECT_EQ(screen[0], line("OPEN X-07 BASIC 1.0")) << describe(screen);
    // The figure changes as the BASIC grows.
    EXPECT_NE(screen[1].find(" Bytes free"), std::string::npos) << describe(screen);
    EXPECT_EQ(screen[2], line("> ")) << describe(screen);
    EXPECT_EQ(screen[3], key_labels) << describe(screen);
}

TEST_F(FIRMWARE, TypedTextAppearsAtTheCursor) {
    auto screen = screen_of({"--type", "Abc 12+3", "--frames", "10"});
    EXPECT_EQ(screen[2], line("> Abc 12+3")) << describe(screen);
    EXPECT_EQ(screen[0], line("OPEN X-07 BASIC 1.0")) << describe(screen);
}

TEST_F(FIRMWARE, AnswersAndErrorLinesScrollInOrder) {
    // CLS puts the prompt on the top line. The two commands, their two errors and the last prompt
    // make five lines for the three above the key labels, so the first two scroll away.
    auto screen = screen_of({"--type", "CLS\rONE\rTWO\r", "--frames", "20"});
    SCREEN expected = {line("> TWO"), line("Syntax error"), line("> "), key_labels};
    EXPECT_EQ(screen, expected) << describe(screen);

    screen = screen_of({"--type", "CLS\rPRINT 1\rPRINT 2\r", "--frames", "20"});
    expected = {line("> PRINT 2"), line(" 2"), line("> "), key_labels};
    EXPECT_EQ(screen, expected) << describe(screen);
}

// The machine's clock, set from the command line, read by the BASIC's TIME and DATE$, TIME$.
TEST_F(FIRMWARE, TheClockReadsAsSet) {
    struct CASE {
        const char* clock;
        const char* typed;
        const char* shown; // line 1 starts so: typing takes some seconds of emulated time
    };
    for (CASE c : {CASE{"2030-01-02 03:04:05", "CLS\rTIME\r", "2030-01-02 03:04:"},
                   CASE{"2024-03-06 14:30:05", "CLS\rTIME\r", "2024-03-06 14:30:"},
                   CASE{"2030-01-02 03:04:05", "CLS\r?DATE$;\" \";TIME$\r", "2030/01/02 03:04:"}}) {
        auto screen = screen_of({"--clock", c.clock, "--type", c.typed, "--frames", "10"});
        // 17 characters reach up to the colon before the seconds. The clocks start at second 5,
        // which leaves 55 seconds of typing before the minute would change.
        EXPECT_EQ(screen[1].substr(0, 17), c.shown) << c.typed << "\n" << describe(screen);
        EXPECT_EQ(screen[2], line("> ")) << describe(screen);
    }
}

TEST_F(FIRMWARE, BadBeepArgumentsAreRefused) {
    struct CASE {
        const char* command;
        const char* error;
    };
    for (CASE c :
         {CASE{"BEEP 2", "Overflow"}, CASE{"BEEP 70000", "Overflow"}, CASE{"BEEP -1", "Overflow"},
          CASE{"BEEP X$", "Type mismatch"}, CASE{"BEEP 9,9,9", "Syntax error"}}) {
        auto screen =
            screen_of({"--type", std::string("CLS\r") + c.command + "\r", "--frames", "10"});
        EXPECT_EQ(screen[1], line(c.error)) << c.command << "\n" << describe(screen);
    }
    auto screen = screen_of({"--type", "CLS\rBEEP 440,256\r", "--frames", "10"});
    EXPECT_EQ(screen[0], line("Illegal function cal")) << describe(screen);
}

// --- Sound ---

struct WAVE {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // the first channel
};

// Walks the chunks of a RIFF file and keeps the first channel of its 16-bit samples. It returns
// false for another format, a chunk that runs past the end, or a file without samples.
bool read_wave(const std::string& path, WAVE& wave) {
    std::vector<uint8_t> file = read_file(path);
    auto u32 = [&](size_t at) {
        // Little-endian, and each byte is widened before its shift: a top byte of 0x80 or more
        // shifted as an int would reach the sign bit.
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(file[at] | file[at + 1] << 8); };
    // The size is tested first, so the short-circuit keeps the two tags from being read out of a
    // shorter file.
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 12) != "WAVE")
        return false;
    int bits = 0;
    for (size_t at = 12; at + 8 <= file.size();) {
        std::string id(file.begin() + at, file.begin() + at + 4);
        size_t size = u32(at + 4);
        size_t body = at + 8;
        if (body + size > file.size()) return false;
        if (id == "fmt ") {
            wave.channels = u16(body + 2);
            wave.rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // The format chunk must come before the data: until it is read, bits is 0 and the data
            // is refused.
            if (bits != 16 || wave.channels < 1) return false;
            // Steps over whole frames, one sample of 2 bytes per channel, and takes the first of
            // each. An incomplete frame at the end is left out.
            for (size_t s = body; s + 2 * wave.channels <= body + size; s += 2 * wave.channels)
                wave.samples.push_back(static_cast<int16_t>(u16(s)));
        }
        // Chunks start at even offsets, so an odd size is followed by one padding byte: a body of
        // 5 bytes advances by 6.
        at = body + size + (size & 1);
    }
    return wave.rate > 0 && !wave.samples.empty();
}

// Measures the tone between the first and last samples that are not zero: its length from their
// distance, its pitch from the changes of sign.
TEST_F(FIRMWARE, BeepSoundsAtTheDivisorsPitchForItsLength) {
    struct CASE {
        int pitch;
        int length; // steps of 50 ms
    };
    for (CASE c : {CASE{440, 6}, CASE{1000, 2}, CASE{2500, 10}}) {
        std::string wav = scratch_dir() + "beep" + std::to_string(c.pitch) + ".wav";
        std::string command =
            "BEEP " + std::to_string(c.pitch) + "," + std::to_string(c.length) + "\r";
        HEADLESS_RUN run = run_headless({"--type", command, "--frames", "60", "--wav", wav});
        ASSERT_EQ(run.status, 0) << run.errors;
        WAVE wave;
        ASSERT_TRUE(read_wave(wav, wave)) << wav;

        // Starting first at the end and last at 0 makes a silent recording fail the ASSERT_LT
        // below, before any division by its length.
        size_t first = wave.samples.size(), last = 0;
        int crossings = 0;
        for (size_t i = 0; i < wave.samples.size(); i++) {
            if (wave.samples[i] == 0) continue;
            first = std::min(first, i);
            last = i;
            if (i > first && (wave.samples[i] > 0) != (wave.samples[i - 1] > 0)) crossings++;
        }
        ASSERT_LT(first, last) << "no tone for BEEP " << c.pitch;
        double seconds = double(last - first + 1) / wave.rate;
        // Rounds to the nearest whole divisor, as the pitch can only be 192000 over an integer.
        // For 440 this gives 192220 / 440 = 436, and so 440.37 Hz is expected.
        int divisor = (192000 + c.pitch / 2) / c.pitch;
        double expected_hz = 192000.0 / divisor;
        // A wave changes sign twice in each period, hence the half.
        double hz = crossings / 2.0 / seconds;
        EXPECT_NEAR(hz, expected_hz, expected_hz * 0.03) << "BEEP " << c.pitch;
        EXPECT_NEAR(seconds, c.length * 0.05, 0.02) << "BEEP " << c.pitch;
    }
}

// --- Tape ---

TEST_F(FIRMWARE, ASavedListingIsItsTextAndLoadsBack) {
    std::string tape = scratch_dir() + "text.cas";
    // Serves both as the typing and as the expected tape text, since both end each program line
    // with a carriage return.
    std::string program = "10 PRINT \"X-07!\"\r20 GOTO 10\r";
    HEADLESS_RUN save =
        run_headless({"--type", program + "SAVE \"HI\",A\r", "--frames", "30", "--rec-tape", tape});
    ASSERT_EQ(save.status, 0) << save.errors;

    // A leader, the mark, the kind and the name in 8 characters, the lines, the end.
    std::string expected = "UUUUUUUUX07AHI      " + program + "\x1A";
    EXPECT_EQ(read_file(tape), std::vector<uint8_t>(expected.begin(), expected.end()));

    // A new process starts with an empty program, so the listing can only come from the tape. CLS
    // and LIST share a line so that the command is wiped before the listing begins at the top.
    auto screen =
        screen_of({"--play-tape", tape, "--type", "LOAD \"HI\"\rCLS:LIST\r", "--frames", "30"});
    SCREEN listed = {line("10 PRINT \"X-07!\""), line("20 GOTO 10"), line("> "), key_labels};
    EXPECT_EQ(screen, listed) << describe(screen);
}

TEST_F(FIRMWARE, LoadSkipsWhatComesBeforeTheFileAndReportsACutOne) {
    std::string tape = scratch_dir() + "noise.cas";
    // The junk holds "X0" twice, the beginning of the mark "X07", so the search must recover from
    // partial matches. The temporary stream closes at the end of the statement, before the machine
    // opens the file.
    std::ofstream(tape, std::ios::binary) << "X0X0junk"
                                          << "UUUUUUUUX07AOK      10 PRINT \"ok\"\r" << '\x1A';
    auto screen =
        screen_of({"--play-tape", tape, "--type", "LOAD \"OK\"\rCLS:LIST\r", "--frames", "30"});
    EXPECT_EQ(screen[0], line("10 PRINT \"ok\"")) << describe(screen);

    // The program's bytes stop after 3 of the 100 its length promises.
    std::string cut = scratch_dir() + "cut.cas";
    // The explicit count of 5 keeps the zero byte, which would otherwise end the string. The first
    // two bytes are the length, low byte first: 0x64, 0 is 100.
    std::ofstream(cut, std::ios::binary)
        << "UUUUUUUUX07BCUT     " << std::string("\x64\0\1\2\3", 5);
    screen = screen_of({"--play-tape", cut, "--type", "CLS:LOAD \"CUT\"\r", "--frames", "300"});
    SCREEN expected = {line("Found: CUT"), line("Tape read error"), line("> "), key_labels};
    EXPECT_EQ(screen, expected) << describe(screen);
}

// --- Drawing ---

void plot(std::set<std::pair<int, int>>& dots, int x, int y) {
    // Dots outside the display are dropped, and the set keeps a dot once even where shapes
    // overlap.
    if (x >= 0 && x < dot_columns && y >= 0 && y < dot_rows) dots.insert({x, y});
}

// Bresenham's line with both ends set.
void line_dots(std::set<std::pair<int, int>>& dots, int x0, int y0, int x1, int y1) {
    // Steps along the longer axis and lets the error e decide when the other one moves. For
    // (2,2)-(60,20), dx = 58 and dy = 18, so e starts at -22: the first step gives (3,2) with e =
    // 14, and the next therefore moves y too, to (4,3).
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int x = x0, y = y0;
    if (dx > dy) {
        for (int e = 2 * dy - dx; x != x1;) {
            if (e >= 0) y += sy, e -= 2 * dx;
            x += sx, e += 2 * dy;
            plot(dots, x, y);
        }
    } else {
        for (int e = 2 * dx - dy; y != y1;) {
            if (e >= 0) x += sx, e -= 2 * dy;
            y += sy, e += 2 * dx;
            plot(dots, x, y);
        }
    }
    // The loops plot only after a step, so the starting dot is added here. When both ends are the
    // same, no loop runs and this is the single dot.
    plot(dots, x0, y0);
    plot(dots, x1, y1);
}

// The midpoint circle of the display's sub-processor.
void circle_dots(std::set<std::pair<int, int>>& dots, int cx, int cy, int r) {
    // The four dots on the axes are set apart from the loop, which moves x or y before it first
    // plots.
    plot(dots, cx, cy + r), plot(dots, cx, cy - r), plot(dots, cx + r, cy), plot(dots, cx - r, cy);
    for (int x = 0, y = r, e = 2 - 2 * r;;) {
        // The second test uses the e that the first may have changed, so one pass can move both
        // ways. With r = 10 the passes give (1,10), (2,10), (3,10), then (4,9), where both move.
        if (e > -y) y--, e += 1 - 2 * y;
        if (e <= x) x++, e += 2 * x + 1;
        // At y = 0 only the dot on the horizontal axis is left, and it is already set.
        if (y == 0) break;
        plot(dots, cx + x, cy + y), plot(dots, cx - x, cy + y);
        plot(dots, cx - x, cy - y), plot(dots, cx + x, cy - y);
    }
}

// A program that ends in a loop of its own, so that no prompt comes over its dots.
TEST_F(FIRMWARE, PsetLineAndCircleLightTheirDots) {
    DOTS dots;
    auto screen = screen_of({"--type",
                             "10 CLS:FOR X=0 TO 119 STEP 4:PSET(X,23):NEXT\r"
                             "20 LINE(2,2)-(60,20):CIRCLE(90,11),10\r30 GOTO 30\rRUN\r",
                             "--frames", "30"},
                            &dots);
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x < 120; x += 4)
        plot(expected, x, 23);
    line_dots(expected, 2, 2, 60, 20);
    circle_dots(expected, 90, 11, 10);
    std::set<std::pair<int, int>> lit;
    // Only the top 24 rows are compared: the key labels light dots in the rows below. Comparing
    // whole sets also catches dots lit where none belong.
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < dot_columns; x++)
            if (dots.lit[y][x]) lit.insert({x, y});
    EXPECT_EQ(lit, expected);
    EXPECT_EQ(screen[3], key_labels);
}

// --- Keys that are not text: the machine in this process ---

TEST_F(FIRMWARE, FunctionKeysTypeTheTextOfTheirSlots) {
    struct CASE {
        std::vector<int> keys; // pressed together, in this order
        int line;
        std::string text;
    };
    for (const CASE& c : {CASE{{vk_f4}, 2, "> PRINT "}, CASE{{vk_f5}, 0, "> "},
                          CASE{{vk_shift, vk_f5}, 2, "> GOTO "}}) {
        // A new machine for each case, so that no text is left over from the key before.
        LIVE_MACHINE machine;
        machine.run(60); // the BASIC gives the keys their texts as it starts
        // Shift comes first in its list, so it is already down when F5 goes down. The frames
        // between press and release give the firmware time to see the keys together.
        for (int key : c.keys)
            machine.key_down(key);
        machine.run(4);
        for (int key : c.keys)
            machine.key_up(key);
        machine.run(20);
        auto screen = machine.text();
        EXPECT_EQ(screen[c.line], line(c.text)) << describe(screen);
    }
}

TEST_F(FIRMWARE, EditingKeysChangeTheLine) {
    LIVE_MACHINE machine;
    machine.run(10);
    machine.type("ABX");
    // Delete takes away the X before the cursor. After C the line is ABC, the left key moves onto
    // the C, and Z is inserted there: ABZC.
    machine.press(vk_delete);
    machine.type("C");
    machine.press(vk_left);
    machine.type("Z");
    machine.press(vk_return);
    machine.run(10);
    auto screen = machine.text();
    SCREEN expected = {line("> ABZC"), line("Syntax error"), line("> "), key_labels};
    EXPECT_EQ(screen, expected) << describe(screen);

    machine.press(vk_up); // the last line comes back
    machine.run(10);
    screen = machine.text();
    EXPECT_EQ(screen[2], line("> ABZC")) << describe(screen);
}

TEST_F(FIRMWARE, BreakCancelsTheLine) {
    LIVE_MACHINE machine;
    machine.run(10);
    machine.type("CLS\rABC");
    machine.press(vk_pause);
    machine.run(10);
    auto screen = machine.text();
    // Nothing carried out: a fresh prompt under the line.
    SCREEN expected = {line("> ABC"), line("> "), line(""), key_labels};
    EXPECT_EQ(screen, expected) << describe(screen);
}

TEST_F(FIRMWARE, BreakStopsALoadThatNeverEnds) {
    std::string zeros = scratch_dir() + "zeros.cas";
    // Zero bytes hold neither leader nor mark, so the search goes on with this tape just as it
    // does without one.
    std::ofstream(zeros, std::ios::binary) << std::string(100, '\0');
    for (bool with_tape : {false, true}) {
        LIVE_MACHINE machine;
        if (with_tape) {
            ASSERT_TRUE(machine.play_tape(zeros));
        }
        machine.run(10);
        machine.type("CLS:LOAD \"X\"\r");
        machine.run(120);
        auto screen = machine.text();
        // The CLS wiped the typed command and LOAD has printed nothing, neither a found file nor
        // an error: it is still waiting when Break comes.
        EXPECT_EQ(screen[0], line("")) << describe(screen);

        machine.press(vk_pause);
        machine.run(10);
        screen = machine.text();
        SCREEN expected = {line("Break"), line("> "), line(""), key_labels};
        EXPECT_EQ(screen, expected) << "with tape " << with_tape << "\n" << describe(screen);
    }
}

} // namespace
