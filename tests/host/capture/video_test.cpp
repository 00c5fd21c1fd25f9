/*
 * Makes captures through the loop, the host or the AVI writer alone and reads the files back at
 * fixed offsets; where ffprobe is installed, it and ffmpeg judge some of them too. The offsets
 * rest on one layout: 224 bytes of headers, 7688 bytes a frame, then an index of 8 bytes plus 16 a
 * frame. Emulated time runs at 60 frames a second, and the expected picture counts follow from
 * that. Captures ended by a reset, a size limit or a failed write must still leave a file whose
 * counts agree, or no file at all.
 */
#include "host/capture/avi_writer.h"
#include "host/host_fixture.h"
#include "host/main_loop.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

// Output of a shell command, or nothing when it fails.
std::optional<std::string> command_output(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    // The exit status is known only here, so output collected from a command that then fails is
    // dropped.
    if (pclose(p) != 0) return std::nullopt;
    return out;
}

bool have_ffprobe() {
    // The shell discards the output, so success gives an empty string; has_value() tells that from
    // the failure of a shell that finds no ffprobe.
    return command_output("ffprobe -version >/dev/null 2>&1").has_value();
}

// The first chunk starts at 224 with a four-character code and a length of 4 bytes each; its
// pixels follow.
constexpr std::size_t first_frame_offset = 224 + 8;

} // namespace

class VideoTest : public LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        start_loop(clock.now);
    }
};

TEST_F(VideoTest, CaptureClockWritesFramesAtTheRateOfEmulatedTime) {
    // 600 frames last 10 s, and a picture is taken at 0 s as well: 10 * 30 + 1 = 301, 10 * 15 + 1
    // = 151, 10 * 10 + 1 = 101.
    const int cases[][2] = {{30, 301}, {15, 151}, {10, 101}}; // fps, frames over 600 frames
    for (const auto& c : cases) {
        ASSERT_TRUE(loop->start_recording(c[0]));
        // A slow host does not change what is captured: the capture clock runs in emulated time.
        for (int i = 0; i < 600; i++) {
            if (i % 2) clock.advance(30);
            loop->run_frame();
        }
        ASSERT_TRUE(loop->stop_recording());
        auto avi = read_file(dir + "video.avi");
        ASSERT_GT(avi.size(), 224u);
        // Offset 48 is the frame count in the main header, offset 132 the rate in the stream
        // header.
        EXPECT_EQ(le32(avi, 48), static_cast<uint32_t>(c[1])) << c[0] << " fps";
        EXPECT_EQ(le32(avi, 132), static_cast<uint32_t>(c[0])) << c[0] << " fps";
    }
}

TEST_F(VideoTest, FinishedFileIsAStandardAviThatFfprobeReads) {
    ASSERT_TRUE(loop->start_recording(15));
    run_frames(1);
    // Copied now, because the frames run next may redraw the bitmap, while the file's first
    // picture must equal this one.
    std::vector<uint16_t> first(host->bitmap(), host->bitmap() + screen_pixels);
    run_frames(119);
    ASSERT_TRUE(loop->stop_recording());
    EXPECT_FALSE(host->recording_video());

    auto avi = read_file(dir + "video.avi");
    // 1 + 119 frames last 2 s, which at 15 fps gives 30 pictures and the one at the start.
    const uint32_t frames = 31;
    ASSERT_EQ(avi.size(), 224u + frames * 7688u + 8u + frames * 16u);
    EXPECT_EQ(fourcc(avi, 0), "RIFF");
    // A RIFF length leaves out the 8 bytes of its own code and length field.
    EXPECT_EQ(le32(avi, 4), avi.size() - 8);
    EXPECT_EQ(fourcc(avi, 8), "AVI ");
    EXPECT_EQ(fourcc(avi, 108), "vids");
    EXPECT_EQ(le32(avi, 112), le32(avi, 188)); // the handler names the stream's compression
    EXPECT_EQ(le32(avi, 172), 40u);
    EXPECT_EQ(fourcc(avi, 220), "movi");
    EXPECT_EQ(fourcc(avi, 224), "00db");
    EXPECT_EQ(le32(avi, 228), 7680u);
    EXPECT_EQ(std::memcmp(&avi[first_frame_offset], first.data(), 7680), 0);
    std::size_t index = 224 + frames * 7688;
    EXPECT_EQ(fourcc(avi, index), "idx1");
    EXPECT_EQ(le32(avi, index + 4), frames * 16);

    // The skip stands after the byte checks, so that those run on a host without ffprobe too.
    if (!have_ffprobe()) GTEST_SKIP() << "ffprobe is not installed; its check is skipped";
    // With -count_frames ffprobe decodes the stream to fill nb_read_frames, so the 31 expected
    // below does not come from the header's count.
    auto probe = command_output("ffprobe -v error -count_frames -select_streams v:0 "
                                "-show_entries stream=width,height,r_frame_rate,nb_read_frames "
                                "-of default=noprint_wrappers=1 '" +
                                dir + "video.avi'");
    ASSERT_TRUE(probe.has_value());
    EXPECT_NE(probe->find("width=120\n"), std::string::npos) << *probe;
    EXPECT_NE(probe->find("height=32\n"), std::string::npos) << *probe;
    EXPECT_NE(probe->find("r_frame_rate=15/1\n"), std::string::npos) << *probe;
    EXPECT_NE(probe->find("nb_read_frames=31\n"), std::string::npos) << *probe;
}

