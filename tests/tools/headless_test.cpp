// x07-headless end to end, on tiny hand-assembled images written by the tests.

#include "tools/headless_run.h"

#include "host/local_time.h"

#include <algorithm>
#include <cstring>
#include <png.h>
#include <set>
#include <sys/stat.h>

TEST_F(HeadlessTest, PrintScreenShowsTheDisplayAsText) {
    write_dots_image();
    RESULT r = run({"--frames", "3", "--print-screen"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, screen_with(dots));
    EXPECT_EQ(r.err, "");
}

TEST_F(HeadlessTest, ScreenshotIsAScaledPng) {
    write_dots_image();
    RESULT r = run({"--frames", "3", "--screenshot", dir + "shot.png", "--scale", "2"});
    ASSERT_EQ(r.status, 0) << r.err;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir + "shot.png").c_str()));
    ASSERT_EQ(image.width, 240u);
    ASSERT_EQ(image.height, 64u);
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> gray(240 * 64);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr));
    std::string seen;
    for (int y = 0; y < 64; y += 2) {
        for (int x = 0; x < 240; x += 2) {
            uint8_t v = gray[static_cast<std::size_t>(y * 240 + x)];
            // Every dot is a 2 x 2 square of one value.
            EXPECT_EQ(gray[static_cast<std::size_t>((y + 1) * 240 + x + 1)], v);
            seen += v < 128 ? '#' : '.';
        }
        seen += '\n';
    }
    EXPECT_EQ(seen, screen_with(dots));
}

