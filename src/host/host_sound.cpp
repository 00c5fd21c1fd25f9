#include "host/host.h"

#include "common/config.h"
#include "host/capture/output_file.h"
#include "host/capture/wav_file.h"
#include "host/sound/sound_settings.h"
#include "x07/machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

void HOST::initialize_sound_output(int32_t rate, int32_t samples) {
    sound_rate = rate;
    sound_block = samples;
    machine->initialize_sound(rate, samples);
    device_block.assign(static_cast<std::size_t>(samples), 0);
    device_queue.clear();
    sound_capturing = sound_muted = sound_output_ready = false;
    if (!platform.sound || !platform.sound->open(rate, 2 * samples)) return;
    platform.sound->start();
    fill_first_half = true;
    sound_output_ready = true;
}

void HOST::apply_sound_settings() {
    check_sound_settings();
    const int32_t rate = sound_rate_hz(config.sound_rate);
    const int32_t samples = sound_block_samples(config.sound_rate, config.sound_latency);
    if ((rate == sound_rate && samples == sound_block) || sound_capturing) return;
    if (sound_output_ready) platform.sound->close();
    initialize_sound_output(rate, samples);
}

// The samples the machine made this frame, in emulated time whatever the device does: all of
// them go to a running capture, and the device's queue keeps the latest two blocks of them.
void HOST::collect_sound() {
    const std::vector<int16_t>& made = machine->frame_sound();
    if (made.empty()) return;
    const int32_t n = static_cast<int32_t>(made.size());
    if (sound_capturing) append_sound(made.data(), n);
    if (!sound_output_ready) return;
    device_queue.insert(device_queue.end(), made.begin(), made.end());
    const std::size_t most = 2 * static_cast<std::size_t>(sound_block);
    if (device_queue.size() > most)
        device_queue.erase(device_queue.begin(),
                           device_queue.begin() +
                               static_cast<std::ptrdiff_t>(device_queue.size() - most));
}

// A half of the device's loop is refilled once it has stopped playing, from the queue; when the
// device runs ahead of the machine, the rest of the block is mixed from the sound as it is now.
void HOST::update_sound_output() {
    sound_muted = false;
    if (!sound_output_ready) return;
    // The refill rule works in bytes of the looping buffer: H bytes per half.
    int32_t position = platform.sound->play_position() * 2;
    int32_t half = 2 * sound_block;
    if (fill_first_half && position < half) return;
    if (!fill_first_half && position > half) return;

    const int32_t queued = static_cast<int32_t>(device_queue.size());
    const int32_t have = queued < sound_block ? queued : sound_block;
    std::copy(device_queue.begin(), device_queue.begin() + have, device_block.begin());
    device_queue.erase(device_queue.begin(), device_queue.begin() + have);
    if (have < sound_block) {
        machine->create_sound(sound_block - have, false);
        machine->take_sound(device_block.data() + have, sound_block - have);
    }
    // Typing flat out is not worth hearing: the device plays silence meanwhile.
    if (typing_flat_out()) std::fill(device_block.begin(), device_block.end(), int16_t(0));
    platform.sound->write(fill_first_half ? 0 : sound_block, device_block.data(), sound_block);
    fill_first_half = !fill_first_half;
}

void HOST::mute_sound_output() {
    // The buffer is silenced once; later calls do nothing until update_sound_output clears the
    // flag.
    if (!sound_muted && sound_output_ready) platform.sound->silence();
    sound_muted = true;
}

void HOST::release_sound_output() {
    if (sound_output_ready) platform.sound->close();
    sound_output_ready = false;
    stop_sound_capture();
}

// Appends samples to the running capture, written to its temporary file a block at a time. A
// capture that would grow past the size limit, or whose temporary file cannot be written, ends
// here with what it holds so far.
bool HOST::append_sound(const int16_t* samples, int32_t count) {
    if (wav_file_size(captured_samples + count) > capture_size_limit)
        return end_sound_capture(sound_path + " reached the size limit");
    capture_block.insert(capture_block.end(), samples, samples + count);
    captured_samples += count;
    const std::size_t block = static_cast<std::size_t>(sound_block);
    while (capture_block.size() >= block) {
        if (write_captured(block)) continue;
        capture_block.clear();
        return end_sound_capture("cannot write " + sound_temp_path + ": " + std::strerror(errno));
    }
    return true;
}

bool HOST::write_captured(std::size_t count) {
    const bool ok = sound_temp.write(capture_block.data(), 2, count) == count;
    capture_block.erase(capture_block.begin(),
                        capture_block.begin() + static_cast<std::ptrdiff_t>(count));
    return ok;
}

bool HOST::start_sound_capture() {
    if (sound_capturing) return true;
    if (!sound_temp.open(sound_temp_path, FILEIO::write_binary))
        return report("cannot create " + sound_temp_path + ": " + std::strerror(errno));
    captured_samples = 0;
    capture_block.clear();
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
    if (!capture_block.empty() && !write_captured(capture_block.size()) && failure.empty())
        failure = "cannot write " + sound_temp_path + ": " + std::strerror(errno);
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
    // Without this start_sound_capture would return at once. The samples so far are dropped
    // without making a wave file.
    sound_capturing = false;
    return start_sound_capture();
}
