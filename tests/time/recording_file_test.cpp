// The input recording file: what is written reads back the same, and anything damaged is refused
// whole with the reason.

#include "firmware_machine.h"

#include "common/little_endian.h"
#include "device/test_host.h"
#include "state/crc32.h"
#include "state/state_writer.h"
#include "time/player.h"
#include "time/recorder.h"
#include "time/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using KIND = RECORDED_INPUT::KIND;

// A short recording with every kind of input.
RECORDING sample_recording(const TEMP_DIR& dir) {
    // The 30 frames run here come before the recorder exists, so they are not part of the
    // recording's frame count; they only shape its start state.
    FIRMWARE_MACHINE m;
    m.frames(30);
    dir.write("in.cas", {'X', '0', '7', 'T', 'A', 0x0D, 0x1A});
    // Declared after the machine, the recorder is destroyed before it, so the machine it was given
    // outlives it.
    INPUT_RECORDER recorder(m.machine, 1700000000);
    m.type("AB");
    m.machine.play_tape(dir.file("in.cas"));
    m.machine.rec_tape(dir.file("out.cas"));
    // The configuration is global, and apply_config is what brings the change to this machine. It
    // does not leak into the next test machine, because building a FIRMWARE_MACHINE sets the
    // defaults again first.
    config.cpu_speed = 2;
    m.machine.apply_config();
    const std::vector<uint8_t> state = m.machine.save_state();
    m.machine.reset();
    m.machine.load_state(state);
    m.frames(130);
    m.machine.close_tape();
    // One more frame runs after the tape is closed, so that the last input does not stand at the
    // very end of the recording.
    m.frames(1);
    return recorder.result();
}

void expect_same(const RECORDING& a, const RECORDING& b) {
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.cpu_speed, b.cpu_speed);
    EXPECT_EQ(a.clock_start, b.clock_start);
    EXPECT_EQ(a.image_checksum, b.image_checksum);
    EXPECT_EQ(a.start_state, b.start_state);
    EXPECT_EQ(a.hashes, b.hashes);
    // This has to be an ASSERT: with unequal counts the loop below could read past the end of b's
    // inputs. It leaves only this function, not the test that called it.
    ASSERT_EQ(a.inputs.size(), b.inputs.size());
    for (std::size_t i = 0; i < a.inputs.size(); ++i) {
        EXPECT_EQ(a.inputs[i].frame, b.inputs[i].frame) << i;
        EXPECT_EQ(a.inputs[i].kind, b.inputs[i].kind) << i;
        EXPECT_EQ(a.inputs[i].value, b.inputs[i].value) << i;
        EXPECT_EQ(a.inputs[i].name, b.inputs[i].name) << i;
        EXPECT_EQ(a.inputs[i].bytes, b.inputs[i].bytes) << i;
    }
}

TEST(RecordingFile, ReadsBackWhatWasWritten) {
    TEMP_DIR dir;
    const RECORDING r = sample_recording(dir);
    // Every kind of input is in it.
    std::vector<bool> kinds(9, false);
    for (const RECORDED_INPUT& input : r.inputs)
        kinds[size_t(input.kind)] = true;
    // Kinds are numbered from 1 to 8, so slot 0 of the nine is not checked. A kind added to the
    // format needs a matching step in sample_recording and a higher limit here.
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(kinds[size_t(k)]) << "kind " << k;
    // Typing "AB" takes 8 frames, two down and two up for each key; with the 130 and the last one
    // that makes 139, the number the fingerprint case below expects in its message.
    EXPECT_EQ(r.frames, 8u + 130 + 1);
    EXPECT_EQ(r.hashes.size(), 2u);
    EXPECT_EQ(r.clock_start, 1700000000);

    std::string error;
    ASSERT_TRUE(write_recording_file(dir.file("r.x07rec"), r, &error)) << error;
    RECORDING back;
    ASSERT_TRUE(read_recording_file(dir.file("r.x07rec"), &back, &error)) << error;
    expect_same(r, back);
}

// The bytes with the length and checksum made right again, so that the content is judged.
std::vector<uint8_t> resealed(std::vector<uint8_t> bytes) {
    // The length goes in first because the checksum covers it: the last four bytes hold the CRC of
    // everything before them. The vector is taken by value, so the caller's bytes stay as they
    // were.
    put_le32(bytes.data() + 12, uint32_t(bytes.size()));
    put_le32(bytes.data() + bytes.size() - 4, crc32(bytes.data(), bytes.size() - 4));
    return bytes;
}

