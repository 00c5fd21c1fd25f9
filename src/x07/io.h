#pragma once

#include "common/fileio.h"
#include "device/device.h"
#include "x07/fifo.h"
#include "x07/rom_image.h"

#include <cstdint>
#include <string>
#include <vector>

class STATE_READER;
class STATE_WRITER;
class TRANSCRIPT;

// Everything the main processor reaches through ports F0 to F7: the link to the sub-processor
// (display, keyboard, clock, function-key strings), the beeper control and the cassette. The
// sub-processor is reproduced at the level of the bytes that cross the ports: command bytes are
// gathered and carried out at once on this object's state, and replies, key codes and tape bytes
// go back as messages that raise the processor's interrupts.
class IO : public DEVICE {
  public:
    static constexpr int32_t display_width = 120;
    static constexpr int32_t display_height = 32;
    static constexpr int32_t text_columns = 20;
    static constexpr int32_t text_lines = 4;
    static constexpr int32_t tape_block = 32768;
    static constexpr int32_t function_key_slots = 12;

    // pending_flags bits
    static constexpr uint8_t reply_ready = 0x01;
    static constexpr uint8_t tape_ready = 0x02;

    // on_event ids
    static constexpr int32_t beep_end_event = 0;
    static constexpr int32_t tape_byte_event = 1;

    IO(MACHINE_BASE* machine, HOST_SERVICES* host);

    void initialize() override;
    void release() override;
    void reset() override;
    void write_io8(int32_t port, int32_t data) override;
    int32_t read_io8(int32_t port) override;
    void on_event(int32_t event_id, int32_t late) override;
    void on_frame() override;

    // Host side, forwarded by the machine.
    void draw_screen();
    void key_down(int32_t code);
    void key_up(int32_t code);
    // Both close the current tape first. False when the file could not be opened, or when a
    // recording closed on the way could not be written out completely.
    bool play_tape(const std::string& path);
    bool rec_tape(const std::string& path);
    // Writes out a recording and closes the file; false when any part of the recording was lost.
    bool close_tape();
    // True once a part of the current recording could not be written (known from the block or
    // the motor stop that failed, before the tape is closed).
    bool tape_write_failed() const { return tape_recording && !tape_written; }

    // Save states (io_state.cpp). The tape has a section of its own, which is read into a
    // TAPE_STATE and put into effect (reopening the file) only once the rest has loaded.
    struct TAPE_STATE {
        enum direction_t : uint8_t { none, playing, recording };
        direction_t direction = none;
        std::string path;
        int64_t start = 0; // file offset of the buffer's first byte
        int32_t position = 0;
        std::vector<uint8_t> pending; // recorded bytes not yet in the file
    };
    void save_state(STATE_WRITER& out) const;
    // The link's state read from a save state and checked (the machine checks its beep-end event
    // against the scheduler's slots); load_state puts it into effect and cannot fail.
    struct SAVED {
        uint8_t in_latch[8];
        uint8_t out_latch[8];
        FIFO command_queue{256};
        FIFO reply_queue{256};
        FIFO key_buffer{20};
        std::string key_text_waiting;
        uint8_t pending_flags;
        uint8_t sub_ram[2048];
        uint8_t stored_block[8];
        bool ctrl_down, shift_down, kana_lock, graph_lock, break_pending;
        uint8_t stick_state, f6_trigger, space_trigger;
        bool tape_motor;
        uint8_t font[2048];
        uint8_t display[display_width * display_height];
        bool direct_print, cursor_visible, function_key_line;
        int32_t locate_x, locate_y, cursor_x, cursor_y, scroll_top, scroll_end;
        uint32_t frame_counter;
        int32_t beep_event;
    };
    static bool read_state(STATE_READER& in, SAVED* saved);
    void load_state(const SAVED& saved);
    void save_tape_state(STATE_WRITER& out) const;
    static bool read_tape_state(STATE_READER& in, TAPE_STATE* tape);
    // Closes the current tape and reopens the saved one at its place. What the user should know
    // (a tape that is gone, a recording that could not be written out) goes into notes.
    void restore_tape(const TAPE_STATE& tape, std::vector<std::string>* notes);

    // Messages to the main processor.
    void notify_cpu();
    void acknowledge_reply();

