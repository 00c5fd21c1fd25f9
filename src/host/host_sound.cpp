#include "host/host.h"

#include "host/output_file.h"
#include "host/wav_file.h"
#include "machine/machine.h"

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
    if (sound_capturing) {
        if (sound_temp.write(block, 2, static_cast<std::size_t>(sound_block)) ==
            static_cast<std::size_t>(sound_block)) {
            captured_blocks++;
        } else {
            std::string message = "cannot write " + sound_temp_path + ": " + std::strerror(errno);
            sound_temp.close();
            sound_capturing = false;
            remove_output_file(sound_temp_path);
            report(message);
        }
    }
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

bool HOST::start_sound_capture() {
    if (sound_capturing) return true;
    if (!sound_temp.open(sound_temp_path, FILEIO::write_binary))
        return report("cannot create " + sound_temp_path + ": " + std::strerror(errno));
    captured_blocks = 0;
    sound_capturing = true;
    return true;
}

bool HOST::stop_sound_capture() {
    if (!sound_capturing) return true;
    bool written = sound_temp.close();
    sound_capturing = false;
    if (!written) {
        remove_output_file(sound_temp_path);
        return report("cannot write " + sound_temp_path);
    }
    std::string message;
    if (!convert_sound_capture(sound_temp_path, sound_path, sound_rate, sound_block,
                               captured_blocks, message))
        return report(message);
    remove_output_file(sound_temp_path);
    return true;
}

bool HOST::restart_sound_capture() {
    if (!sound_capturing) return true;
    sound_temp.close();
    sound_capturing = false;
    return start_sound_capture();
}
