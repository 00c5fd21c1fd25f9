#include "host/host.h"

#include "host/capture/output_file.h"
#include "host/capture/wav_file.h"
#include "x07/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void HOST::initialize_sound_output(int32_t rate, int32_t samples) {
    sound_rate = rate;
    sound_block = samples;
    machine->initialize_sound(rate, samples);
    silent_block.assign(static_cast<std::size_t>(samples), 0);
    sound_capturing = sound_muted = sound_output_ready = false;
    if (!platform.sound || !platform.sound->open(rate, 2 * samples)) return;
    platform.sound->start();
    fill_first_half = true;
    sound_output_ready = true;
}

void HOST::update_sound_output() {
    sound_muted = false;
    if (!sound_output_ready) return;
    // The refill rule works in bytes of the looping buffer: H bytes per half.
    int32_t position = platform.sound->play_position() * 2;
    int32_t half = 2 * sound_block;
    if (fill_first_half && position < half) return;
    if (!fill_first_half && position > half) return;

    const int16_t* block = machine->create_sound(0, true);
    if (!block) block = silent_block.data();
    if (sound_capturing) append_sound(block, sound_block);
    // Typing flat out is not worth hearing: the device plays silence meanwhile.
    if (typing_flat_out()) block = silent_block.data();
    platform.sound->write(fill_first_half ? 0 : sound_block, block, sound_block);
    fill_first_half = !fill_first_half;
}

void HOST::mute_sound_output() {
    if (!sound_muted && sound_output_ready) platform.sound->silence();
    sound_muted = true;
}

void HOST::release_sound_output() {
    if (sound_output_ready) platform.sound->close();
    sound_output_ready = false;
    stop_sound_capture();
}

// Appends samples to the running capture. A capture that would grow past the size limit, or
// whose temporary file cannot be written, ends here with what it holds so far.
bool HOST::append_sound(const int16_t* samples, int32_t count) {
    if (wav_file_size(captured_samples + count) > capture_size_limit)
        return end_sound_capture(sound_path + " reached the size limit");
    if (sound_temp.write(samples, 2, static_cast<std::size_t>(count)) !=
        static_cast<std::size_t>(count))
        return end_sound_capture("cannot write " + sound_temp_path + ": " + std::strerror(errno));
    captured_samples += count;
    return true;
}

void HOST::capture_sound_tail() {
    if (!sound_capturing || !sound_output_ready) return;
    int64_t emulated = (frames_run - sound_capture_start_frame) * sound_rate / 60;
    int64_t missing = emulated - captured_samples;
    if (missing <= 0) return;
    const int16_t* block = machine->create_sound(0, true);
    if (!block) block = silent_block.data();
    append_sound(block, static_cast<int32_t>(missing < sound_block ? missing : sound_block));
}

bool HOST::start_sound_capture() {
    if (sound_capturing) return true;
    if (!sound_temp.open(sound_temp_path, FILEIO::write_binary))
        return report("cannot create " + sound_temp_path + ": " + std::strerror(errno));
    captured_samples = 0;
    sound_capture_start_frame = frames_run;
    sound_capturing = true;
    return true;
}

bool HOST::stop_sound_capture() {
    return end_sound_capture("");
}

// Converts the samples that reached the temporary file into the result. A failure that ended
// the capture early is reported after the result is written.
bool HOST::end_sound_capture(std::string failure) {
    if (!sound_capturing) return true;
    sound_capturing = false;
    if (!sound_temp.close() && failure.empty())
        failure = "cannot write " + sound_temp_path + ": " + std::strerror(errno);
    int64_t samples = samples_on_disk(sound_temp_path, sound_block, captured_samples);
    std::string message;
    if (!convert_sound_capture(sound_temp_path, sound_path, sound_rate, sound_block, samples,
                               message)) {
        if (!failure.empty()) report(failure);
        return report(message);
    }
    remove_output_file(sound_temp_path);
    if (!failure.empty()) return report(failure);
    return true;
}

bool HOST::restart_sound_capture() {
    if (!sound_capturing) return true;
    sound_temp.close();
    sound_capturing = false;
    return start_sound_capture();
}
