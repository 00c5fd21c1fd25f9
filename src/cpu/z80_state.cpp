#include "cpu/z80.h"

#include "state/state_reader.h"
#include "state/state_writer.h"

namespace {

// A run hands out at most a line's clocks at x16; the balance stays within an instruction of
// that. Anything far outside is damage (and would overflow on the way).
constexpr int32_t balance_limit = 1 << 20;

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

bool Z80::load_state(STATE_READER& in) {
    for (uint16_t* r :
         {&AF, &BC, &DE, &HL, &IX, &IY, &SP, &PC, &AF_, &BC_, &DE_, &HL_, &effective_address})
        *r = in.get_u16();
    for (uint8_t* r : {&I, &R, &IM, &IFF1, &IFF2, &interrupt_enable})
        *r = in.get_u8();
    if (IM > 2) in.fail("interrupt mode " + std::to_string(IM));
    if (IFF1 > 1 || IFF2 > 1) in.fail("an interrupt flip-flop is neither 0 nor 1");
    halted = in.get_bool();
    stopped = in.get_bool();
    pending_interrupts = in.get_u32();
    clock_balance = in.get_i32(-balance_limit, balance_limit);
    run_start = in.get_i32(-balance_limit, balance_limit);
    return in.finish();
}
