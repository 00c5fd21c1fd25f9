// A saved machine, loaded into a new one, goes on exactly as the original: the open firmware's
// screen, RAM and sound, with a tape playing and with one recording.

#include "machine_run.h"

#include "common/config.h"
#include "common/little_endian.h"
#include "device/host_services.h"
#include "state/crc32.h"
#include "x07/io.h"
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

constexpr int vk_return = 0x0D;
constexpr int vk_shift = 0x10;
constexpr int vk_f3 = 0x72; // with shift: SAVE"
constexpr int vk_f4 = 0x73; // with shift: LOAD"

class FIRMWARE_HOST : public HOST_SERVICES {
  public:
    std::string get_application_path() override { return firmware_dir(); }
    // Both machines of a test are given the same fixed time, so reading the clock cannot make them
    // differ.
    void get_local_time(int32_t out[8]) override {
        const int32_t fixed[8] = {2025, 1, 2, 4, 10, 20, 30, 0};
        std::memcpy(out, fixed, sizeof fixed);
    }
    uint16_t* get_screen_line(int32_t y) override { return screen[y]; }
    // One contiguous block of 32 rows of 120 dots: the machine gets it row by row, and RIG::frame
    // copies it whole from the first dot.
    uint16_t screen[32][120] = {};
};

// Everything the user could see and hear of some frames, and the RAM at their end.
struct RECORDING {
    std::vector<uint16_t> screens;
    std::vector<int16_t> sound;
    std::vector<uint8_t> ram;
};

// One machine with a host of its own, driven frame by frame so that two rigs can be given the same
// keys at the same frames and their recordings compared.
class RIG {
  public:
    // 368 is also the number of samples frame() copies from each sound block, so the two must
    // change together.
    RIG() { machine.initialize_sound(22050, 368); }

    void frame(RECORDING* into = nullptr) {
        machine.run_frame();
        const int16_t* block = machine.create_sound(0, true);
        machine.draw_screen();
        // The sound and the picture are made even when nothing is recorded, so a machine goes
        // through the same calls either way.
        if (!into) return;
        into->sound.insert(into->sound.end(), block, block + 368);
        const uint16_t* dots = &host.screen[0][0];
        into->screens.insert(into->screens.end(), dots, dots + 32 * 120);
    }
    void frames(int n, RECORDING* into = nullptr) {
        for (int i = 0; i < n; i++)
            frame(into);
    }
    // Capitals, digits, blanks and returns, a key at a time.
    void type(const std::string& text, RECORDING* into = nullptr) {
        for (char c : text) {
            // Capitals, digits and the blank are passed as their own character codes, which are
            // also their virtual-key codes. Each character takes 3 frames, two down and one up.
            const int key = c == '\r' ? vk_return : c;
            machine.key_down(key);
            frames(2, into);
            machine.key_up(key);
            frames(1, into);
        }
    }
    // A function key with shift held: the BASIC types its slot's text.
    void shifted(int key, RECORDING* into = nullptr) {
        // Shift goes down first and comes up last, so the function key is not seen without it.
        machine.key_down(vk_shift);
        machine.key_down(key);
        frames(2, into);
        machine.key_up(key);
        machine.key_up(vk_shift);
        frames(1, into);
    }
    void finish(RECORDING* into) {
        const MEMORY& m = *machine.memory;
        into->ram.assign(m.main_ram, m.main_ram + sizeof m.main_ram);
        into->ram.insert(into->ram.end(), m.second_ram, m.second_ram + sizeof m.second_ram);
    }

    // Declared before the machine, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse.
    FIRMWARE_HOST host;
    MACHINE machine{&host};
};

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The frames after the save: the same keys at the same frames for both machines, with a beep.
void go_on(RIG& rig, RECORDING* into, const std::string& keys) {
    // For "BEEP 440" and a return this makes 20 + 9 * 3 + 40 = 87 frames, so the recording gains
    // 87 * 368 = 32016 samples and 87 * 3840 = 334080 dots. The RAM is taken once, after the last
    // frame.
    rig.frames(20, into);
    rig.type(keys, into);
    rig.frames(40, into);
    rig.finish(into);
}

