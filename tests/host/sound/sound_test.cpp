/*
 * Checks sound from the settings to the finished wave file. Rate and latency give a block length,
 * the device loops over two such blocks, and each frame refills a half once the play position
 * allows it. A capture runs beside this: frames append mono samples to a temporary raw file, and
 * stopping converts it to a stereo wave file and removes it. The capture tests therefore start,
 * run frames, stop, and only then read the result. Failures are checked through the desktop's list
 * of errors and the files left on disk.
 */
#include "host/capture/wav_file.h"
#include "host/host_fixture.h"
#include "host/sound/sound_settings.h"

#include <cstdio>
#include <fcntl.h>

// A block lasts (latency + 1) tenths of a second, rounded down only after the multiplication. At
// 11025 Hz and latency 2 that is 11025 * 3 / 10 = 3307. Rounding the tenth first would give 1102 *
// 2 = 2204 at latency 1, not the 2205 expected here.
TEST(SoundSettings, BlockLengthsForEveryRateAndLatency) {
    const int32_t expected[7][4] = {
        {200, 400, 600, 800},       {400, 800, 1200, 1600},   {800, 1600, 2400, 3200},
        {1102, 2205, 3307, 4410},   {2205, 4410, 6615, 8820}, {4410, 8820, 13230, 17640},
        {4800, 9600, 14400, 19200},
    };
    for (int rate = 0; rate < 7; rate++)
        for (int latency = 0; latency < 4; latency++)
            EXPECT_EQ(sound_block_samples(rate, latency), expected[rate][latency])
                << sound_rate_hz(rate) << " Hz, latency " << latency;
}

// Each setting falls back on its own: rate index 9 becomes 5 (44100 Hz) and latency -1 becomes 0,
// which gives a block of 4410 samples. The config itself is changed, not just the host's copy.
TEST_F(HostTest, OutOfRangeSoundSettingsAreCorrectedInTheRecord) {
    config.sound_rate = 9;
    config.sound_latency = -1;
    make_host();
    EXPECT_EQ(config.sound_rate, 5);
    EXPECT_EQ(config.sound_latency, 0);
    EXPECT_EQ(host->sample_rate(), 44100);
    EXPECT_EQ(host->block_samples(), 4410);
}

TEST_F(HostTest, SoundDeviceGetsALoopingBufferOfTwoBlocks) {
    config.sound_rate = 3;
    config.sound_latency = 2;
    make_host();
    EXPECT_TRUE(host->sound_ready());
    EXPECT_EQ(sound.sample_rate, 11025);
    // The buffer counts 16-bit mono samples: 2 * 3307 = 6614 of them, or 13228 bytes.
    EXPECT_EQ(sound.buffer.size() * 2, 13228u); // bytes: two blocks of 3307 samples
    EXPECT_TRUE(sound.playing);
}

TEST_F(HostTest, ANewRateOrLatencyAppliesAtOnceButNotDuringASoundCapture) {
    make_host();
    config.sound_rate = 3; // 11025 Hz
    config.sound_latency = 1;
    host->apply_config();
    EXPECT_EQ(host->sample_rate(), 11025);
    EXPECT_EQ(host->block_samples(), 2205);
    EXPECT_EQ(sound.sample_rate, 11025); // the device opened again
    EXPECT_EQ(sound.buffer.size(), 2u * 2205u);
    EXPECT_TRUE(sound.playing);

    ASSERT_TRUE(host->start_sound_capture());
    config.sound_rate = 6;
    host->apply_config();
    EXPECT_EQ(host->sample_rate(), 11025); // the capture keeps its rate
    ASSERT_TRUE(host->stop_sound_capture());
    // The config still holds rate 6 from before; it takes effect only when apply_config is called
    // again after the capture has ended.
    host->apply_config();
    EXPECT_EQ(host->sample_rate(), 48000);
}

// The halves are written in turn, so what a position means depends on which half is due. The first
// half may be written at positions from n up, the second at positions up to n. After the write at
// 0, positions n + 1 and 2 * n - 1 must wait for the second half, while n itself allows it. The
// steps share this state, so their order matters.
TEST_F(HostTest, HalfIsRefilledOnlyWhenThePlayPositionHasLeftIt) {
    make_host();
    const int n = host->block_samples();
    struct STEP {
        int position;   // samples; the half boundary H is at n
        int written_at; // -1: nothing written this frame
    };
    const STEP steps[] = {
        {0, -1},     {n - 1, -1},     {n, 0},     // first half due once the play position reaches H
        {n + 1, -1}, {2 * n - 1, -1},             // second half still playing
        {n, n},                                   // exactly at H: the next half is written
        {n - 1, -1}, {0, -1},         {n + 5, 0}, // first half again once past H
        {0, n},
    };
    for (const STEP& s : steps) {
        sound.position = s.position;
        // Counting from here leaves out whatever was written before this step.
        int writes = sound.writes;
        host->run_frame();
        if (s.written_at < 0) {
            EXPECT_EQ(sound.writes, writes) << "position " << s.position;
        } else {
            EXPECT_EQ(sound.writes, writes + 1) << "position " << s.position;
            EXPECT_EQ(sound.last_write_offset, s.written_at) << "position " << s.position;
        }
    }
}

