/*
 * Writes the port link and the cassette into a save state and brings them back in two stages.
 * Reading fills a separate SAVED or TAPE_STATE and checks it, so a bad state is refused before the
 * running machine changes; load_state and restore_tape then put it into effect. The fields carry
 * no tags here, so each reader must take them in exactly the order and width its writer put them.
 * The tape is handled apart from the rest because reopening its file can fail, which ends in a
 * note to the user, not a failed load.
 */
#include "x07/io.h"

#include "state/state_reader.h"
#include "state/state_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Walks the queue with at() so that saving takes nothing out of it. Entries are 32 bits wide but
// only the low byte is kept: 0x141 would be saved as 0x41.
void save_queue(STATE_WRITER& out, const FIFO& queue) {
    out.put_i32(queue.size());
    for (int32_t i = 0; i < queue.size(); i++)
        out.put_u8(static_cast<uint8_t>(queue.at(i)));
}

void load_queue(STATE_READER& in, FIFO& queue) {
    queue.clear();
    const int32_t count = in.get_i32(0, queue.max_size());
    for (int32_t i = 0; i < count; i++)
        queue.push(in.get_u8());
}

// Tape paths are kept whole, so that a state finds its tape from any working folder.
std::string absolute_path(const std::string& path) {
    std::error_code ec;
    // The error_code form reports a failure without throwing; the path is then saved as it was
    // given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

constexpr std::size_t path_limit = 4096;

} // namespace

void IO::save_state(STATE_WRITER& out) const {
    out.put_bytes(in_latch, sizeof in_latch);
    out.put_bytes(out_latch, sizeof out_latch);
    save_queue(out, command_queue);
    save_queue(out, reply_queue);
    save_queue(out, key_buffer);
    out.put_string(key_text_waiting);
    out.put_u8(pending_flags);
    out.put_bytes(sub_ram, sizeof sub_ram);
    out.put_bytes(stored_block, sizeof stored_block);
    for (bool flag : {ctrl_down, shift_down, kana_lock, graph_lock, break_pending})
        out.put_bool(flag);
    out.put_u8(stick_state);
    out.put_u8(f6_trigger);
    out.put_u8(space_trigger);
    out.put_bool(tape_motor);
    out.put_bytes(font, sizeof font);
    out.put_bytes(display, sizeof display);
    for (bool flag : {direct_print, cursor_visible, function_key_line})
        out.put_bool(flag);
    for (int32_t value : {locate_x, locate_y, cursor_x, cursor_y, scroll_top, scroll_end})
        out.put_i32(value);
    out.put_u32(frame_counter);
    out.put_i32(beep_event);
}

bool IO::read_state(STATE_READER& in, SAVED* saved) {
    SAVED& s = *saved;
    in.get_bytes(s.in_latch, sizeof s.in_latch);
    in.get_bytes(s.out_latch, sizeof s.out_latch);
    load_queue(in, s.command_queue);
    load_queue(in, s.reply_queue);
    load_queue(in, s.key_buffer);
    s.key_text_waiting = in.get_string(sizeof sub_ram);
    s.pending_flags = in.get_u8();
    // With bits 0x01 and 0x02 known, a value of 0x05 leaves 0x04 after the mask and is refused.
    if (s.pending_flags & ~(reply_ready | tape_ready)) in.fail("unknown messages are pending");
    in.get_bytes(s.sub_ram, sizeof s.sub_ram);
    in.get_bytes(s.stored_block, sizeof s.stored_block);
    for (bool* flag : {&s.ctrl_down, &s.shift_down, &s.kana_lock, &s.graph_lock, &s.break_pending})
        *flag = in.get_bool();
    s.stick_state = in.get_u8();
    s.f6_trigger = in.get_u8();
    s.space_trigger = in.get_u8();
    s.tape_motor = in.get_bool();
    in.get_bytes(s.font, sizeof s.font);
    in.get_bytes(s.display, sizeof s.display);
    for (bool* flag : {&s.direct_print, &s.cursor_visible, &s.function_key_line})
        *flag = in.get_bool();
    // Positions come from command bytes; the scroll region's end is one past a byte.
    for (int32_t* value : {&s.locate_x, &s.locate_y, &s.cursor_x, &s.cursor_y, &s.scroll_top})
        *value = in.get_i32(0, 255);
    // Values beyond the 4 text lines are accepted: scroll_up does nothing when the end lies past
    // them, and draw_char skips cells off the display.
    s.scroll_end = in.get_i32(1, 256);
    s.frame_counter = in.get_u32();
    // -1 stands for no scheduled beep end, the value write_f4 tests before it cancels an event.
    s.beep_event = in.get_i32(-1, 63);
    return in.finish();
}

