/*
 * Writes the processor's fields as a flat sequence and restores them in two steps. read_state
 * decodes and checks the input into a separate SAVED, and load_state then copies that into the
 * live fields, so a caller can reject bad input before the processor changes. The sequence carries
 * no field names, so save_state and read_state must keep the same order and widths.
 */
#include "cpu/z80.h"

#include "state/state_reader.h"
#include "state/state_writer.h"

namespace {

// The highest balance: a run hands out at most a line's clocks at x16, far below this; anything
// above is damage (and would overflow on the way). The lowest is what the longest step leaves.
constexpr int32_t balance_high = 1 << 20;

} // namespace

void Z80::save_state(STATE_WRITER& out) const {
    for (uint16_t r : {AF, BC, DE, HL, IX, IY, SP, PC, AF_, BC_, DE_, HL_, effective_address})
        out.put_u16(r);
    for (uint8_t r : {I, R, IM, IFF1, IFF2, interrupt_enable})
        out.put_u8(r);
    out.put_bool(halted);
    out.put_bool(stopped);
    out.put_u32(pending_interrupts);
    out.put_i32(clock_balance);
    out.put_i32(run_start);
}

bool Z80::read_state(STATE_READER& in, SAVED* saved) {
    SAVED& s = *saved;
    for (uint16_t* r : {&s.AF, &s.BC, &s.DE, &s.HL, &s.IX, &s.IY, &s.SP, &s.PC, &s.AF_, &s.BC_,
                        &s.DE_, &s.HL_, &s.effective_address})
        *r = in.get_u16();
    for (uint8_t* r : {&s.I, &s.R, &s.IM, &s.IFF1, &s.IFF2, &s.interrupt_enable})
        *r = in.get_u8();
    // The value is stored before it is checked, so after a failed read *saved can hold a rejected
    // value such as IM 3.
    if (s.IM > 2) in.fail("interrupt mode " + std::to_string(s.IM));
    if (s.IFF1 > 1 || s.IFF2 > 1) in.fail("an interrupt flip-flop is neither 0 nor 1");
    s.halted = in.get_bool();
    s.stopped = in.get_bool();
    s.pending_interrupts = in.get_u32();
    // Negative balances are valid, because an instruction may cost more clocks than were left.
    s.clock_balance = in.get_i32(-longest_step, balance_high);
    s.run_start = in.get_i32(-longest_step, balance_high);
    return in.finish();
}

// Copies without checking ranges; those checks are made in read_state.
void Z80::load_state(const SAVED& s) {
    AF = s.AF;
    BC = s.BC;
    DE = s.DE;
    HL = s.HL;
    IX = s.IX;
    IY = s.IY;
    SP = s.SP;
    PC = s.PC;
    AF_ = s.AF_;
    BC_ = s.BC_;
    DE_ = s.DE_;
    HL_ = s.HL_;
    effective_address = s.effective_address;
    I = s.I;
    R = s.R;
    IM = s.IM;
    IFF1 = s.IFF1;
    IFF2 = s.IFF2;
    interrupt_enable = s.interrupt_enable;
    halted = s.halted;
    stopped = s.stopped;
    pending_interrupts = s.pending_interrupts;
    clock_balance = s.clock_balance;
    run_start = s.run_start;
}
