// Input recordings through x07-headless: a run recorded with --record and played back with
// --play-recording gives the same screen, RAM, sound and tape bytes, for typing with a text saved
// on a tape and for loading it back; played with another BASIC.ROM, the run tells the first
// emulated second whose machine differs.
//
// The lines typed are a BASIC program, SAVE writes it on the tape, LOAD reads it back and RUN
// shows it.

#include "machine_run.h"

#include "common/config.h"
#include "cpu/z80.h"
#include "device/host_services.h"
#include "time/player.h"
#include "time/recording.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const save_script = "10 PRINT \"FIRST LINE\"\n20 PRINT \"SECOND LINE\"\nSAVE \"REC\"\n";
const char* const load_script = "LOAD \"REC\"\nRUN\n";
const char* const prompt = "> ";

std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The outputs of a run that are to be the same when it is played back.
std::vector<std::string> outputs(const std::string& dir, const std::string& run) {
    return {"--print-screen", dir + run + ".screen", "--dump-memory", dir + run + ".ram",
            "--wav",          dir + run + ".wav",    "--rec-tape",    dir + run + ".cas"};
}

void expect_same_outputs(const std::string& dir, const std::string& a, const std::string& b,
                         bool with_tape) {
    for (const char* kind : {".screen", ".ram", ".wav"}) {
        const std::vector<uint8_t> first = bytes_of(dir + a + kind);
        EXPECT_FALSE(first.empty()) << kind;
        EXPECT_TRUE(first == bytes_of(dir + b + kind)) << "the " << kind << " outputs differ";
    }
    if (with_tape) {
        EXPECT_GT(bytes_of(dir + a + ".cas").size(), 10u);
        EXPECT_EQ(bytes_of(dir + a + ".cas"), bytes_of(dir + b + ".cas"));
    }
}

TEST(Recording, TypingAndATapeSavedAndLoadedPlayBackTheSame) {
    const std::string dir = scratch_dir();
    std::vector<std::string> args = {"--until-text", prompt, "--type",   save_script,
                                     "--frames",     "300",  "--record", dir + "save.x07rec"};
    std::vector<std::string> out = outputs(dir, "save");
    args.insert(args.end(), out.begin(), out.end());
    HEADLESS_RUN saved = run_headless(args);
    ASSERT_EQ(saved.status, 0) << saved.errors;

    args = {"--play-recording", dir + "save.x07rec"};
    out = outputs(dir, "save-again");
    args.insert(args.end(), out.begin(), out.end());
    HEADLESS_RUN again = run_headless(args);
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.errors, "");
    expect_same_outputs(dir, "save", "save-again", true);

    // Loading it back; the recording holds the tape's bytes, so the file may go.
    args = {"--play-tape",   dir + "save.cas",    "--until-text",   prompt,
            "--type",        load_script,         "--frames",       "300",
            "--record",      dir + "load.x07rec", "--print-screen", dir + "load.screen",
            "--dump-memory", dir + "load.ram",    "--wav",          dir + "load.wav"};
    HEADLESS_RUN loaded = run_headless(args);
    ASSERT_EQ(loaded.status, 0) << loaded.errors;
    std::filesystem::remove(dir + "save.cas");
    args = {"--play-recording", dir + "load.x07rec",    "--print-screen", dir + "load-again.screen",
            "--dump-memory",    dir + "load-again.ram", "--wav",          dir + "load-again.wav",
            "--print-text"};
    HEADLESS_RUN loaded_again = run_headless(args);
    ASSERT_EQ(loaded_again.status, 0) << loaded_again.errors;
    EXPECT_NE(loaded_again.output.find("SECOND LINE"), std::string::npos) << loaded_again.output;
    expect_same_outputs(dir, "load", "load-again", false);
}

// Memory that notes the frame in which each address was first read.
class READ_WATCH : public DEVICE {
  public:
    explicit READ_WATCH(DEVICE* memory) : DEVICE(nullptr, nullptr), inner(memory) {}
    int32_t read_memory8(int32_t address) override {
        int& f = first_read[size_t(address & 0xFFFF)];
        if (f < 0) f = frame;
        return inner->read_memory8(address);
    }
    void write_memory8(int32_t address, int32_t data) override {
        inner->write_memory8(address, data);
    }
    DEVICE* inner;
    std::vector<int> first_read = std::vector<int>(0x10000, -1);
    int frame = 0;
};