TEST_F(HeadlessTest, RecordedTapePlaysBackByteForByte) {
    // Record 'A', 'B', 'C' with the motor on.
    Z80_CODE recorder;
    recorder.record_tape({65, 66, 67});
    recorder.halt_loop();
    write_basic_rom(dir, recorder);
    RESULT r = run({"--frames", "2", "--rec-tape", dir + "t.cas"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto tape = read_file(dir + "t.cas");
    EXPECT_EQ(tape, (std::vector<uint8_t>{65, 66, 67}));

    // Play it: each byte read becomes a dot at x = byte, y = its index.
    Z80_CODE player;
    player.out(0xF4, 0x08);
    for (uint8_t i = 0; i < 3; i++) {
        player.out(0xF5, 0x04);         // request the next byte; it is in F7 at once
        player.add({0xDB, 0xF7, 0x47}); // IN A,(F7); LD B,A
        player.command({17});
        player.add({0x78, 0xD3, 0xF1, 0x3E, 0x02, 0xD3, 0xF5}); // x = B
        player.command({i});
    }
    player.halt_loop();
    write_basic_rom(dir, player);
    r = run({"--frames", "2", "--play-tape", dir + "t.cas", "--print-screen"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, screen_with({{65, 0}, {66, 1}, {67, 2}}));
}

TEST_F(HeadlessTest, WavCapturesTheWholeRunWithABeep) {
    // A beep of 1000 Hz for 20 x 50 ms: RAM 0x0450 = 20 (after removing the boot overlay),
    // divisor 192, then F4 = 0x0E.
    Z80_CODE code;
    code.out(0xF0, 0x00);
    code.add({0x3E, 20, 0x32, 0x50, 0x04}); // LD A,20; LD (0x0450),A
    code.out(0xF2, 192);
    code.out(0xF3, 0);
    code.out(0xF4, 0x0E);
    code.halt_loop();
    write_basic_rom(dir, code);
    RESULT r = run({"--frames", "100", "--wav", dir + "run.wav"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto wav = read_file(dir + "run.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(fourcc(wav, 0), "RIFF");
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(fourcc(wav, 8), "WAVE");
    EXPECT_EQ(le16(wav, 22), 2);
    EXPECT_EQ(le32(wav, 24), 44100u);
    // The whole run: 100 frames of 735 samples at 44100 Hz, more than whole blocks of 4410.
    EXPECT_EQ(le32(wav, 40), 100u * 735u * 4u);
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
    bool sound = false;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        sound = sound || le16(wav, i) != 0;
    EXPECT_TRUE(sound);
    EXPECT_EQ(files_left(), std::set<std::string>{"run.wav"});
}

TEST_F(HeadlessTest, AviCapturesTheRunAtTheChosenRate) {
    write_dots_image();
    RESULT r = run({"--frames", "60", "--avi", dir + "run.avi", "--fps", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto avi = read_file(dir + "run.avi");
    ASSERT_GT(avi.size(), 224u);
    EXPECT_EQ(le32(avi, 48), 11u); // frames at 0, 100, ..., 1000 ms
    EXPECT_EQ(le32(avi, 132), 10u);
}

TEST_F(HeadlessTest, TypedTextReachesTheMachineBeforeTheFramesCount) {
    write_dots_image();
    // Typing "AB\n" takes 10 + 10 + 30 frames; the 5 frames are counted after it.
    RESULT r = run({"--type", "AB\n", "--frames", "5", "--avi", dir + "t.avi", "--fps", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto avi = read_file(dir + "t.avi");
    EXPECT_EQ(le32(avi, 48), 28u); // 55 frames at 30 fps
}

TEST_F(HeadlessTest, FailedRunLeavesTheUsersFilesUntouchedAndASuccessfulOneReplacesThem) {
    write_dots_image();
    // Files of the user's: the outputs asked for, and names a careless temporary might take.
    const std::set<std::string> users = {"keep.cas", "keep.wav",     "keep.avi",
                                         "keep.png", "keep.wav.tmp", "keep.avi.tmp"};
    for (const std::string& name : users)
        std::ofstream(dir + name) << "the user's " << name;
    const std::vector<std::string> args = {
        "--frames",       "60",    "--rec-tape",     dir + "keep.cas", "--wav",
        dir + "keep.wav", "--avi", dir + "keep.avi", "--screenshot",   dir + "keep.png"};

    // Files of this run may not grow past 50 KB: the video capture fails part-way.
    RESULT r = run(args, "ulimit -f 100 && trap '' XFSZ && ");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "x07-headless: cannot write " + dir + "keep.avi: File too large\n");
    EXPECT_EQ(files_left(), users);
    for (const std::string& name : users) {
        auto bytes = read_file(dir + name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the user's " + name);
    }

    r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_left(), users);
    EXPECT_EQ(fourcc(read_file(dir + "keep.avi"), 8), "AVI ");
    EXPECT_EQ(fourcc(read_file(dir + "keep.wav"), 8), "WAVE");
    EXPECT_EQ(read_file(dir + "keep.cas").size(), 0u);
    EXPECT_EQ(fourcc(read_file(dir + "keep.png"), 1), "PNG\r");
    EXPECT_EQ(read_file(dir + "keep.wav.tmp").size(),
              std::string("the user's keep.wav.tmp").size());
    struct stat st;
    ASSERT_EQ(stat((dir + "keep.avi").c_str(), &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(HeadlessTest, OutputThroughALinkReplacesTheFileItPointsTo) {
    write_dots_image();
    std::ofstream(dir + "target.avi") << "old";
    std::filesystem::create_symlink(dir + "target.avi", dir + "link.avi");
    RESULT r = run({"--frames", "4", "--avi", dir + "link.avi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "link.avi"));
    EXPECT_EQ(fourcc(read_file(dir + "target.avi"), 8), "AVI ");
    EXPECT_EQ(files_left(), (std::set<std::string>{"link.avi", "target.avi"}));
}

// A missing, empty, short or oversized system image or font is loaded with its fill: one
// warning line each, and the run goes on to its end.
TEST_F(HeadlessTest, DamagedImagesAreWarnedAboutAndTheRunGoesOn) {
    enum KIND { whole, missing, empty, short_file, too_long };
    struct CASE {
        KIND basic, font;
        std::vector<std::string> warnings; // a part of each line, in order
    };
    const CASE cases[] = {
        {whole, whole, {}},
        {missing, whole, {"BASIC.ROM is missing (looked for " + dir + "BASIC.ROM)"}},
        {whole, missing, {"FONT.ROM is missing (looked for " + dir + "FONT.ROM)"}},
        {empty,
         short_file,
         {"BASIC.ROM is empty (" + dir + "BASIC.ROM)",
          "FONT.ROM holds 10 bytes, not 2048 (" + dir + "FONT.ROM)"}},
        {too_long,
         too_long,
         {"BASIC.ROM holds 20481 bytes, not 20480", "FONT.ROM holds 2049 bytes, not 2048"}},
    };
    for (const CASE& c : cases) {
        const std::pair<std::string, KIND> images[] = {{"BASIC.ROM", c.basic},
                                                       {"FONT.ROM", c.font}};
        for (const auto& [name, kind] : images) {
            const std::string path = dir + name;
            const std::size_t size = name == "BASIC.ROM" ? 20480 : 2048;
            std::filesystem::remove_all(path);
            switch (kind) {
            case whole: std::ofstream(path) << std::string(size, '\0'); break;
            case missing: break;
            case empty: std::ofstream{path}; break;
            case short_file: std::ofstream(path) << std::string(10, '\0'); break;
            case too_long: std::ofstream(path) << std::string(size + 1, '\0'); break;
            }
        }
        RESULT r = run({"--frames", "2", "--print-screen"});
        const std::string name = std::to_string(c.basic) + "/" + std::to_string(c.font);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out.size(), 32u * 121u) << name;
        std::size_t at = 0;
        for (const std::string& part : c.warnings) {
            at = r.err.find(part, at);
            ASSERT_NE(at, std::string::npos) << name << ": " << part << " in " << r.err;
        }
        const long damaged = (c.basic != whole) + (c.font != whole);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), damaged) << r.err;
        long lines = 0;
        for (std::size_t p = 0; (p = r.err.find("x07-headless: warning: ", p)) != std::string::npos;
             ++p)
            ++lines;
        EXPECT_EQ(lines, damaged) << r.err;
    }
}

TEST(LocalTime, FixedStartAdvancesWithEmulatedFrames) {
    int64_t start = 0;
    ASSERT_TRUE(parse_local_time("2008-02-13 14:05:09", start));
    uint16_t t[8];
    local_time_from_epoch_ms(start * 1000 + 250, t);
    // Year, month, day of week (Wednesday), day of month, hour, minute, second, millisecond.
    EXPECT_EQ(std::vector<uint16_t>(t, t + 8),
              (std::vector<uint16_t>{2008, 2, 3, 13, 14, 5, 9, 250}));
    int64_t leap = 0;
    EXPECT_TRUE(parse_local_time("2024-02-29 23:59:59", leap));
    EXPECT_FALSE(parse_local_time("2023-02-29 00:00:00", leap));
    EXPECT_FALSE(parse_local_time("2024-13-01 00:00:00", leap));
    EXPECT_FALSE(parse_local_time("2024-01-01 24:00:00", leap));
    EXPECT_FALSE(parse_local_time("2024-01-01 10:00:00 extra", leap));
}

TEST_F(HostTest, LocalTimeIsHandedOutWithTheDayOfMonthFirst) {
    make_host();
    int64_t start = 0;
    ASSERT_TRUE(parse_local_time("2008-02-13 14:05:09", start));
    host->set_local_time_start(start);
    for (int i = 0; i < 15; i++)
        host->run_frame();
    host->update_local_time(); // 15 frames after the start: 250 ms
    int32_t t[8];
    host->get_local_time(t);
    EXPECT_EQ(std::vector<int32_t>(t, t + 8),
              (std::vector<int32_t>{2008, 2, 13, 3, 14, 5, 9, 250}));
}
