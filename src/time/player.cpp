/*
 * Replays a recording on a machine whose frames the caller runs: start() once, then
 * before_frame(), the frame itself and after_frame() for each frame. `next` walks the list of
 * inputs and `frame` counts the frames done, and the two together decide what is due. Trouble
 * during playback does not stop it: apply() keeps the first problem it meets, and after_frame()
 * the first second whose fingerprint differs.
 */
#include "time/player.h"

#include "common/config.h"
#include "common/fileio.h"
#include "time/machine_hash.h"
#include "x07/machine.h"
#include "x07/machine_face.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <unistd.h>

namespace {
using KIND = RECORDED_INPUT::KIND;
} // namespace

INPUT_PLAYER::~INPUT_PLAYER() {
    for (const std::string& path : temporaries)
        std::remove(path.c_str());
}

bool INPUT_PLAYER::start(MACHINE& machine, RECORDING recording, std::string* error,
                         std::vector<std::string>* notes) {
    const STATE_RESULT start = machine.check_state(recording.start_state);
    if (!start) {
        if (error) *error = "its start state does not load: " + start.error;
        return false;
    }
    // Later states are tried before load_state() touches the machine, so a recording that would
    // fail halfway is refused at the outset. The message counts inputs from 1.
    for (std::size_t i = 0; i < recording.inputs.size(); i++) {
        const RECORDED_INPUT& input = recording.inputs[i];
        if (input.kind != KIND::state) continue;
        const STATE_RESULT check = machine.check_state(input.bytes);
        if (!check) {
            if (error)
                *error = "the state of input " + std::to_string(i + 1) +
                         " does not load: " + check.error;
            return false;
        }
    }
    const STATE_RESULT loaded = machine.load_state(recording.start_state);
    if (!loaded) {
        if (error) *error = "its start state does not load: " + loaded.error;
        return false;
    }
    std::vector<std::string> told = loaded.notes;
    // Other images do not refuse the recording, they only put a note ahead of those from loading.
    // The recording's own checksum is tested first, so at most one of the two notes is added.
    if (recording.image_checksum != machine.image_checksum())
        told.insert(told.begin(),
                    "The recording was made with other ROM or font images than these.");
    else if (loaded.other_images)
        told.insert(told.begin(), "The state was saved with other ROM or font images than these.");
    if (notes) *notes = told;
    played = std::move(recording);
    next = 0;
    frame = 0;
    differs_at = 0;
    return true;
}

std::string INPUT_PLAYER::temporary_tape(const std::vector<uint8_t>& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "x07-tape-XXXXXX").string();
    // mkstemp() creates the file and writes its real name over the X's, so from here on `pattern`
    // is the path.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return {};
    // Noted before anything is written, so that the destructor removes the file even when writing
    // falls short.
    temporaries.push_back(pattern);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than it was given, so the loop goes on from `done`; an
        // error leaves `done` short, which gives an empty path below.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    close(fd);
    return done == bytes.size() ? pattern : std::string();
}

void INPUT_PLAYER::apply(MACHINE& machine, const RECORDED_INPUT& input) {
    auto fail = [&](const std::string& what) {
        if (trouble.empty()) trouble = what;
    };
    switch (input.kind) {
    case KIND::key_down: machine.key_down(input.value); break;
    case KIND::key_up: machine.key_up(input.value); break;
    case KIND::reset: machine.reset(); break;
    case KIND::speed:
        config.cpu_speed = input.value;
        machine.apply_config();
        break;
    case KIND::tape_play: {
        const std::string path = temporary_tape(input.bytes);
        if (path.empty() || !machine.play_tape(path))
            fail("the tape " + input.name + " could not be played from a temporary file");
        break;
    }
    case KIND::tape_record: {
        std::string path = tape_output;
        if (path.empty()) path = temporary_tape({});
        if (path.empty() || !machine.rec_tape(path))
            fail("the tape " + input.name + " could not be recorded into " + path);
        else
            recording_name = input.name, recording_path = path;
        break;
    }
    case KIND::tape_close: {
        // Taken while the tape is still open, as the test for this player's own recording and the
        // reading back below need its path.
        const MACHINE_FACE face = machine.face();
        const bool ours = face.tape == MACHINE_FACE::recording && face.tape_path == recording_path;
        if (!machine.close_tape()) {
            fail("a tape recorded could not be written out");
        } else if (ours) {
            std::vector<uint8_t> bytes;
            read_file_bytes(face.tape_path, recorded_tape_limit, bytes);
            tapes_recorded.push_back({recording_name, std::move(bytes)});
        }
        break;
    }
    case KIND::state:
        if (const STATE_RESULT loaded = machine.load_state(input.bytes); !loaded)
            fail("a state of the recording: " + loaded.error);
        break;
    }
}

void INPUT_PLAYER::before_frame(MACHINE& machine) {
    // Relies on the inputs being in frame order. With inputs at frames 0, 0 and 3, the first call
    // applies two and the third waits until three frames are done.
    while (next < played.inputs.size() && played.inputs[next].frame <= frame)
        apply(machine, played.inputs[next++]);
}

void INPUT_PLAYER::after_frame(MACHINE& machine) {
    frame++;
    // After frame 60 `second` is 1 and is compared with hashes[0]. Seconds past the last stored
    // fingerprint are not compared, and after a first difference the machine is no longer hashed.
    if (frame % RECORDING::frames_per_hash) return;
    const std::size_t second = frame / RECORDING::frames_per_hash;
    if (differs_at == 0 && second <= played.hashes.size() &&
        machine_hash(machine) != played.hashes[second - 1])
        differs_at = uint32_t(second);
}

std::string INPUT_PLAYER::difference_text() const {
    if (differs_at == 0) return {};
    return "the machine differs from the recording from second " + std::to_string(differs_at) +
           " on";
}