void expect_same(const RECORDING& a, const RECORDING& b) {
    // The vectors are compared to a bool first, so a failure prints the short message and not
    // their many elements.
    EXPECT_EQ(a.screens == b.screens, true) << "the screens differ";
    EXPECT_EQ(a.sound == b.sound, true) << "the sound differs";
    EXPECT_EQ(a.ram == b.ram, true) << "the RAM differs";
    // Two silent runs would also compare equal, so the sound must hold at least one sample that is
    // not zero.
    bool sounded = false;
    for (int16_t s : a.sound)
        sounded = sounded || s != 0;
    EXPECT_TRUE(sounded) << "the beep was not heard";
}

class SaveState : public testing::Test {
  protected:
    // The rigs live in the test process, so each test sets the default configuration before it
    // builds one.
    void SetUp() override { set_default_config(); }
};

TEST_F(SaveState, ALoadedMachineGoesOnAsTheSavedOneWhileATapePlays) {
    // A listing of 20 lines.
    std::string text = "UUUUUUUUX07ATAPE    ";
    for (int line = 1; line <= 20; line++)
        text += std::to_string(line * 10) + " REM LINE " + std::to_string(line) + " OF THE TAPE\r";
    std::vector<uint8_t> tape(text.begin(), text.end());
    tape.push_back(0x1A);
    const std::string path = scratch_dir() + "play.cas";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tape.data()),
               static_cast<std::streamsize>(tape.size()));

    RIG a;
    ASSERT_TRUE(a.machine.play_tape(path));
    a.frames(60);
    // Shift with F4 types LOAD and the opening quote; the name and the return that follow complete
    // the command.
    a.shifted(vk_f4);
    a.type("TAPE\r");
    a.frames(10);
    // The save must fall in the middle of the load. The tape is 20 bytes of header, 542 of listing
    // and the final 0x1A, 563 in all, so the position has to lie from 21 to 542.
    ASSERT_GT(a.machine.io->tape_position, 20) << "the load has not started";
    ASSERT_LT(a.machine.io->tape_position, int32_t(tape.size()) - 20) << "the load is over";
    const std::vector<uint8_t> state = a.machine.save_state();
    RECORDING original;
    go_on(a, &original, "BEEP 440\r");

    // This machine is never given the tape file: whatever it goes on loading has to come from the
    // state.
    RIG b;
    const STATE_RESULT result = b.machine.load_state(state);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.notes.empty());
    RECORDING loaded;
    go_on(b, &loaded, "BEEP 440\r");
    expect_same(original, loaded);
}

