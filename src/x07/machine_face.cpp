/*
 * Gives the host a view of the state held in io and memory, with two small setters for the tape's
 * name and the transcript.
 */
#include "x07/machine.h"

#include "state/crc32.h"
#include "x07/io.h"
#include "x07/memory.h"

MACHINE_FACE MACHINE::face() const {
    MACHINE_FACE face;
    face.kana = io->kana_lock;
    face.graph = io->graph_lock;
    // Without a tape in use, path and length keep their empty defaults; tape_bytes is copied below
    // either way, so the count outlives the tape.
    if (io->tape_playing || io->tape_recording) {
        face.tape = io->tape_playing ? MACHINE_FACE::playing : MACHINE_FACE::recording;
        face.tape_path = io->tape_path;
        face.tape_length = io->tape_length;
    }
    face.tape_bytes = io->tape_bytes;
    return face;
}

SCREEN_CODES MACHINE::screen_codes() const {
    return read_screen_codes(*io);
}

uint32_t MACHINE::display_checksum() const {
    return crc32(io->display, sizeof io->display);
}

std::array<std::pair<const char*, uint32_t>, 4> MACHINE::image_checksums() const {
    const MEMORY& m = *memory;
    return {{{"BASIC.ROM", crc32(m.basic_image, sizeof m.basic_image)},
             {"FONT.ROM", crc32(io->font_rom, sizeof io->font_rom)},
             {"TV.ROM", crc32(m.tv_rom, sizeof m.tv_rom)},
             {"APP.ROM", crc32(m.application_rom, sizeof m.application_rom)}}};
}

void MACHINE::attach_transcript(TRANSCRIPT* transcript) {
    io->transcript = transcript;
}

bool MACHINE::kana_lock() const {
    return io->kana_lock;
}

bool MACHINE::graph_lock() const {
    return io->graph_lock;
}

// Replaces the stored name alone: no file is opened or renamed, and face() reports the new path
// while the tape is in use.
void MACHINE::name_tape(const std::string& path) {
    io->tape_path = path;
}
