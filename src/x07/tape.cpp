#include "x07/io.h"

#include "device/machine_base.h"

#include <cstring>
#include <filesystem>

// A tape file is the plain byte stream the machine recorded, moved through tape_buffer in blocks.
// A recording reaches the file at every full block and whenever the motor stops, so that a saved
// program is on the disk (and a failure to write it known) as soon as the machine is done.

int64_t IO::file_length(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

void IO::read_tape_block() {
    std::memset(tape_buffer, 0, sizeof tape_buffer);
    tape_file.read(tape_buffer, 1, sizeof tape_buffer);
}

bool IO::write_tape_bytes(int32_t count) {
    const bool ok = tape_file.write(tape_buffer, 1, count) == static_cast<std::size_t>(count) &&
                    tape_file.flush();
    if (!ok) tape_written = false;
    return ok;
}

// The buffered part of a recording goes out; recording goes on from the start of the buffer.
void IO::tape_motor_stopped() {
    if (!tape_recording || tape_position == 0) return;
    write_tape_bytes(tape_position);
    tape_start += tape_position;
    tape_position = 0;
}

bool IO::play_tape(const std::string& path) {
    const bool closed = close_tape();
    if (!tape_file.open(path, FILEIO::read_binary)) return false;
    read_tape_block();
    tape_path = path;
    tape_start = 0;
    tape_position = 0;
    tape_bytes = 0;
    tape_length = file_length(path);
    tape_playing = true;
    // The machine may already be waiting for a byte.
    if (tape_motor && (out_latch[5] & 0x04)) tape_read_byte();
    return closed;
}

bool IO::rec_tape(const std::string& path) {
    const bool closed = close_tape();
    if (!tape_file.open(path, FILEIO::write_binary)) return false;
    tape_path = path;
    tape_start = 0;
    tape_position = 0;
    tape_bytes = 0;
    tape_recording = true;
    tape_written = true;
    return closed;
}

bool IO::close_tape() {
    bool ok = true;
    if (tape_recording) {
        if (tape_position > 0) write_tape_bytes(tape_position);
        ok = tape_written;
    }
    if (tape_recording || tape_playing) {
        if (!tape_file.close() && tape_recording) ok = false;
    }
    tape_playing = tape_recording = false;
    tape_written = true;
    tape_path.clear();
    return ok;
}

// Presents the next byte in F7 at once; its interrupt follows 2 ms later.
void IO::tape_read_byte() {
    if (!tape_playing || !tape_motor) return;
    in_latch[6] |= 0x02;
    in_latch[7] = tape_buffer[tape_position++];
    tape_bytes++;
    if (machine) {
        int32_t slot = -1;
        machine->register_event(this, tape_byte_event, 2000, false, &slot);
    }
    tape_position &= tape_block - 1;
    if (tape_position == 0) {
        tape_start += tape_block;
        read_tape_block();
    }
}

void IO::tape_write_byte() {
    if (!tape_recording || !tape_motor) return;
    tape_buffer[tape_position] = out_latch[7];
    tape_bytes++;
    tape_position = (tape_position + 1) & (tape_block - 1);
    if (tape_position == 0) {
        write_tape_bytes(tape_block);
        tape_start += tape_block;
    }
}