class IMAGES_HOST : public HOST_SERVICES {
  public:
    std::string get_application_path() override { return firmware_dir(); }
    void get_local_time(int32_t out[8]) override { std::memset(out, 0, 8 * sizeof(int32_t)); }
    uint16_t* get_screen_line(int32_t y) override { return screen[y]; }
    uint16_t screen[32][120] = {};
};

TEST(Recording, PlayedWithAnotherBasicRomItTellsTheFirstSecondThatDiffers) {
    const std::string dir = scratch_dir();
    // Typing starts in the fifth second: the keys' code has not run before.
    HEADLESS_RUN recorded = run_headless(
        {"--type", "{WAIT 250}CLS\n", "--frames", "200", "--record", dir + "r.x07rec"});
    ASSERT_EQ(recorded.status, 0) << recorded.errors;

    // A byte of the BASIC area first read while the keys are handled, found by playing the
    // recording on a machine whose memory notes its reads.
    RECORDING recording;
    std::string error;
    ASSERT_TRUE(read_recording_file(dir + "r.x07rec", &recording, &error)) << error;
    set_default_config();
    IMAGES_HOST host;
    MACHINE machine(&host);
    READ_WATCH watch(machine.cpu->memory_device);
    machine.cpu->memory_device = &watch;
    INPUT_PLAYER player;
    ASSERT_TRUE(player.start(machine, recording, &error)) << error;
    while (!player.finished()) {
        player.before_frame(machine);
        machine.run_frame();
        player.after_frame(machine);
        watch.frame++;
    }
    int address = -1;
    for (int a = 0xB000; a <= 0xFFFF; ++a)
        if (watch.first_read[size_t(a)] >= 250 &&
            (address < 0 || watch.first_read[size_t(a)] < watch.first_read[size_t(address)]))
            address = a;
    ASSERT_GE(address, 0) << "no byte of the BASIC area is first read by the typing";
    const int second = watch.first_read[size_t(address)] / 60 + 1;
    machine.cpu->memory_device = watch.inner;
    machine.release();

    const std::string other = dir + "other/";
    std::filesystem::create_directories(other);
    for (const char* image : {"FONT.ROM", "TV.ROM", "APP.ROM"})
        std::filesystem::copy_file(firmware_dir() + image, other + image);
    std::vector<uint8_t> basic = bytes_of(firmware_dir() + "BASIC.ROM");
    basic[size_t(address - 0xB000)] ^= 0xFF;
    std::ofstream(other + "BASIC.ROM", std::ios::binary)
        .write(reinterpret_cast<const char*>(basic.data()), std::streamsize(basic.size()));

    HEADLESS_RUN played = run_headless_on(other, {"--play-recording", dir + "r.x07rec"});
    EXPECT_EQ(played.status, 4);
    EXPECT_NE(played.errors.find("warning: The recording was made with other ROM or font images "
                                 "than these."),
              std::string::npos)
        << played.errors;
    EXPECT_NE(played.errors.find("x07-headless: the machine differs from the recording from "
                                 "second " +
                                 std::to_string(second) + " on\n"),
              std::string::npos)
        << played.errors;

    // With its own images it plays back without a word.
    HEADLESS_RUN same = run_headless({"--play-recording", dir + "r.x07rec"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.errors, "");
}

TEST(Recording, ADamagedRecordingIsRefusedBeforeTheRun) {
    const std::string dir = scratch_dir();
    ASSERT_EQ(run_headless({"--frames", "70", "--record", dir + "r.x07rec"}).status, 0);
    std::vector<uint8_t> bytes = bytes_of(dir + "r.x07rec");
    bytes[bytes.size() / 2] ^= 1;
    std::ofstream(dir + "r.x07rec", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    HEADLESS_RUN r =
        run_headless({"--play-recording", dir + "r.x07rec", "--print-text", dir + "screen.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "x07-headless: cannot load " + dir +
                            "r.x07rec: it is damaged (its checksum does not match) "
                            "(--play-recording)\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "screen.txt"));

    // The recording holds the start, the inputs, the speed and the clock.
    for (const char* other : {"--speed", "--clock", "--type", "--load-state"}) {
        std::vector<std::string> args = {"--play-recording", dir + "r.x07rec", other,
                                         std::strcmp(other, "--speed") == 0 ? "2"
                                         : std::strcmp(other, "--clock") == 0
                                             ? "2030-01-01 00:00:00"
                                             : "x"};
        HEADLESS_RUN refused = run_headless(args);
        EXPECT_EQ(refused.status, 2) << other;
        EXPECT_NE(refused.errors.find(std::string(other) + " cannot be used with --play-recording"),
                  std::string::npos)
            << refused.errors;
    }
}

} // namespace
