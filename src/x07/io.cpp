/*
 * Sets up and resets the port device and delivers its messages to the processor. Key presses,
 * replies and timed tape bytes first become waiting state; notify_cpu then turns at most one of
 * them per call into latch contents and an interrupt. A reply stays at the head of its queue until
 * acknowledge_reply removes it and offers the next one.
 */
#include "x07/io.h"

#include "device/host_services.h"
#include "device/machine_base.h"

#include <cstring>

IO::IO(MACHINE_BASE* owner, HOST_SERVICES* host_services) : DEVICE(owner, host_services) {}

void IO::initialize() {
    if (host) font_load = load_image(host->image_path("FONT.ROM"), font_rom, sizeof font_rom);
    set_default_function_keys();
    // The working font is a copy, made after the load, so font_rom keeps the image that the state
    // checksum is computed from.
    std::memcpy(font, font_rom, sizeof font);
    tape_playing = tape_recording = false;
    if (machine) machine->register_frame_event(this);
}

void IO::release() {
    close_tape();
}

void IO::reset() {
    std::memset(in_latch, 0, sizeof in_latch);
    std::memset(out_latch, 0, sizeof out_latch);
    command_queue.clear();
    reply_queue.clear();
    key_buffer.clear();
    key_text_waiting.clear();
    pending_flags = 0;
    ctrl_down = shift_down = kana_lock = graph_lock = break_pending = false;
    stick_state = 0x30;
    f6_trigger = space_trigger = 0xFF;
    close_tape();
    tape_motor = false;
    std::memset(display, 0, sizeof display);
    function_key_line = cursor_visible = direct_print = false;
    frame_counter = 0;
    cursor_x = cursor_y = locate_x = locate_y = scroll_top = 0;
    scroll_end = 4;
    // The scheduler's own reset, which runs first, has dropped the one-shot beep-end event.
    beep_event = -1;
}

void IO::on_event(int32_t event_id, int32_t /*late*/) {
    if (event_id == beep_end_event) {
        // The event has fired, so its number is forgotten; otherwise the next beep would try to
        // cancel an event that is gone.
        beep_event = -1;
        if (beeper) beeper->write_signal(beeper_gate_signal, 0, 0);
        // Bit 1 is cleared in both latches so that a program reading port F4 sees that the beep
        // has ended.
        out_latch[4] &= ~0x02;
        in_latch[4] = out_latch[4];
    } else if (event_id == tape_byte_event) {
        pending_flags |= tape_ready;
        notify_cpu();
    }
}

void IO::on_frame() {
    ++frame_counter;
}

// Posts the most urgent waiting message: keys first, then break, then a reply; otherwise raises
// the tape interrupt for a presented byte.
void IO::notify_cpu() {
    if (!key_buffer.empty()) {
        in_latch[0] = 0x00;
        in_latch[1] = static_cast<uint8_t>(key_buffer.pop());
        // The pop has made room for one byte, which a waiting function-key text can now fill.
        refill_key_buffer();
    } else if (break_pending) {
        in_latch[0] = 0x80;
        in_latch[1] = 0x05;
        break_pending = false;
    } else if (pending_flags & reply_ready) {
        in_latch[0] = 0x40;
        in_latch[1] = static_cast<uint8_t>(reply_queue.front());
        // Only the flag goes down here. The byte was read without removing it, so a second call
        // before the acknowledgement does not post it again.
        pending_flags &= ~reply_ready;
    } else {
        if (pending_flags & tape_ready) {
            pending_flags &= ~tape_ready;
            if (processor) processor->write_signal(tape_interrupt, 1, 1);
        }
        // A tape byte has its own interrupt, so this path leaves the message latches and bit 0 of
        // F2 as they are.
        return;
    }
    in_latch[2] |= 0x01;
    if (processor) processor->write_signal(message_interrupt, 1, 1);
}

// The main processor has taken the posted reply byte.
void IO::acknowledge_reply() {
    reply_queue.pop();
    in_latch[2] &= ~0x01;
    if (!reply_queue.empty()) {
        pending_flags |= reply_ready;
        notify_cpu();
    }
}
