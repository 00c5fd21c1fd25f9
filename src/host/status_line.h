#pragma once

#include <cstdint>
#include <string>

struct MACHINE_FACE;

// What the status line under the screen tells.
struct STATUS {
    bool kana = false; // the machine's lock modes (it has no shift lock)
    bool graph = false;
    enum TAPE { no_tape, playing, recording } tape = no_tape;
    std::string tape_path;
    int64_t tape_bytes = 0; // played or recorded since the tape was opened
    bool tape_end = false;  // a tape played to its end (tape_bytes stops at its length)
    bool recording_video = false;
    int video_fps = 0;
    bool capturing_sound = false;
    int32_t cpu_speed = 0; // the setting: 0 x1 ... 4 x16
    bool paused = false;
    bool stopped = false; // by the debugger
    bool fast_forward = false;
    int64_t paste_left = 0; // characters of a paste not yet typed (0: no paste runs)
    // The rewind or an input recording: "Rewind -3.2 s", "Rec input 0:12" ...
    std::string time_travel;
    std::string note; // what was just done, for a few seconds ("Saved in quick slot 1")
};

// The machine's part of the line: its lock modes and the tape in use, named as the machine
// opened it (a loaded state may have brought another one).
void read_machine_status(const MACHINE_FACE& machine, STATUS& status);

// The line's text: its fields in a fixed order, separated by "  |  ", e.g.
// "KANA  |  Play demo.cas: 1234 bytes  |  Rec video 30 fps + sound  |  CPU x4  |  Paused".
std::string status_text(const STATUS& status);