TEST(RecordingFile, ADamagedRecordingIsRefusedWithTheReason) {
    TEMP_DIR dir;
    const RECORDING good = sample_recording(dir);
    const std::vector<uint8_t> bytes = encode_recording(good);
    // Changes the recording before it is encoded, so the file around it has a fitting length and
    // checksum and the fault has to be found in the content.
    auto with = [&](const std::function<void(RECORDING&)>& change) {
        RECORDING r = good;
        change(r);
        return encode_recording(r);
    };
    // Changes the encoded bytes themselves and leaves length and checksum as they were, unless the
    // case passes the result through resealed.
    auto raw = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> b = bytes;
        change(b);
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"a save state", good.start_state, "it is not an input recording of this emulator"},
        {"cut short", raw([](auto& b) { b.erase(b.end() - 10, b.end()); }), "it is truncated"},
        {"bytes past its end", raw([](auto& b) { b.push_back(0); }), "it has bytes past its end"},
        {"a byte changed", raw([](auto& b) { b[b.size() / 2] ^= 0x10; }),
         "it is damaged (its checksum does not match)"},
        {"a newer format", resealed(raw([](auto& b) { b[8] = 2; })),
         "it was made by a newer version of the emulator (recording format 2; this version "
         "reads format 1)"},
        {"a section missing", resealed(raw([&](auto& b) {
             // Counted from the end: 4 bytes of checksum, then 4 for each fingerprint, then 4 and
             // 8 more at the front of the section. With two fingerprints the section starts 24
             // bytes before the end.
             const std::size_t hash = b.size() - 4 - 8 - 4 - 4 * good.hashes.size();
             // The last four bytes are kept, as resealed writes the new checksum over them.
             b.erase(b.begin() + long(hash), b.end() - 4);
         })),
         "its HASH section is missing"},
        {"an input past the end", with([](RECORDING& r) { r.inputs.back().frame = r.frames + 1; }),
         "the INPT section is damaged: input"},
        {"inputs out of order", with([](RECORDING& r) { r.inputs.back().frame = 0; }),
         "the INPT section is damaged: input"},
        {"an unknown input", with([](RECORDING& r) { r.inputs[0].kind = KIND(99); }),
         "the INPT section is damaged: input 1 is of unknown kind 99"},
        {"a speed that is none", with([](RECORDING& r) {
             for (RECORDED_INPUT& i : r.inputs)
                 if (i.kind == KIND::speed) i.value = 9;
         }),
         "the INPT section is damaged: a speed setting 9"},
        {"a damaged state inside", with([](RECORDING& r) {
             // The flipped byte lies in a state held inside the recording. The outer checksum is
             // computed after the change and matches, so the state's own check has to catch it.
             for (RECORDED_INPUT& i : r.inputs)
                 if (i.kind == KIND::state) i.bytes[100] ^= 1;
         }),
         "the INPT section is damaged: the state of input"},
        {"a fingerprint missing", with([](RECORDING& r) { r.hashes.pop_back(); }),
         "the HASH section is damaged: it holds 1 fingerprints for 139 frames"},
        {"a damaged start state", with([](RECORDING& r) { r.start_state[100] ^= 1; }),
         "its start state is damaged"},
        {"a speed setting out of range", with([](RECORDING& r) { r.cpu_speed = 7; }),
         "the HEAD section is damaged"},
    };
    for (const auto& c : cases) {
        RECORDING r;
        // A mark to recognise: a refused recording must not have changed the caller's object, not
        // even its frame count.
        r.frames = 12345;
        std::string error;
        EXPECT_FALSE(decode_recording(c.bytes, &r, &error)) << c.name;
        // The message only has to begin with the reason, which lets a case leave out details that
        // follow, such as the number of the input.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(r.frames, 12345u) << c.name;
    }

    std::string error;
    RECORDING r;
    EXPECT_FALSE(read_recording_file(dir.file("none.x07rec"), &r, &error));
    EXPECT_EQ(error, "cannot read " + dir.file("none.x07rec") + ": no such file");
    EXPECT_FALSE(read_recording_file(dir.prefix(), &r, &error));
    EXPECT_EQ(error, "cannot read " + dir.prefix() + ": it is not a file");
}

TEST(RecordingFile, ARecordingWhoseStateDoesNotLoadLeavesTheMachineAsItWas) {
    TEMP_DIR dir;
    RECORDING r = sample_recording(dir);
    // A whole save state of this format that is not a state of this machine.
    STATE_WRITER out;
    // finish() completes the state properly, so it is the unknown section that is refused, not a
    // damaged file.
    out.begin_section("ZZZZ");
    out.end_section();
    r.start_state = out.finish();

    FIRMWARE_MACHINE m;
    // Ten frames take the machine away from its fresh state, so a failed start that reset it would
    // show in the comparison at the end.
    m.frames(10);
    const std::vector<uint8_t> before = m.machine.save_state();
    INPUT_PLAYER player;
    std::string error;
    EXPECT_FALSE(player.start(m.machine, r, &error));
    EXPECT_EQ(error, "its start state does not load: it holds an unknown section \"ZZZZ\"");
    EXPECT_EQ(m.machine.save_state(), before);
}

} // namespace