TEST_F(VideoTest, DecodedFirstFrameEqualsTheBitmap) {
    if (!have_ffprobe()) GTEST_SKIP() << "ffmpeg is not installed; the decode check is skipped";
    // A pattern in which every row and column differs, stored bottom-up like the bitmap.
    std::vector<uint16_t> pattern(screen_pixels);
    // The row fills bits 10 to 14, the low five bits of the column bits 0 to 4, and the rest of
    // the column starts at bit 5: x = 37, y = 2 gives 2048 + 5 + 32 = 2085. Bit 15 stays clear, as
    // the 555 format has no use for it.
    for (int y = 0; y < screen_height; y++)
        for (int x = 0; x < screen_width; x++)
            screen_line(pattern.data(), y)[x] =
                static_cast<uint16_t>((y << 10) | (x & 0x1f) | ((x >> 5) << 5));
    AVI_WRITER writer;
    ASSERT_TRUE(writer.open(dir + "pattern.avi", 30));
    ASSERT_TRUE(writer.write_frame(pattern.data()));
    ASSERT_TRUE(writer.write_frame(pattern.data()));
    ASSERT_TRUE(writer.close());
    auto decoded = command_output("ffmpeg -v error -i '" + dir +
                                  "pattern.avi' -frames:v 1 -f rawvideo -pix_fmt rgb555le -");
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), 7680u);
    // ffmpeg hands rows out top first.
    for (int y = 0; y < screen_height; y++) {
        uint16_t row[screen_width];
        // A row is 120 pixels of 2 bytes, 240 in all; screen_line finds the same row in the
        // bottom-up pattern.
        std::memcpy(row, decoded->data() + y * 240, 240);
        EXPECT_EQ(std::memcmp(row, screen_line(pattern.data(), y), 240), 0) << "row " << y;
    }
}