// The second call within a frame has no effect; running a frame lets the next call silence the
// device again.
TEST_F(HostTest, MuteSilencesOncePerFrame) {
    make_host();
    host->mute_sound_output();
    host->mute_sound_output();
    EXPECT_EQ(sound.silences, 1);
    host->run_frame();
    host->mute_sound_output();
    EXPECT_EQ(sound.silences, 2);
}

namespace {

// An independent reader of the canonical wave header.
struct WAV_INFO {
    std::string riff, wave, fmt, data;
    uint32_t riff_size, fmt_size, rate, byte_rate, data_size;
    uint16_t format, channels, block_align, bits;
};

// Reads fields at fixed offsets, so it fits only a header with a 16-byte fmt chunk directly
// followed by the data chunk. Input shorter than 44 bytes gives empty names and zero numbers,
// which makes the callers' comparisons fail instead of reading past the end.
WAV_INFO parse_wav(const std::vector<uint8_t>& b) {
    WAV_INFO w{};
    if (b.size() < 44) return w;
    w.riff = fourcc(b, 0);
    w.riff_size = le32(b, 4);
    w.wave = fourcc(b, 8);
    w.fmt = fourcc(b, 12);
    w.fmt_size = le32(b, 16);
    w.format = le16(b, 20);
    w.channels = le16(b, 22);
    w.rate = le32(b, 24);
    w.byte_rate = le32(b, 28);
    w.block_align = le16(b, 32);
    w.bits = le16(b, 34);
    w.data = fourcc(b, 36);
    w.data_size = le32(b, 40);
    return w;
}

// Runs the frames of `blocks` blocks of the capture: six frames of 735 samples at 44100 Hz.
void capture_blocks(HOST& host, int blocks) {
    // 6 * 735 = 4410 is one block only at 44100 Hz with latency 0; under other settings the same
    // frames make a different number of blocks.
    for (int i = 0; i < 6 * blocks; i++)
        host.run_frame();
}

} // namespace

// Ten blocks are 44100 samples, or one second. At 4 bytes for each stereo pair that is 176400
// bytes of data, and the RIFF size adds the 36 header bytes that follow its own field: 176436.
TEST_F(HostTest, TenBlockCaptureAt44100HzGivesAStereoWaveFile) {
    make_host();
    ASSERT_TRUE(host->start_sound_capture());
    EXPECT_TRUE(host->capturing_sound());
    capture_blocks(*host, 10);
    ASSERT_TRUE(host->stop_sound_capture());
    EXPECT_FALSE(host->capturing_sound());

    auto bytes = read_file(dir + "sound.wav");
    ASSERT_EQ(bytes.size(), 44u + 176400u);
    WAV_INFO w = parse_wav(bytes);
    EXPECT_EQ(w.riff, "RIFF");
    EXPECT_EQ(w.riff_size, 176436u);
    EXPECT_EQ(w.wave, "WAVE");
    EXPECT_EQ(w.fmt, "fmt ");
    EXPECT_EQ(w.fmt_size, 16u);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100u);
    EXPECT_EQ(w.byte_rate, 176400u);
    EXPECT_EQ(w.block_align, 4);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.data, "data");
    EXPECT_EQ(w.data_size, 176400u);
    EXPECT_FALSE(std::filesystem::exists(dir + "sound.tmp"));

    // sox reads it as 44100 samples of 2 channels.
    std::string command = "soxi -s '" + dir + "sound.wav' 2>/dev/null";
    // popen succeeds even where soxi is not installed, because the shell itself starts. Only a
    // line of output together with exit status 0 counts as an answer.
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[64] = {};
        bool got = fgets(line, sizeof line, p) != nullptr;
        int status = pclose(p);
        if (got && status == 0)
            EXPECT_EQ(std::string(line), "44100\n");
        else
            GTEST_LOG_(INFO) << "soxi is not available; its check is skipped";
    }
}

