/*
 * Turns the machine's observer calls into inputs stamped with the whole frames done so far, and
 * adds a fingerprint after each full second of frames. The constructor takes the start state
 * before it registers, and the destructor unregisters, so the machine must outlive the recorder. A
 * loaded state is not stored at once: state_loaded() raises a flag that the next before_frame()
 * turns into an input.
 */
#include "time/recorder.h"

#include "common/config.h"
#include "common/fileio.h"
#include "time/machine_hash.h"
#include "x07/machine.h"

#include <filesystem>
#include <system_error>

namespace {

using KIND = RECORDED_INPUT::KIND;

bool read_tape(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    if (size > recorded_tape_limit) {
        *why = "it is larger than a recording takes in";
        return false;
    }
    if (read_file_bytes(path, recorded_tape_limit, *bytes) && bytes->size() <= recorded_tape_limit)
        return true;
    *why = "it cannot be read";
    return false;
}

std::string file_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

INPUT_RECORDER::INPUT_RECORDER(MACHINE& owner, int64_t clock_start) : machine(owner) {
    recording.cpu_speed = speed = config.cpu_speed;
    recording.clock_start = clock_start;
    recording.image_checksum = machine.image_checksum();
    recording.start_state = machine.save_state();
    machine.add_observer(this);
}

INPUT_RECORDER::~INPUT_RECORDER() {
    machine.remove_observer(this);
}

// After three whole frames an input gets frame 3 and is replayed before the fourth. The reference
// returned holds only until the next add(), which may move the vector's elements.
RECORDED_INPUT& INPUT_RECORDER::add(KIND kind, uint8_t value) {
    RECORDED_INPUT input;
    input.frame = recording.frames;
    input.kind = kind;
    input.value = value;
    recording.inputs.push_back(std::move(input));
    return recording.inputs.back();
}

void INPUT_RECORDER::before_frame(MACHINE& m) {
    if (!state_pending) return;
    state_pending = false;
    add(KIND::state).bytes = m.save_state();
}

void INPUT_RECORDER::after_frame(MACHINE& m, bool complete) {
    // A frame broken off is not counted, so inputs that come before it is completed keep the same
    // frame number.
    if (!complete) return;
    recording.frames++;
    if (recording.frames % RECORDING::frames_per_hash == 0)
        recording.hashes.push_back(machine_hash(m));
}

void INPUT_RECORDER::key(MACHINE&, int32_t code, bool down) {
    add(down ? KIND::key_down : KIND::key_up, uint8_t(code));
}

void INPUT_RECORDER::tape_opened(MACHINE&, const std::string& path, bool recording_tape) {
    if (recording_tape) {
        add(KIND::tape_record).name = file_name(path);
        return;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    // The input is added even when its tape cannot be read, and only the first such reason is
    // kept.
    if (!read_tape(path, &bytes, &why) && trouble.empty())
        trouble = "the tape " + path + " could not be taken into the recording: " + why;
    RECORDED_INPUT& input = add(KIND::tape_play);
    input.name = file_name(path);
    input.bytes = std::move(bytes);
}

void INPUT_RECORDER::tape_closed(MACHINE&) {
    add(KIND::tape_close);
}

void INPUT_RECORDER::machine_reset(MACHINE&) {
    add(KIND::reset);
}

void INPUT_RECORDER::config_applied(MACHINE&) {
    if (config.cpu_speed == speed) return;
    speed = config.cpu_speed;
    add(KIND::speed, uint8_t(speed));
}

void INPUT_RECORDER::state_loaded(MACHINE&) {
    // Several loads before the next frame thus become one input, which also holds the effect of
    // keys or resets that came after them.
    state_pending = true;
}