    // Sub-processor commands.
    void receive_command_byte();
    void run_command();
    void set_default_function_keys();
    // Where function-key slot 0 to 11 starts in sub_ram: three label bytes, then the text.
    static int32_t function_key_offset(int32_t slot);
    int32_t read_sub_memory(int32_t address) const;
    void write_sub_memory(int32_t address, int32_t data);

    // Display memory.
    void draw_char(int32_t column, int32_t line, int32_t code);
    void draw_function_key_line();
    void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void draw_circle(int32_t cx, int32_t cy, int32_t r);
    void clear_text_line(int32_t line);
    void scroll_up();

    // Cassette.
    void tape_read_byte();
    void tape_write_byte();

    // Wiring, set by the machine.
    DEVICE* beeper = nullptr;
    DEVICE* processor = nullptr;
    DEVICE* memory = nullptr;
    int32_t beeper_gate_signal = 0;
    int32_t beeper_tone_signal = 3;
    int32_t message_interrupt = 1;
    int32_t tape_interrupt = 2;
    uint8_t* ram = nullptr;

    uint8_t in_latch[8] = {};
    uint8_t out_latch[8] = {};
    FIFO command_queue{256};
    FIFO reply_queue{256};
    uint8_t pending_flags = 0;
    uint8_t sub_ram[2048] = {};
    uint8_t stored_block[8] = {};
    FIFO key_buffer{20};
    // Codes that did not fit into key_buffer yet, oldest first: the rest of function-key texts
    // longer than its room, and the keys pressed behind them. They follow as the buffer drains.
    std::string key_text_waiting;
    bool ctrl_down = false;
    bool shift_down = false;
    bool kana_lock = false;
    bool graph_lock = false;
    bool break_pending = false;
    uint8_t stick_state = 0x30;
    uint8_t f6_trigger = 0xFF;
    uint8_t space_trigger = 0xFF;
    FILEIO tape_file;
    std::string tape_path;
    int64_t tape_start = 0; // file offset of tape_buffer[0]
    uint8_t tape_buffer[tape_block] = {};
    int32_t tape_position = 0;
    bool tape_playing = false;
    bool tape_recording = false;
    bool tape_motor = false;
    // False once a block of the current recording failed to reach the file.
    bool tape_written = true;
    // Bytes played or recorded since the tape was opened (for the host's status line); a tape
    // opened again by a state counts from its start.
    int64_t tape_bytes = 0;
    // Size of the file being played, where its end is.
    int64_t tape_length = 0;
    uint8_t font_rom[2048] = {};
    IMAGE_LOAD font_load; // how "FONT.ROM" loaded, for the user's warning
    uint8_t font[2048] = {};
    uint8_t display[display_width * display_height] = {};
    bool direct_print = false;
    bool cursor_visible = false;
    bool function_key_line = false;
    int32_t locate_x = 0;
    int32_t locate_y = 0;
    int32_t cursor_x = 0;
    int32_t cursor_y = 0;
    uint32_t frame_counter = 0; // only its bit 5 is used; wraps freely
    int32_t scroll_top = 0;
    int32_t scroll_end = 4;
    int32_t beep_event = -1;

    // The last commands carried out, for a debugger's view of the link (not machine state):
    // the record of command n is command_log[n % command_log_size].
    static constexpr int32_t command_log_size = 8;
    static constexpr int32_t command_record_bytes = 8;
    struct COMMAND_RECORD {
        uint8_t bytes[command_record_bytes]; // the first bytes as received
        int32_t length;                      // of the whole command
    };
    COMMAND_RECORD command_log[command_log_size] = {};
    uint32_t commands_run = 0;
    // Where the lines scrolling off the top of the scroll region go (not machine state).
    TRANSCRIPT* transcript = nullptr;

  private:
    void write_f4(uint8_t value);
    void queue_key(uint8_t code);
    void type_function_key(int32_t slot);
    void refill_key_buffer();
    void plot(int32_t x, int32_t y);
    void plot_inside(int32_t x, int32_t y);
    bool write_tape_bytes(int32_t count);
    void tape_motor_stopped();
    static int64_t file_length(const std::string& path);
    void read_tape_block();
};