// The capture follows frames run, not samples played: 100 frames of 735 samples are 73500 samples,
// or 294000 bytes of data, in all four cases.
TEST_F(HostTest, CaptureTakesTheSamplesOfEmulatedTimeWhateverTheDeviceDoes) {
    enum DEVICE { none, stalled, playing, racing };
    for (DEVICE d : {none, stalled, playing, racing}) {
        // This destroys the host, unlike host->reset(), which resets the machine. It goes before
        // the sound device is exchanged, so that the old host is gone by then and make_host starts
        // with the new choice.
        host.reset();
        platform.sound = d == none ? nullptr : &sound;
        make_host();
        ASSERT_TRUE(host->start_sound_capture());
        for (int i = 0; i < 100; i++) {
            // A stalled device never plays; one that races plays a whole block every frame.
            if (d == playing) sound.advance(735);
            if (d == racing) sound.advance(host->block_samples());
            host->run_frame();
        }
        ASSERT_TRUE(host->stop_sound_capture());
        auto bytes = read_file(dir + "sound.wav");
        EXPECT_EQ(bytes.size(), wav_file_size(100 * 735)) << "device " << d;
        EXPECT_EQ(parse_wav(bytes).data_size, 100u * 735u * 4u) << "device " << d;
    }
}

// The three blocks before the reset are dropped while the capture stays on, so the file holds only
// the two after it: 2 * 4410 * 4 = 35280 bytes.
TEST_F(HostTest, ResetRestartsTheSoundCaptureFromEmpty) {
    make_host();
    ASSERT_TRUE(host->start_sound_capture());
    capture_blocks(*host, 3);
    ASSERT_TRUE(host->reset());
    EXPECT_TRUE(host->capturing_sound());
    capture_blocks(*host, 2);
    ASSERT_TRUE(host->stop_sound_capture());
    EXPECT_EQ(parse_wav(read_file(dir + "sound.wav")).data_size, 2u * 4410u * 4u);
}

// A failed start leaves no capture running and reports one error that names the path. A failed
// stop reports a second one, which last_error also returns.
TEST_F(HostTest, SoundCaptureFailuresAreReported) {
    make_host();
    host->sound_temp_path = dir + "missing/sound.tmp";
    EXPECT_FALSE(host->start_sound_capture());
    EXPECT_FALSE(host->capturing_sound());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("missing/sound.tmp"), std::string::npos);

    // A result that cannot be created keeps the raw capture on disk.
    host->sound_temp_path = dir + "sound.tmp";
    host->sound_path = dir + "missing/sound.wav";
    ASSERT_TRUE(host->start_sound_capture());
    EXPECT_FALSE(host->stop_sound_capture());
    EXPECT_EQ(desktop.errors.size(), 2u);
    EXPECT_EQ(host->last_error(), desktop.errors[1]);
    EXPECT_TRUE(std::filesystem::exists(dir + "sound.tmp"));
}

