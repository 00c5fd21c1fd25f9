#pragma once

#include <cstdint>

// Command identifiers of the main window's menu bar, and of the Alt+Enter accelerator.
namespace command {
constexpr int32_t toggle_full_screen = 104; // Alt+Enter

constexpr int32_t reset = 40001;
// Control > Cold start: the ROM images read again from their files, the machine afresh.
constexpr int32_t cold_start = 40280;
constexpr int32_t cpu_x1 = 40003; // CPU x1 ... CPU x16: 40003 ... 40007
constexpr int32_t cpu_x16 = 40007;
constexpr int32_t exit_program = 40008;
constexpr int32_t paste = 40118;
constexpr int32_t stop_paste = 40119;

// Save states: to and from a file, two quick slots, and the machine kept on exit.
constexpr int32_t state_save = 40240;
constexpr int32_t state_load = 40241;
constexpr int32_t quick_save_1 = 40242; // slot 1 save, load; slot 2 save, load: 40242 ... 40245
constexpr int32_t quick_load_1 = 40243;
constexpr int32_t quick_save_2 = 40244;
constexpr int32_t quick_load_2 = 40245;
constexpr int32_t keep_machine = 40246;

// The machine one step back, and input recordings.
constexpr int32_t undo = 40270;
constexpr int32_t input_record = 40271;
constexpr int32_t input_play = 40272;
constexpr int32_t input_stop = 40273;

constexpr int32_t tape_play = 40059;
constexpr int32_t tape_rec = 40060;
constexpr int32_t tape_close = 40061;
constexpr int32_t tape_rewind = 40070;
constexpr int32_t recent_first = 40062; // recent slot 0 ... 7: 40062 ... 40069
constexpr int32_t recent_last = 40069;

constexpr int32_t video_rec_30 = 40080;
constexpr int32_t video_rec_15 = 40081;
constexpr int32_t video_rec_10 = 40082;
constexpr int32_t video_stop = 40083;
constexpr int32_t window_x1 = 40084; // screen modes 0 ... 3: 40084 ... 40087
constexpr int32_t window_x2 = 40085;
constexpr int32_t full_screen_640 = 40086;
constexpr int32_t full_screen_320 = 40087;

constexpr int32_t sound_rec = 40093;
constexpr int32_t sound_stop = 40094;
constexpr int32_t rate_first = 40095; // 2000Hz ... 48000Hz: 40095 ... 40101
constexpr int32_t rate_last = 40101;
constexpr int32_t latency_first = 40102; // 100msec ... 400msec: 40102 ... 40105
constexpr int32_t latency_last = 40105;

// Added to the Control, Screen and Help menus after their first items.
constexpr int32_t pause = 40200;
constexpr int32_t look_plain = 40201; // screen looks: 40201 plain, 40202 LCD
constexpr int32_t look_lcd = 40202;
constexpr int32_t save_screenshot = 40203;
constexpr int32_t about = 40204;

constexpr int32_t help_keyboard = 40230;

// Text in and out: the paste's settings, a text file typed, the screen's text and the transcript.
constexpr int32_t fast_paste = 40300;
constexpr int32_t type_text_file = 40301;
constexpr int32_t letters_as_typed = 40302;
constexpr int32_t copy_screen_text = 40303;
constexpr int32_t save_transcript = 40304;
constexpr int32_t debugger = 40260;    // Tools > Debugger
constexpr int32_t load_binary = 40261; // Tools > Load binary...
} // namespace command
