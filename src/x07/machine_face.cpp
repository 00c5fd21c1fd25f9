#include "x07/machine.h"

#include "x07/io.h"

MACHINE_FACE MACHINE::face() const {
    MACHINE_FACE face;
    face.kana = io->kana_lock;
    face.graph = io->graph_lock;
    if (io->tape_playing || io->tape_recording) {
        face.tape = io->tape_playing ? MACHINE_FACE::playing : MACHINE_FACE::recording;
        face.tape_path = io->tape_path;
        face.tape_bytes = io->tape_bytes;
        face.tape_length = io->tape_length;
    }
    return face;
}

bool MACHINE::kana_lock() const {
    return io->kana_lock;
}

bool MACHINE::graph_lock() const {
    return io->graph_lock;
}

void MACHINE::name_tape(const std::string& path) {
    io->tape_path = path;
}