TEST_F(HostTest, ConversionDoublesEverySampleIntoBothChannels) {
    const int16_t raw[6] = {1, -2, 300, -32768, 32767, 0};
    {
        // The inner scope closes the stream, so the samples are in the file before the conversion
        // reads it.
        std::ofstream out(dir + "raw.tmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    std::string error;
    // The 3 is the block length and the 6 the number of samples, so this reads two full blocks.
    ASSERT_TRUE(convert_sound_capture(dir + "raw.tmp", dir + "out.wav", 8000, 3, 6, error));
    auto bytes = read_file(dir + "out.wav");
    ASSERT_EQ(bytes.size(), 44u + 24u);
    EXPECT_EQ(parse_wav(bytes).rate, 8000u);
    for (int i = 0; i < 6; i++) {
        // Each raw sample becomes 4 bytes after the 44-byte header: one channel at 44 + 4 * i and
        // the other at 46 + 4 * i. The values include both ends of the 16-bit range, so a change
        // of sign or scale would show.
        EXPECT_EQ(static_cast<int16_t>(le16(bytes, 44 + 4 * i)), raw[i]);
        EXPECT_EQ(static_cast<int16_t>(le16(bytes, 46 + 4 * i)), raw[i]);
    }
    // A last block may be partial.
    ASSERT_TRUE(convert_sound_capture(dir + "raw.tmp", dir + "part.wav", 8000, 4, 5, error));
    EXPECT_EQ(parse_wav(read_file(dir + "part.wav")).data_size, 20u);
    EXPECT_EQ(read_file(dir + "part.wav").size(), 44u + 20u);
    // A raw file shorter than the samples it should hold is an error, and no result is left.
    EXPECT_FALSE(convert_sound_capture(dir + "raw.tmp", dir + "bad.wav", 8000, 3, 9, error));
    EXPECT_FALSE(std::filesystem::exists(dir + "bad.wav"));
}

// The capture ends by itself here, with no call to stop, and still leaves a converted file and one
// message. The limit applies to the finished wave file, header included, and a file of exactly
// that size is allowed.
TEST_F(HostTest, CaptureStopsWithAFinishedWaveFileBeforeTheSizeLimit) {
    make_host();
    const uint32_t n = static_cast<uint32_t>(host->block_samples());
    struct CASE {
        uint64_t limit;
        uint32_t samples;
    };
    // Three blocks are 18 frames; a limit one byte short keeps the whole frames before it.
    const CASE cases[] = {{wav_file_size(3 * n), 3 * n}, {wav_file_size(3 * n) - 1, 17 * 735}};
    for (const CASE& c : cases) {
        desktop.errors.clear();
        host->capture_size_limit = c.limit;
        ASSERT_TRUE(host->start_sound_capture());
        // Five blocks are 30 frames, enough to pass either limit.
        capture_blocks(*host, 5);
        EXPECT_FALSE(host->capturing_sound()) << c.limit;
        ASSERT_EQ(desktop.errors.size(), 1u) << c.limit;
        EXPECT_EQ(desktop.errors[0], dir + "sound.wav reached the size limit");
        auto bytes = read_file(dir + "sound.wav");
        EXPECT_EQ(bytes.size(), wav_file_size(c.samples));
        EXPECT_EQ(parse_wav(bytes).data_size, c.samples * 4);
        EXPECT_EQ(parse_wav(bytes).riff_size, bytes.size() - 8);
        EXPECT_FALSE(std::filesystem::exists(dir + "sound.tmp"));
    }
}

namespace {

// Swaps this process's open descriptor of path for a read-only one, so that further writes
// through it fail while the file keeps what reached it.
bool make_unwritable(const std::string& path) {
    // Each entry in this directory is a symbolic link named after a descriptor number and pointing
    // to the open file. The links hold resolved paths, so the path given must be absolute and free
    // of symbolic links to match.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (ec || target != path) continue;
        int fd = std::stoi(entry.path().filename().string());
        int read_only = open(path.c_str(), O_RDONLY);
        if (read_only < 0) return false;
        // dup2 puts the read-only file under the same descriptor number, so the code that owns the
        // number keeps using it without noticing. The extra descriptor can then be closed, since
        // fd stays open on its own.
        bool ok = dup2(read_only, fd) == fd;
        close(read_only);
        return ok;
    }
    return false;
}

} // namespace

// A failed write ends the capture, yet the blocks that reached the raw file are still converted.
// If the result cannot be created either, a second error follows the first and no wave file
// appears.
TEST_F(HostTest, WriteFailureEndsTheSoundCaptureKeepingTheBlocksBeforeIt) {
    struct CASE {
        const char* result; // relative to the application directory
        bool kept;
    };
    const CASE cases[] = {{"sound.wav", true}, {"missing/sound.wav", false}};
    make_host();
    const uint32_t n = static_cast<uint32_t>(host->block_samples());
    for (const CASE& c : cases) {
        desktop.errors.clear();
        host->sound_path = dir + c.result;
        ASSERT_TRUE(host->start_sound_capture());
        capture_blocks(*host, 3);
        // Pushes out what stdio still buffers, so that the first three blocks are in the file
        // before its descriptor is swapped. Without this, buffered samples would meet the
        // read-only descriptor and be lost.
        fflush(nullptr);
        ASSERT_TRUE(make_unwritable(dir + "sound.tmp"));
        capture_blocks(*host, 2);
        EXPECT_FALSE(host->capturing_sound());
        ASSERT_GE(desktop.errors.size(), 1u);
        // rfind with position 0 tests for a prefix, which leaves the reason at the end of the
        // message open.
        EXPECT_EQ(desktop.errors[0].rfind("cannot write " + dir + "sound.tmp", 0), 0u)
            << desktop.errors[0];
        if (c.kept) {
            EXPECT_EQ(desktop.errors.size(), 1u);
            // Only the three blocks from before the swap count: 3 * 4410 * 4 = 52920 bytes.
            EXPECT_EQ(parse_wav(read_file(dir + c.result)).data_size, 3 * n * 4);
            EXPECT_EQ(read_file(dir + c.result).size(), wav_file_size(3 * n));
            EXPECT_FALSE(std::filesystem::exists(dir + "sound.tmp"));
        } else {
            ASSERT_EQ(desktop.errors.size(), 2u);
            EXPECT_NE(desktop.errors[1].find("cannot create " + dir + c.result), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(dir + c.result));
        }
    }
}