void IO::load_state(const SAVED& s) {
    std::memcpy(in_latch, s.in_latch, sizeof in_latch);
    std::memcpy(out_latch, s.out_latch, sizeof out_latch);
    command_queue = s.command_queue;
    reply_queue = s.reply_queue;
    key_buffer = s.key_buffer;
    key_text_waiting = s.key_text_waiting;
    pending_flags = s.pending_flags;
    std::memcpy(sub_ram, s.sub_ram, sizeof sub_ram);
    std::memcpy(stored_block, s.stored_block, sizeof stored_block);
    ctrl_down = s.ctrl_down;
    shift_down = s.shift_down;
    kana_lock = s.kana_lock;
    graph_lock = s.graph_lock;
    break_pending = s.break_pending;
    stick_state = s.stick_state;
    f6_trigger = s.f6_trigger;
    space_trigger = s.space_trigger;
    // Set directly, not through write_f4, so loading a stopped motor does not run
    // tape_motor_stopped.
    tape_motor = s.tape_motor;
    std::memcpy(font, s.font, sizeof font);
    std::memcpy(display, s.display, sizeof display);
    direct_print = s.direct_print;
    cursor_visible = s.cursor_visible;
    function_key_line = s.function_key_line;
    locate_x = s.locate_x;
    locate_y = s.locate_y;
    cursor_x = s.cursor_x;
    cursor_y = s.cursor_y;
    scroll_top = s.scroll_top;
    scroll_end = s.scroll_end;
    frame_counter = s.frame_counter;
    beep_event = s.beep_event;
}

void IO::save_tape_state(STATE_WRITER& out) const {
    const TAPE_STATE::direction_t direction = tape_recording ? TAPE_STATE::recording
                                              : tape_playing ? TAPE_STATE::playing
                                                             : TAPE_STATE::none;
    out.put_u8(static_cast<uint8_t>(direction));
    // With no tape the section is this single byte, and read_tape_state stops at the same point.
    if (direction == TAPE_STATE::none) return;
    out.put_string(absolute_path(tape_path));
    out.put_i64(tape_start);
    out.put_i32(tape_position);
    // Only the bytes before tape_position are waiting to be written. A played tape needs none, as
    // its block can be read from the file again.
    if (direction == TAPE_STATE::recording) out.put_bytes(tape_buffer, tape_position);
}

bool IO::read_tape_state(STATE_READER& in, TAPE_STATE* tape) {
    *tape = TAPE_STATE();
    const uint8_t direction = in.get_u8();
    if (direction > TAPE_STATE::recording)
        in.fail("the tape runs in direction " + std::to_string(direction));
    // Leaving on a failed read as well keeps an unknown direction, such as 3, from being cast to
    // the enum.
    if (direction == TAPE_STATE::none || !in.ok()) return in.finish();
    tape->direction = static_cast<TAPE_STATE::direction_t>(direction);
    tape->path = in.get_string(path_limit);
    if (in.ok() && tape->path.empty()) in.fail("the tape has no file name");
    tape->start = in.get_i64();
    // restore_tape seeks to this place and compares it as an unsigned number, where -1 would
    // become a huge offset.
    if (tape->start < 0) in.fail("the tape's place " + std::to_string(tape->start));
    // At most 32767, so the pending bytes of a recording fit into tape_buffer when restore_tape
    // copies them.
    tape->position = in.get_i32(0, tape_block - 1);
    if (tape->direction == TAPE_STATE::recording && in.ok()) {
        tape->pending.resize(static_cast<std::size_t>(tape->position));
        in.get_bytes(tape->pending.data(), tape->pending.size());
    }
    return in.finish();
}

void IO::restore_tape(const TAPE_STATE& tape, std::vector<std::string>* notes) {
    // Must come before the saved tape is looked at: it may be the same file, and its last recorded
    // bytes have to be written before the size is measured and the file reopened. It also runs
    // when the state has no tape, which leaves the machine without one. notes is used unchecked
    // and must not be null.
    if (!close_tape())
        notes->push_back("The recording on the tape that was in use could not be written out "
                         "completely.");
    if (tape.direction == TAPE_STATE::none) return;

    // Callers build the reason, including the errno text, before this runs, so closing the file
    // cannot change the error reported.
    const auto without_tape = [&](const std::string& why) {
        tape_file.close();
        notes->push_back("The tape " + tape.path + " " + why +
                         "; the state was loaded without a tape.");
    };
    if (tape.direction == TAPE_STATE::playing) {
        if (!tape_file.open(tape.path, FILEIO::read_binary))
            return without_tape("cannot be opened (" + std::string(std::strerror(errno)) + ")");
        if (!tape_file.seek(tape.start)) return without_tape("cannot be read at its place");
        read_tape_block();
        tape_playing = true;
    } else {
        // The recording goes on where it was: the bytes before its place stay, and so does
        // anything recorded beyond it since, until the recording reaches it.
        std::error_code ec;
        const auto size = std::filesystem::file_size(tape.path, ec);
        if (ec) return without_tape("cannot be opened (" + ec.message() + ")");
        // Only the bytes before start must be in the file, since the rest come from pending. With
        // start 32768, a file of 30000 bytes is refused because going on there would leave a gap.
        if (size < static_cast<std::uintmax_t>(tape.start))
            return without_tape("is shorter than when the state was saved");
        if (!tape_file.open(tape.path, FILEIO::update_binary))
            return without_tape("cannot be opened for writing (" +
                                std::string(std::strerror(errno)) + ")");
        if (!tape_file.seek(tape.start)) return without_tape("cannot be written at its place");
        if (!tape.pending.empty())
            std::memcpy(tape_buffer, tape.pending.data(), tape.pending.size());
        tape_recording = true;
        // A fresh start for the reopened recording; a loss in the one closed above is already in
        // the notes.
        tape_written = true;
    }
    tape_path = tape.path;
    tape_start = tape.start;
    tape_position = tape.position;
    // A start of 32768 and a position of 100 give 32868.
    tape_bytes = tape.start + tape.position;
    tape_length = file_length(tape.path);
}