TEST_F(SaveState, ALoadedMachineGoesOnAsTheSavedOneWhileATapeRecords) {
    const std::string path = scratch_dir() + "rec.cas";
    RIG a;
    ASSERT_TRUE(a.machine.rec_tape(path));
    a.frames(60);
    a.type("10 REM FIRST 1\r20 REM SECOND 2\r");
    a.shifted(vk_f3);
    a.type("T\r");
    a.frames(5);
    // The motor has stopped: the recording is in the file, and goes on after it.
    ASSERT_GT(a.machine.io->tape_start + a.machine.io->tape_position, 0) << "nothing was recorded";
    const std::vector<uint8_t> state = a.machine.save_state();
    // A second copy of the program follows the first on the tape.
    RECORDING original;
    // These frames are recorded too: SAVE and its quote are typed here, and go_on supplies the
    // name after its first 20 frames. The loaded machine below must repeat exactly this order.
    a.shifted(vk_f3, &original);
    go_on(a, &original, "T\rBEEP 880\r");
    ASSERT_TRUE(a.machine.close_tape());
    // Read before the second machine starts, because that one records into the same file.
    const std::vector<uint8_t> original_tape = read_file(path);

    RIG b;
    const STATE_RESULT result = b.machine.load_state(state);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(b.machine.io->tape_recording);
    RECORDING loaded;
    // No rec_tape call comes first: the loaded state alone has to bring back the recording and its
    // place on the tape.
    b.shifted(vk_f3, &loaded);
    go_on(b, &loaded, "T\rBEEP 880\r");
    ASSERT_TRUE(b.machine.close_tape());
    expect_same(original, loaded);

    const std::vector<uint8_t> two = read_file(path);
    const std::string start = "UUUUUUUUX07BT       ";
    ASSERT_GT(two.size(), 2 * start.size());
    // The file must be two equal copies, each starting with the 20-byte header. With an odd size
    // the second half would be one byte longer and the comparison would fail.
    const std::vector<uint8_t> one(two.begin(), two.begin() + std::ptrdiff_t(two.size() / 2));
    EXPECT_EQ(std::string(one.begin(), one.begin() + std::ptrdiff_t(start.size())), start);
    EXPECT_EQ(std::vector<uint8_t>(two.begin() + std::ptrdiff_t(one.size()), two.end()), one);
    EXPECT_EQ(two, original_tape);
}

// --- x07-headless ---

SCREEN screen_of(const HEADLESS_RUN& run) {
    SCREEN screen;
    EXPECT_TRUE(split_print_text(run.output, screen)) << run.output;
    return screen;
}

TEST_F(SaveState, TheRunnerGoesOnFromASavedState) {
    const std::string state = scratch_dir() + "text.state";
    HEADLESS_RUN first = run_headless(
        {"--type", "10 REM KEPT BY THE STATE\r", "--frames", "10", "--save-state", state});
    ASSERT_EQ(first.status, 0) << first.errors;

    HEADLESS_RUN second = run_headless(
        {"--load-state", state, "--type", "CLS:LIST\r", "--frames", "10", "--print-text"});
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(second.errors, "");
    // The screen is 20 columns wide, so the first line shows only the first 20 of the 24
    // characters listed.
    EXPECT_EQ(screen_of(second)[0], "10 REM KEPT BY THE S") << second.output;

    // A state saved with other images (its image checksum changed here) loads with a warning.
    std::vector<uint8_t> bytes = read_file(state);
    bytes[24] ^= 0xFF; // in the first section, the images' checksum
    // The last four bytes are the checksum of all the bytes before them. It is computed again
    // after the change, so that the state is not refused as damaged and the check of the images is
    // reached.
    put_le32(&bytes[bytes.size() - 4], crc32(bytes.data(), bytes.size() - 4));
    const std::string other = scratch_dir() + "other.state";
    std::ofstream(other, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    HEADLESS_RUN warned = run_headless({"--load-state", other, "--frames", "1"});
    EXPECT_EQ(warned.status, 0) << warned.errors;
    EXPECT_NE(warned.errors.find("warning: The state was saved with other ROM or font images"),
              std::string::npos)
        << warned.errors;
}

TEST_F(SaveState, TheRunnerRefusesADamagedStateAndWritesNothing) {
    const std::string state = scratch_dir() + "cut.state";
    ASSERT_EQ(run_headless({"--frames", "1", "--save-state", state}).status, 0);
    std::vector<uint8_t> bytes = read_file(state);
    // Only the first 100 bytes are written back. The stream is a temporary, closed at the end of
    // the statement, so the file is complete before the next run opens it.
    std::ofstream(state, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), 100);

    const std::string out = scratch_dir() + "out.state";
    HEADLESS_RUN run = run_headless({"--load-state", state, "--save-state", out});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("cannot load " + state + ": it is truncated"), std::string::npos)
        << run.errors;
    // A refused state ends the run before --save-state takes effect, and the file that was refused
    // keeps its 100 bytes.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(read_file(state).size(), 100u) << "the damaged state was changed";
}

} // namespace
