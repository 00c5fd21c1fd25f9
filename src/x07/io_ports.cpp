#include "x07/io.h"

#include "device/machine_base.h"

// Only the low byte of the port number is decoded.
int32_t IO::read_io8(int32_t port) {
    switch (port & 0xFF) {
    case 0xF0: return in_latch[0];
    case 0xF1: return in_latch[1];
    case 0xF2: return in_latch[2] | 0x02;
    case 0xF3: return in_latch[3];
    case 0xF4: return in_latch[4];
    case 0xF5: return in_latch[5];
    case 0xF6:
        // The cassette status bits 0 and 2 latch on any read while the motor runs.
        if (tape_motor) in_latch[6] |= 0x05;
        return in_latch[6];
    case 0xF7: return in_latch[7];
    default: return 0xFF;
    }
}

void IO::write_io8(int32_t port, int32_t data) {
    const uint8_t value = static_cast<uint8_t>(data);
    switch (port & 0xFF) {
    case 0xF0:
        // Any write here takes the boot overlay off the lowest 8 KB.
        if (memory) memory->write_signal(0, value, 0xFF);
        out_latch[0] = value;
        break;
    case 0xF4: write_f4(value); break;
    case 0xF5:
        out_latch[5] = value;
        if (value & 0x01) acknowledge_reply();
        if (value & 0x02) receive_command_byte();
        if (value & 0x04) tape_read_byte();
        if (value & 0x08) tape_write_byte();
        break;
    case 0xF1:
    case 0xF2:
    case 0xF3:
    case 0xF6:
    case 0xF7: out_latch[(port & 0xFF) - 0xF0] = value; break;
    default: break;
    }
}

// Bits 3 and 2 drive the cassette motor (10 = on); bits 3, 2 and 1 all set start a beep of the
// tone given by the divisor in F3:F2, lasting the number of 50 ms units held in RAM at 0x0450.
void IO::write_f4(uint8_t value) {
    const bool motor_was_on = tape_motor;
    tape_motor = (value & 0x0C) == 0x08;
    if (motor_was_on && !tape_motor) tape_motor_stopped();
    out_latch[4] = in_latch[4] = value;
    if ((value & 0x0E) != 0x0E) {
        if (beeper) beeper->write_signal(beeper_gate_signal, 0, 1);
        return;
    }
    // A divisor of 0 counts as 65536, as on a 16-bit down-counter.
    int32_t divisor = out_latch[3] * 256 + out_latch[2];
    if (divisor == 0) divisor = 65536;
    if (beeper) {
        beeper->write_signal(beeper_tone_signal, 192000 / divisor, -1);
        beeper->write_signal(beeper_gate_signal, 1, 1);
    }
    const int32_t duration_us = (ram ? ram[0x0450] : 0) * 50000;
    if (!machine) return;
    if (beep_event != -1) machine->cancel_event(beep_event);
    machine->register_event(this, beep_end_event, duration_us, false, &beep_event);
}