TEST_F(VideoTest, StopCopiesTheCompressionCodeIntoTheStreamHeader) {
    AVI_WRITER writer;
    ASSERT_TRUE(writer.open(dir + "p.avi", 10));
    ASSERT_TRUE(writer.close());
    {
        // Only the compression field at 188 is changed here, so the same code at 112 afterwards
        // must come from the patch. The file is closed before the patch opens it by name, or the
        // bytes could still sit in the stream's buffer.
        FILE* f = fopen((dir + "p.avi").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        fseek(f, 188, SEEK_SET);
        fwrite("MRLE", 1, 4, f);
        fclose(f);
    }
    ASSERT_TRUE(patch_avi_handler(dir + "p.avi"));
    auto avi = read_file(dir + "p.avi");
    EXPECT_EQ(fourcc(avi, 112), "MRLE");
    EXPECT_EQ(fourcc(avi, 188), "MRLE");
    EXPECT_FALSE(patch_avi_handler(dir + "none.avi"));

    // A file too short to hold offset 188 is left alone.
    { std::ofstream(dir + "short.avi") << "RIFF"; }
    EXPECT_FALSE(patch_avi_handler(dir + "short.avi"));
    // The size is checked as well as the result, since a write at offset 112 would have lengthened
    // the file.
    EXPECT_EQ(read_file(dir + "short.avi").size(), 4u);
}

TEST_F(VideoTest, ResetDuringCaptureLeavesAShorterFileThatBeginsAtTheReset) {
    ASSERT_TRUE(loop->start_recording(30));
    run_frames(60);
    ASSERT_TRUE(loop->reset_machine());
    EXPECT_TRUE(host->recording_video());
    EXPECT_EQ(desktop.video_dialogs, 1); // no dialog on the restart
    run_frames(12);
    ASSERT_TRUE(loop->stop_recording());
    auto avi = read_file(dir + "video.avi");
    // 12 frames last 200 ms. The 60 frames before the reset would alone have given 31 pictures, so
    // a count of 7 shows that none of them is left in the file.
    EXPECT_EQ(le32(avi, 48), 7u); // at 0, 33, 66, 100, 133, 166 and 200 ms after the reset
}

TEST_F(VideoTest, CancelledOptionsLeaveNoVideoButTheSoundCapture) {
    desktop.accept_video_options = false;
    EXPECT_FALSE(loop->start_recording(30));
    EXPECT_FALSE(host->recording_video());
    EXPECT_TRUE(host->capturing_sound());
    EXPECT_FALSE(std::filesystem::exists(dir + "video.avi"));
    EXPECT_TRUE(desktop.errors.empty());
    // Although the start returned false, the sound capture is running and has to be stopped; a
    // cancelled dialog is no error, so none was reported.
    EXPECT_TRUE(loop->stop_recording());
    EXPECT_TRUE(std::filesystem::exists(dir + "sound.wav"));
}

TEST_F(VideoTest, FileThatCannotBeCreatedIsReported) {
    // The folder is never created, so opening the file fails.
    host->video_path = dir + "missing/video.avi";
    EXPECT_FALSE(host->start_video_capture(30, false));
    EXPECT_FALSE(host->recording_video());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("missing/video.avi"), std::string::npos);
}

namespace {

constexpr uint64_t headers_bytes = 224;
constexpr uint64_t chunk_bytes = 8 + 7680;

// Size of a finished file of n frames.
constexpr uint64_t avi_size(uint64_t n) {
    // The index counts towards the size: three frames give 224 + 3 * 7688 + 8 + 48 = 23344 bytes.
    return headers_bytes + n * chunk_bytes + 8 + 16 * n;
}

// Checks that the file is a finished capture of n frames: sizes, frame counts and index agree.
void expect_finished_avi(const std::string& path, uint32_t n) {
    auto avi = read_file(path);
    // The size comes first, because the reads below use offsets computed from n. A failed ASSERT
    // leaves only this function; the calling test goes on.
    ASSERT_EQ(avi.size(), avi_size(n));
    EXPECT_EQ(le32(avi, 4), avi.size() - 8);
    EXPECT_EQ(le32(avi, 48), n);
    EXPECT_EQ(le32(avi, 140), n);
    // The list's length covers the code "movi" itself, 4 bytes, and the chunks after it.
    EXPECT_EQ(le32(avi, 216), 4 + n * chunk_bytes);
    std::size_t index = headers_bytes + n * chunk_bytes;
    EXPECT_EQ(fourcc(avi, index), "idx1");
    EXPECT_EQ(le32(avi, index + 4), 16 * n);
    // Each 16-byte entry holds its chunk's offset at byte 8, counted from the code "movi" at 220:
    // 4 for the first frame, 7692 for the second. With n = 0 the index follows the headers
    // directly and has no entries.
    for (uint32_t i = 0; i < n; i++)
        EXPECT_EQ(le32(avi, index + 8 + 16 * i + 8), 4 + i * chunk_bytes) << "entry " << i;
}

} // namespace

TEST_F(VideoTest, CaptureStopsWithAFinishedFileBeforeTheSizeLimit) {
    struct CASE {
        uint64_t limit;
        uint32_t frames;
    };
    const CASE cases[] = {
        {avi_size(3), 3},     // the third frame fits exactly
        {avi_size(3) - 1, 2}, // one byte short of it
        {avi_size(1) - 1, 0},
    };
    for (const CASE& c : cases) {
        desktop.errors.clear();
        host->capture_size_limit = c.limit;
        ASSERT_TRUE(host->start_video_capture(30, false));
        // Six updates exceed the three frames that the largest limit holds, and no stop is called,
        // so the capture must end and finish its file by itself. The single error expected below
        // shows that the updates after the stop report nothing more.
        for (int i = 0; i < 6; i++)
            host->update_screen();
        EXPECT_FALSE(host->recording_video()) << c.limit;
        ASSERT_EQ(desktop.errors.size(), 1u) << c.limit;
        EXPECT_EQ(desktop.errors[0], dir + "video.avi reached the size limit");
        expect_finished_avi(dir + "video.avi", c.frames);
        auto avi = read_file(dir + "video.avi");
        EXPECT_EQ(le32(avi, 112), le32(avi, 188)) << "the stop patches the file";
    }
}

TEST_F(VideoTest, FrameThatCannotBeWrittenStopsTheCaptureKeepingTheFramesBeforeIt) {
    struct CASE {
        uint64_t room_after_two_frames; // bytes the process may write past two complete frames
        bool kept;                      // false: not even the index fits, the file is removed
    };
    // The index of two frames takes 8 + 2 * 16 = 40 bytes: 100 bytes of room hold it, 20 do not,
    // and neither holds a third frame of 7688.
    const CASE cases[] = {{100, true}, {20, false}};
    for (const CASE& c : cases) {
        desktop.errors.clear();
        // Limit the size of files this process writes so that the third frame is cut short.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with
        // an error that the capture can handle.
        auto previous = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered, so the process may raise it again afterwards without
        // privileges.
        limited.rlim_cur = headers_bytes + 2 * chunk_bytes + c.room_after_two_frames;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        ASSERT_TRUE(host->start_video_capture(30, false));
        for (int i = 0; i < 4 && host->recording_video(); i++)
            host->update_screen();
        // Read before the stop below, after which it could no longer show that the capture had
        // ended by itself.
        bool still_recording = host->recording_video();
        host->stop_video_capture();
        // The limit holds for every file the process writes, so it is lifted before the results
        // are checked.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);

        EXPECT_FALSE(still_recording);
        ASSERT_GE(desktop.errors.size(), 1u);
        EXPECT_NE(desktop.errors[0].find("cannot write " + dir + "video.avi"), std::string::npos)
            << desktop.errors[0];
        if (c.kept) {
            EXPECT_EQ(desktop.errors.size(), 1u);
            expect_finished_avi(dir + "video.avi", 2);
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir + "video.avi"));
        }
    }
}

namespace {

// The duration of a media file as ffprobe reads it, in seconds; negative when it cannot.
double probed_duration(const std::string& path) {
    auto out =
        command_output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'");
    // The negative value makes an unreadable file fail the comparison with 15 s.
    return out ? std::stod(*out) : -1;
}

} // namespace

// Built on LoopTest and not VideoTest, because each round picks its sound device before it starts
// the loop.
TEST_F(LoopTest, AviAndWavOfOneCaptureAgreeWithinOneFrame) {
    if (!have_ffprobe()) GTEST_SKIP() << "ffprobe is not installed; its check is skipped";
    // 15 s of emulated time at 30 fps: with no sound device, one that never plays (as SDL's
    // dummy driver may), one playing at the emulated pace, and fast forward on a slow device.
    enum DEVICE { none, stalled, playing, fast_forward };
    for (DEVICE d : {none, stalled, playing, fast_forward}) {
        host.reset();
        loop.reset();
        platform.sound = d == none ? nullptr : &sound;
        start_loop(clock.now);
        loop->set_fast_forward(d == fast_forward);
        ASSERT_TRUE(loop->start_recording(30));
        for (int i = 0; i < 900; i++) {
            // 735 samples a frame at 60 frames a second make 44100 a second, the emulated pace.
            // The fast-forward device below plays that amount only every tenth frame, and the host
            // clock stands still for it.
            if (d == playing) sound.advance(735);
            if (d == fast_forward && i % 10 == 0) sound.advance(735);
            if (d != fast_forward) clock.advance(16);
            loop->run_frame();
        }
        ASSERT_TRUE(loop->stop_recording());
        const double video = probed_duration(dir + "video.avi");
        const double wave = probed_duration(dir + "sound.wav");
        // Two unreadable files would agree with each other at -1; this comparison is the one that
        // fails then.
        EXPECT_NEAR(wave, 15.0, 0.001) << "device " << d;
        // The picture at 0 s makes the video one frame longer: 451 pictures last 15.033 s against
        // 15 s of sound.
        EXPECT_NEAR(video, wave, 1.0 / 30) << "device " << d;
    }
}
