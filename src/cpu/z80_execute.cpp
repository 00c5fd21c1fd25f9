// The instruction steps of the Z80: the run loop, interrupt acceptance and every opcode.
//
// The registers are copied into locals for the length of a run so that they stay in host
// registers; the fields are written back before every port access, interrupt acknowledge and
// RETI notification, and at the end of the run.
//
// Interrupt inputs are examined only after steps that may have made one acceptable (port
// accesses, EI, RETI, RETN, the first step of a run); everywhere else nothing that decides
// acceptance can have changed, so examining would find nothing to take.
//
// Unprefixed opcodes are dispatched through a table of label addresses (the labels-as-values
// extension of GCC and Clang), with the dispatch repeated at the end of every handler.
//
// The loop is instantiated three times: reading and writing through the memory device's page
// tables; calling its operations; and calling them with the monitor consulted, which goes back to
// the top of the loop after every instruction.

#include "cpu/z80.h"
#include "cpu/z80_tables.h"

#include <cstring>

using namespace z80_tables;

namespace {

// The masks select the page number and the offset within a page; this works only while count and
// size are powers of two.
constexpr uint32_t page_mask = MEMORY_PAGES::count - 1;
constexpr uint32_t offset_mask = MEMORY_PAGES::size - 1;

// The page number is masked after the shift, so an address one past the last page wraps to the
// first. The word routines rely on this when they pass address + 1 unmasked.
uint32_t page_read8(uint8_t* const* pages, uint32_t address) {
    return pages[(address >> MEMORY_PAGES::shift) & page_mask][address & offset_mask];
}

void page_write8(uint8_t* const* pages, uint32_t address, uint32_t value) {
    pages[(address >> MEMORY_PAGES::shift) & page_mask][address & offset_mask] = uint8_t(value);
}

// A word in one page is read in one go; the last byte of a page pairs with the next page's first.
uint32_t page_read16(uint8_t* const* pages, uint32_t address) {
    const uint8_t* page = pages[(address >> MEMORY_PAGES::shift) & page_mask];
    uint32_t offset = address & offset_mask;
    // memcpy works at any alignment and, on a little-endian host, gives the Z80's order with the
    // low byte at the lower address. At the last offset it would read past the page, whose
    // neighbour need not follow it in host memory.
    if (offset != offset_mask) {
        uint16_t word;
        std::memcpy(&word, page + offset, 2);
        return word;
    }
    return page[offset] | page_read8(pages, address + 1) << 8;
}

// Mirrors page_read16: one copy inside a page, otherwise two byte writes, low byte first. The high
// byte goes through page_write8 so that the next page is looked up in the table instead of assumed
// to be adjacent.
void page_write16(uint8_t* const* pages, uint32_t address, uint32_t value) {
    uint8_t* page = pages[(address >> MEMORY_PAGES::shift) & page_mask];
    uint32_t offset = address & offset_mask;
    if (offset != offset_mask) {
        uint16_t word = uint16_t(value);
        std::memcpy(page + offset, &word, 2);
        return;
    }
    page[offset] = uint8_t(value);
    page_write8(pages, address + 1, value >> 8);
}

} // namespace

// Bus access. On the calls path the clock balance is stored before each call so that a device
// sees it in elapsed_clocks.
#define RD8(addr)                                                                                  \
    (paged ? page_read8(read_pages, addr)                                                          \
           : (clock_balance = cb, uint32_t(mem->read_memory8(int32_t(addr))) & 0xFF))
// On the calls path the value reaches the device without a cut to 8 bits, so handlers must pass 0
// to 255. The page path would hide a mistake here, because page_write8 truncates.
#define WR8(addr, value)                                                                           \
    (paged ? page_write8(write_pages, addr, value)                                                 \
           : (clock_balance = cb, mem->write_memory8(int32_t(addr), int32_t(value))))
// The address appears in both arms but only one arm is evaluated, so an argument with a side
// effect still acts once. The mask keeps a wider return value of a device out of the 16-bit
// registers.
#define RD16(addr)                                                                                 \
    (paged ? page_read16(read_pages, addr)                                                         \
           : (clock_balance = cb, uint32_t(mem->read_memory16(int32_t(addr))) & 0xFFFF))
#define WR16(addr, value)                                                                          \
    (paged ? page_write16(write_pages, addr, value)                                                \
           : (clock_balance = cb, mem->write_memory16(int32_t(addr), int32_t(value))))

// r counts the opcode and prefix bytes fetched this way; operands read with FETCH_BYTE or
// FETCH_WORD leave it alone. The count may run past 7 bits and is cut only when R is read or
// stored.
#define FETCH_OPCODE() (++r, op = RD8(pc), pc = (pc + 1) & 0xFFFF)
#define FETCH_BYTE(dst) ((dst) = RD8(pc), pc = (pc + 1) & 0xFFFF)
// The destination is written before pc moves on, so pc itself must not be the destination: the
// last step would add 2 to the loaded target. Jumps load t first and copy it to pc afterwards.
#define FETCH_WORD(dst) ((dst) = RD16(pc), pc = (pc + 2) & 0xFFFF)
#define SKIP(n) (pc = (pc + (n)) & 0xFFFF)
// sp is lowered and wrapped before the store: with sp = 0 the word goes to 0xFFFE. The value is
// evaluated after sp has moved, which would matter if sp were the value.
#define PUSH(value) (sp = (sp - 2) & 0xFFFF, WR16(sp, value))
#define POP(dst) ((dst) = RD16(sp), sp = (sp + 2) & 0xFFFF)
// Signed displacement byte added to a base, modulo 65536.
#define DISPLACED(base) (FETCH_BYTE(t), ((base) + uint32_t(int32_t(int8_t(t)))) & 0xFFFF)

// Writes the working registers back in their field widths. R is put together from r7, its bit 7 as
// last loaded, and the low 7 bits of the running count: r7 = 0x80 and r = 0x1FF store 0xFF. The
// alternate set, I, IM, IFF1 and IFF2 are absent because the handlers work on those fields
// directly.
#define SAVE_STATE()                                                                               \
    do {                                                                                           \
        PC = uint16_t(pc);                                                                         \
        SP = uint16_t(sp);                                                                         \
        AF = uint16_t(a << 8 | f);                                                                 \
        BC = uint16_t(bc);                                                                         \
        DE = uint16_t(de);                                                                         \
        HL = uint16_t(hl);                                                                         \
        IX = uint16_t(ix);                                                                         \
        IY = uint16_t(iy);                                                                         \
        R = uint8_t(r7 | (r & 0x7F));                                                              \
        clock_balance = cb;                                                                        \
    } while (0)

// Use this only when the fields are current, or it brings back older register values. r takes all
// 8 bits of R, which does no harm, as its bit 7 is masked off later and r7 keeps the real one. The
// scratch variables op, t, v, ea and x are left as they are.
#define LOAD_STATE()                                                                               \
    do {                                                                                           \
        pc = PC;                                                                                   \
        sp = SP;                                                                                   \
        a = AF >> 8;                                                                               \
        f = AF & 0xFF;                                                                             \
        bc = BC;                                                                                   \
        de = DE;                                                                                   \
        hl = HL;                                                                                   \
        ix = IX;                                                                                   \
        iy = IY;                                                                                   \
        r = R;                                                                                     \
        r7 = R & 0x80;                                                                             \
        cb = clock_balance;                                                                        \
    } while (0)

// On the checking path: hands the current state to the monitor before an instruction and takes
// back whatever it changed; ends the run when it asks for a break.
#define CONSULT_MONITOR()                                                                          \
    do {                                                                                           \
        if constexpr (checked) {                                                                   \
            if (Z80_MONITOR* monitor_ = monitor) {                                                 \
                SAVE_STATE();                                                                      \
                bool stop_ = monitor_->before_instruction(*this);                                  \
                LOAD_STATE();                                                                      \
                mem = memory_device ? memory_device : &open_bus;                                   \
                if (stop_) {                                                                       \
                    break_requested = true;                                                        \
                    return;                                                                        \
                }                                                                                  \
            }                                                                                      \
        }                                                                                          \
    } while (0)

// After a call to a partner with the state written back: on the page-table path everything is
// taken back from the fields, so that no register value of the run has to survive the call (and
// all can live in registers the call may overwrite); elsewhere only the clock balance.
#define AFTER_CALL()                                                                               \
    do {                                                                                           \
        if constexpr (paged)                                                                       \
            LOAD_STATE();                                                                          \
        else                                                                                       \
            cb = clock_balance;                                                                    \
    } while (0)

// Port access with the state written back first; a device may stop the processor (which zeroes
// the balance) or raise an input during the call.
#define PORT_IN(port, dst)                                                                         \
    do {                                                                                           \
        SAVE_STATE();                                                                              \
        uint32_t in_ = uint32_t(io->read_io8(int32_t(port))) & 0xFF;                               \
        AFTER_CALL();                                                                              \
        (dst) = in_;                                                                               \
    } while (0)
// An output whose low port byte is 0xBB sets interrupt_enable and reaches no device, so the fields
// need no update. A newly set bit can make a waiting input acceptable, which is why each handler
// that uses this macro goes on to examine.
#define PORT_OUT(port, value)                                                                      \
    do {                                                                                           \
        if (((port)&0xFF) == 0xBB) {                                                               \
            interrupt_enable = uint8_t(value);                                                     \
        } else {                                                                                   \
            SAVE_STATE();                                                                          \
            io->write_io8(int32_t(port), int32_t(value));                                          \
            AFTER_CALL();                                                                          \
        }                                                                                          \
    } while (0)

// Register bytes.
#define REG_B (bc >> 8)
// High halves are taken by a shift alone, so the pairs must stay within 16 bits: a carry left in
// bit 16 of bc would turn up in REG_B.
#define REG_C (bc & 0xFF)
#define REG_D (de >> 8)
#define REG_E (de & 0xFF)
#define REG_H (hl >> 8)
#define REG_L (hl & 0xFF)
#define REG_A a
#define REG_XH (x >> 8)
#define REG_XL (x & 0xFF)
// The setters do not mask v. A value above 0xFF would spill from SET_C into B, or from SET_B past
// bit 15, so callers cut it to 8 bits first.
#define SET_B(v) (bc = (bc & 0x00FF) | ((v) << 8))
#define SET_C(v) (bc = (bc & 0xFF00) | (v))
#define SET_D(v) (de = (de & 0x00FF) | ((v) << 8))
#define SET_E(v) (de = (de & 0xFF00) | (v))
#define SET_H(v) (hl = (hl & 0x00FF) | ((v) << 8))
#define SET_L(v) (hl = (hl & 0xFF00) | (v))
#define SET_A(v) (a = (v))
// These act on x, the copy of IX or IY that the prefix handlers load; the change lasts only if the
// handler finishes at xy_done.
#define SET_XH(v) (x = (x & 0x00FF) | ((v) << 8))
#define SET_XL(v) (x = (x & 0xFF00) | (v))

// Eight-bit arithmetic and logic on A.
#define ADD_A(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a + v_;                                                        \
        f = flags_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & HF) | (r_ >> 8) |                               \
            (((a ^ r_) & (v_ ^ r_) & 0x80) >> 5);                                                  \
        a = r_ & 0xFF;                                                                             \
    } while (0)
// The old carry enters r_ before f is replaced. With a = 0x7F, value 0 and carry 1, r_ is 0x80; a
// ^ v_ ^ r_ is 0xFF, so H is set, and bit 7 of the result differs from both operands, so 0x80 >> 5
// sets P/V for overflow. C is bit 8 of r_.
#define ADC_A(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a + v_ + (f & CF);                                             \
        f = flags_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & HF) | (r_ >> 8) |                               \
            (((a ^ r_) & (v_ ^ r_) & 0x80) >> 5);                                                  \
        a = r_ & 0xFF;                                                                             \
    } while (0)
// r_ is unsigned, so a borrow fills all the upper bits: 0x10 - 0x20 gives 0xFFFFFFF0. The mask
// with CF cuts these to one carry bit; the additions do without it, as their sum reaches at most
// 0x1FF. Overflow needs operands of different sign and a result whose sign differs from A's.
#define SUB_A(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a - v_;                                                        \
        f = flags_sz[r_ & 0xFF] | NF | ((a ^ v_ ^ r_) & HF) | ((r_ >> 8) & CF) |                   \
            (((a ^ v_) & (a ^ r_) & 0x80) >> 5);                                                   \
        a = r_ & 0xFF;                                                                             \
    } while (0)
// The value and the borrow together may reach 0x100, which still works in 32 bits: a = 0, value
// 0xFF and carry 1 give 0xFFFFFF00, so A becomes 0 with Z and C both set.
#define SBC_A(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a - v_ - (f & CF);                                             \
        f = flags_sz[r_ & 0xFF] | NF | ((a ^ v_ ^ r_) & HF) | ((r_ >> 8) & CF) |                   \
            (((a ^ v_) & (a ^ r_) & 0x80) >> 5);                                                   \
        a = r_ & 0xFF;                                                                             \
    } while (0)
#define AND_A(value) (a &= (value), f = flags_szp[a] | HF)
#define XOR_A(value) (a ^= (value), f = flags_szp[a])
#define OR_A(value) (a |= (value), f = flags_szp[a])
// Bits 5 and 3 come from the operand, not from the difference.
#define CP_A(value)                                                                                \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a - v_;                                                        \
        f = (flags_sz[r_ & 0xFF] & ~(YF | XF)) | (v_ & (YF | XF)) | NF | ((a ^ v_ ^ r_) & HF) |    \
            ((r_ >> 8) & CF) | (((a ^ v_) & (a ^ r_) & 0x80) >> 5);                                \
    } while (0)

// The flags other than C can be looked up by the result alone: 0x80 arises only from 0x7F, the one
// overflow, and a low nibble of 0 only from a carry out of bit 3. C is carried over because INC
// leaves it alone.
#define INC8(GET, SET)                                                                             \
    do {                                                                                           \
        uint32_t v_ = ((GET) + 1) & 0xFF;                                                          \
        SET(v_);                                                                                   \
        f = (f & CF) | flags_inc[v_];                                                              \
    } while (0)
// The same scheme downwards: 0x7F arises only from 0x80, and a low nibble of 0xF only from a
// borrow. The mask turns 0 - 1 into 0xFF.
#define DEC8(GET, SET)                                                                             \
    do {                                                                                           \
        uint32_t v_ = ((GET)-1) & 0xFF;                                                            \
        SET(v_);                                                                                   \
        f = (f & CF) | flags_dec[v_];                                                              \
    } while (0)

// Sixteen-bit arithmetic. Bits 5 and 3 are bits 13 and 11 of the result, H the carry out of bit 11.
#define ADD16(dst, value)                                                                          \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = (dst) + v_;                                                    \
        f = (f & (SF | ZF | PF)) | ((r_ >> 8) & (YF | XF)) | (((dst ^ v_ ^ r_) >> 8) & HF) |       \
            (r_ >> 16);                                                                            \
        (dst) = r_ & 0xFFFF;                                                                       \
    } while (0)
// Unlike ADD16 this replaces every flag, with Z taken from all 16 bits. hl = 0x7FFF, value 0 and
// carry 1 give 0x8000: S and H are set, and the overflow lands in P/V since 0x8000 >> 13 is 4.
#define ADC16(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = hl + v_ + (f & CF);                                            \
        f = ((r_ >> 8) & (SF | YF | XF)) | (((hl ^ v_ ^ r_) >> 8) & HF) |                          \
            ((~(hl ^ v_) & (hl ^ r_) & 0x8000) >> 13) | (r_ >> 16) | ((r_ & 0xFFFF) ? 0 : ZF);     \
        hl = r_ & 0xFFFF;                                                                          \
    } while (0)
// The 32-bit difference wraps, so bit 16 is the borrow: 0 - 1 gives 0xFFFFFFFF, that is HL =
// 0xFFFF with C set. SBC HL,HL thus yields 0xFFFF when C was set and 0 when it was clear.
#define SBC16(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = hl - v_ - (f & CF);                                            \
        f = ((r_ >> 8) & (SF | YF | XF)) | (((hl ^ v_ ^ r_) >> 8) & HF) |                          \
            (((hl ^ v_) & (hl ^ r_) & 0x8000) >> 13) | NF | ((r_ >> 16) & CF) |                    \
            ((r_ & 0xFFFF) ? 0 : ZF);                                                              \
        hl = r_ & 0xFFFF;                                                                          \
    } while (0)

// The CB rotates and shifts in opcode order (kind = bits 3 to 5), on an 8-bit value in place.
#define ROTATE(kind, value)                                                                        \
    do {                                                                                           \
        uint32_t c_;                                                                               \
        switch (kind) {                                                                            \
        case 0:                                                                                    \
            c_ = value >> 7;                                                                       \
            value = ((value << 1) | c_) & 0xFF;                                                    \
            break;                                                                                 \
        case 1:                                                                                    \
            c_ = value & 1;                                                                        \
            value = (value >> 1) | (c_ << 7);                                                      \
            break;                                                                                 \
        case 2:                                                                                    \
            c_ = value >> 7;                                                                       \
            value = ((value << 1) | (f & CF)) & 0xFF;                                              \
            break;                                                                                 \
        case 3:                                                                                    \
            c_ = value & 1;                                                                        \
            value = (value >> 1) | ((f & CF) << 7);                                                \
            break;                                                                                 \
        case 4:                                                                                    \
            c_ = value >> 7;                                                                       \
            value = (value << 1) & 0xFF;                                                           \
            break;                                                                                 \
        case 5:                                                                                    \
            c_ = value & 1;                                                                        \
            value = (value >> 1) | (value & 0x80);                                                 \
            break;                                                                                 \
        case 6:                                                                                    \
            c_ = value >> 7;                                                                       \
            value = ((value << 1) | 1) & 0xFF;                                                     \
            break;                                                                                 \
        default:                                                                                   \
            c_ = value & 1;                                                                        \
            value >>= 1;                                                                           \
            break;                                                                                 \
        }                                                                                          \
        f = flags_szp[value] | c_;                                                                 \
    } while (0)

// Flags of the block input and output instructions: k_term is C plus or minus one, as a byte.
#define BLOCKIO_FLAGS(value, k_term, table)                                                        \
    do {                                                                                           \
        uint32_t b_ = REG_B, c_ = REG_C, k_ = (k_term) + (value);                                  \
        uint32_t odd_ = (flags_szp[(b_ - 1) & 0xFF] & PF) ? 0 : 1;                                 \
        uint32_t pv_ = (((c_ ^ (value)) >> 2) & 1) ^ table[c_ & 3][(value)&3] ^ odd_;              \
        f = flags_sz[b_] | (((value) >> 6) & NF) | (k_ > 255 ? (HF | CF) : 0) | (pv_ ? PF : 0);    \
    } while (0)

// The positive forms yield the flag's own bit and not 1, so they are fit for a test but not for a
// comparison with 1. PO and PE read the P/V bit, which holds overflow after arithmetic and parity
// after logic.
#define COND_NZ (!(f & ZF))
#define COND_Z (f & ZF)
#define COND_NC (!(f & CF))
#define COND_C (f & CF)
#define COND_PO (!(f & PF))
#define COND_PE (f & PF)
#define COND_P (!(f & SF))
#define COND_M (f & SF)

// The displacement counts from the address after its own byte, since DISPLACED moves pc before it
// adds the base. A jump at 0x0100 with displacement 0xFE (-2) has pc at 0x0102 and lands on 0x0100
// again. A taken jump costs 5 clocks more; otherwise the byte is stepped over without a read.
#define JR_IF(cond)                                                                                \
    do {                                                                                           \
        if (cond) {                                                                                \
            pc = DISPLACED(pc);                                                                    \
            cb -= 5;                                                                               \
        } else {                                                                                   \
            SKIP(1);                                                                               \
        }                                                                                          \
    } while (0)
// Both outcomes cost the same, so cb is not touched. When the condition fails, the two address
// bytes are skipped unread.
#define JP_IF(cond)                                                                                \
    do {                                                                                           \
        if (cond) {                                                                                \
            FETCH_WORD(t);                                                                         \
            pc = t;                                                                                \
        } else {                                                                                   \
            SKIP(2);                                                                               \
        }                                                                                          \
    } while (0)
// The target is read before the push, so the pushed pc already points behind the operand: a call
// at 0x8000 pushes 0x8003. The 7 clocks of a taken call come on top of the opcode's table cost.
#define CALL_IF(cond)                                                                              \
    do {                                                                                           \
        if (cond) {                                                                                \
            FETCH_WORD(t);                                                                         \
            PUSH(pc);                                                                              \
            pc = t;                                                                                \
            cb -= 7;                                                                               \
        } else {                                                                                   \
            SKIP(2);                                                                               \
        }                                                                                          \
    } while (0)
// The table cost covers the return that is not taken; the 6 clocks are added only when it happens.
#define RET_IF(cond)                                                                               \
    do {                                                                                           \
        if (cond) {                                                                                \
            POP(pc);                                                                               \
            cb -= 6;                                                                               \
        }                                                                                          \
    } while (0)

// The opcodes of a LD r,s row (sources B, C, D, E, H, L, (HL), A) and of an ALU row, labelled
// op_<hi>0 to op_<hi>7 (LOW) or op_<hi>8 to op_<hi>F (HIGH).
// clang-format off
#define LD_ROW_LOW(hi, SET)                                                                        \
    HANDLER(hi##0); SET(REG_B); NEXT;                                                                  \
    HANDLER(hi##1); SET(REG_C); NEXT;                                                                  \
    HANDLER(hi##2); SET(REG_D); NEXT;                                                                  \
    HANDLER(hi##3); SET(REG_E); NEXT;                                                                  \
    HANDLER(hi##4); SET(REG_H); NEXT;                                                                  \
    HANDLER(hi##5); SET(REG_L); NEXT;                                                                  \
    HANDLER(hi##6); SET(RD8(hl)); NEXT;                                                                \
    HANDLER(hi##7); SET(a); NEXT
// The pasted digit forms the label: hi = 4 with the suffix E defines op_4E, which is LD C,(HL)
// when SET is SET_C. Copying a register onto itself, as op_49 does, leaves it unchanged.
#define LD_ROW_HIGH(hi, SET)                                                                       \
    HANDLER(hi##8); SET(REG_B); NEXT;                                                                  \
    HANDLER(hi##9); SET(REG_C); NEXT;                                                                  \
    HANDLER(hi##A); SET(REG_D); NEXT;                                                                  \
    HANDLER(hi##B); SET(REG_E); NEXT;                                                                  \
    HANDLER(hi##C); SET(REG_H); NEXT;                                                                  \
    HANDLER(hi##D); SET(REG_L); NEXT;                                                                  \
    HANDLER(hi##E); SET(RD8(hl)); NEXT;                                                                \
    HANDLER(hi##F); SET(a); NEXT
// Each OP evaluates its operand exactly once, so the RD8(hl) column makes a single memory read. A
// new ALU macro must keep to that.
#define ALU_ROW_LOW(hi, OP)                                                                        \
    HANDLER(hi##0); OP(REG_B); NEXT;                                                                   \
    HANDLER(hi##1); OP(REG_C); NEXT;                                                                   \
    HANDLER(hi##2); OP(REG_D); NEXT;                                                                   \
    HANDLER(hi##3); OP(REG_E); NEXT;                                                                   \
    HANDLER(hi##4); OP(REG_H); NEXT;                                                                   \
    HANDLER(hi##5); OP(REG_L); NEXT;                                                                   \
    HANDLER(hi##6); OP(RD8(hl)); NEXT;                                                                 \
    HANDLER(hi##7); OP(a); NEXT
#define ALU_ROW_HIGH(hi, OP)                                                                       \
    HANDLER(hi##8); OP(REG_B); NEXT;                                                                   \
    HANDLER(hi##9); OP(REG_C); NEXT;                                                                   \
    HANDLER(hi##A); OP(REG_D); NEXT;                                                                   \
    HANDLER(hi##B); OP(REG_E); NEXT;                                                                   \
    HANDLER(hi##C); OP(REG_H); NEXT;                                                                   \
    HANDLER(hi##D); OP(REG_L); NEXT;                                                                   \
    HANDLER(hi##E); OP(RD8(hl)); NEXT;                                                                 \
    HANDLER(hi##F); OP(a); NEXT
// clang-format on

// The index forms of an ALU row: XH, XL and (X+d).
#define ALU_ROW_XY(base, OP)                                                                       \
    case base + 4: OP(REG_XH); goto xy_done;                                                       \
    case base + 5: OP(REG_XL); goto xy_done;                                                       \
    case base + 6:                                                                                 \
        ea = DISPLACED(x);                                                                         \
        OP(RD8(ea));                                                                               \
        goto xy_done

// The index forms of a LD r,s row whose destination is not XH or XL.
#define LD_ROW_XY(base, SET)                                                                       \
    case base + 4: SET(REG_XH); goto xy_done;                                                      \
    case base + 5: SET(REG_XL); goto xy_done;                                                      \
    case base + 6:                                                                                 \
        ea = DISPLACED(x);                                                                         \
        SET(RD8(ea));                                                                              \
        goto xy_done

// A LD XH,s or LD XL,s row; the (X+d) source loads the real H or L.
#define LD_ROW_X(base, SET, SET_REAL)                                                              \
    case base + 0: SET(REG_B); goto xy_done;                                                       \
    case base + 1: SET(REG_C); goto xy_done;                                                       \
    case base + 2: SET(REG_D); goto xy_done;                                                       \
    case base + 3: SET(REG_E); goto xy_done;                                                       \
    case base + 4: SET(REG_XH); goto xy_done;                                                      \
    case base + 5: SET(REG_XL); goto xy_done;                                                      \
    case base + 6:                                                                                 \
        ea = DISPLACED(x);                                                                         \
        SET_REAL(RD8(ea));                                                                         \
        goto xy_done;                                                                              \
    case base + 7:                                                                                 \
        SET(a);                                                                                    \
        goto xy_done

// A non-maskable input needs nothing but its pending bit. A maskable one needs IFF1 and the same
// bit set in pending_interrupts and interrupt_enable: pending 0x08 is takable with enable 0x0A and
// waits with enable 0x02.
#define TAKABLE()                                                                                  \
    ((pending_interrupts & pending_nmi) || (IFF1 && (pending_interrupts & interrupt_enable & 0x0F)))

// The entry of an unprefixed opcode's handler, which charges the opcode's clocks as a constant.
#define HANDLER(code) op_##code : cb -= cycles_main[0x##code]

// Ends an unprefixed instruction: the next step's dispatch is repeated in every handler so that
// each has its own indirect jump to predict. The checking path returns to the top of the loop.
#define NEXT                                                                                       \
    {                                                                                              \
        if (!checked && cb > limit) {                                                              \
            FETCH_OPCODE();                                                                        \
            goto* main_ops[op];                                                                    \
        }                                                                                          \
        continue;                                                                                  \
    }

// Carries out whole instructions while cb stays above limit. Handlers end in NEXT, which chains
// straight to the following opcode, return to the loop top by continue, or go to examine, the one
// place where interrupts are accepted. The balance is taken from clock_balance and stored back at
// the end, so an overshoot remains there as a negative number.
template <Z80::RUN_PATH path> void Z80::execute_steps() {
    constexpr bool paged = path == RUN_PATH::pages;
    constexpr bool checked = path == RUN_PATH::monitored;
    // Entry n must be the label of opcode n, because op indexes the table unchecked; RD8 keeps op
    // within 0 to 255. Labels belong to one instantiation, so each form of the loop has its own
    // table.
    static const void* const main_ops[256] = {
        &&op_00, &&op_01, &&op_02, &&op_03, &&op_04, &&op_05, &&op_06, &&op_07, &&op_08, &&op_09,
        &&op_0A, &&op_0B, &&op_0C, &&op_0D, &&op_0E, &&op_0F, &&op_10, &&op_11, &&op_12, &&op_13,
        &&op_14, &&op_15, &&op_16, &&op_17, &&op_18, &&op_19, &&op_1A, &&op_1B, &&op_1C, &&op_1D,
        &&op_1E, &&op_1F, &&op_20, &&op_21, &&op_22, &&op_23, &&op_24, &&op_25, &&op_26, &&op_27,
        &&op_28, &&op_29, &&op_2A, &&op_2B, &&op_2C, &&op_2D, &&op_2E, &&op_2F, &&op_30, &&op_31,
        &&op_32, &&op_33, &&op_34, &&op_35, &&op_36, &&op_37, &&op_38, &&op_39, &&op_3A, &&op_3B,
        &&op_3C, &&op_3D, &&op_3E, &&op_3F, &&op_40, &&op_41, &&op_42, &&op_43, &&op_44, &&op_45,
        &&op_46, &&op_47, &&op_48, &&op_49, &&op_4A, &&op_4B, &&op_4C, &&op_4D, &&op_4E, &&op_4F,
        &&op_50, &&op_51, &&op_52, &&op_53, &&op_54, &&op_55, &&op_56, &&op_57, &&op_58, &&op_59,
        &&op_5A, &&op_5B, &&op_5C, &&op_5D, &&op_5E, &&op_5F, &&op_60, &&op_61, &&op_62, &&op_63,
        &&op_64, &&op_65, &&op_66, &&op_67, &&op_68, &&op_69, &&op_6A, &&op_6B, &&op_6C, &&op_6D,
        &&op_6E, &&op_6F, &&op_70, &&op_71, &&op_72, &&op_73, &&op_74, &&op_75, &&op_76, &&op_77,
        &&op_78, &&op_79, &&op_7A, &&op_7B, &&op_7C, &&op_7D, &&op_7E, &&op_7F, &&op_80, &&op_81,
        &&op_82, &&op_83, &&op_84, &&op_85, &&op_86, &&op_87, &&op_88, &&op_89, &&op_8A, &&op_8B,
        &&op_8C, &&op_8D, &&op_8E, &&op_8F, &&op_90, &&op_91, &&op_92, &&op_93, &&op_94, &&op_95,
        &&op_96, &&op_97, &&op_98, &&op_99, &&op_9A, &&op_9B, &&op_9C, &&op_9D, &&op_9E, &&op_9F,
        &&op_A0, &&op_A1, &&op_A2, &&op_A3, &&op_A4, &&op_A5, &&op_A6, &&op_A7, &&op_A8, &&op_A9,
        &&op_AA, &&op_AB, &&op_AC, &&op_AD, &&op_AE, &&op_AF, &&op_B0, &&op_B1, &&op_B2, &&op_B3,
        &&op_B4, &&op_B5, &&op_B6, &&op_B7, &&op_B8, &&op_B9, &&op_BA, &&op_BB, &&op_BC, &&op_BD,
        &&op_BE, &&op_BF, &&op_C0, &&op_C1, &&op_C2, &&op_C3, &&op_C4, &&op_C5, &&op_C6, &&op_C7,
        &&op_C8, &&op_C9, &&op_CA, &&op_CB, &&op_CC, &&op_CD, &&op_CE, &&op_CF, &&op_D0, &&op_D1,
        &&op_D2, &&op_D3, &&op_D4, &&op_D5, &&op_D6, &&op_D7, &&op_D8, &&op_D9, &&op_DA, &&op_DB,
        &&op_DC, &&op_DD, &&op_DE, &&op_DF, &&op_E0, &&op_E1, &&op_E2, &&op_E3, &&op_E4, &&op_E5,
        &&op_E6, &&op_E7, &&op_E8, &&op_E9, &&op_EA, &&op_EB, &&op_EC, &&op_ED, &&op_EE, &&op_EF,
        &&op_F0, &&op_F1, &&op_F2, &&op_F3, &&op_F4, &&op_F5, &&op_F6, &&op_F7, &&op_F8, &&op_F9,
        &&op_FA, &&op_FB, &&op_FC, &&op_FD, &&op_FE, &&op_FF,
    };

    // mem is not const, unlike io and ack, because a monitor may rewire memory_device and
    // CONSULT_MONITOR then looks it up again.
    DEVICE* mem = memory_device ? memory_device : &open_bus;
    uint8_t* const* const read_pages = pages.read;
    uint8_t* const* const write_pages = pages.write;
    DEVICE* const io = io_device ? io_device : &open_bus;
    DEVICE* const ack = interrupt_device ? interrupt_device : &open_bus;

    // The locals are wider than the registers they hold, so that carries and borrows show up above
    // bit 7 or 15, where the flag macros collect them. Handlers must cut their results back to
    // register width.
    uint32_t pc = PC, sp = SP, a = AF >> 8, f = AF & 0xFF;
    uint32_t bc = BC, de = DE, hl = HL, ix = IX, iy = IY;
    uint32_t r = R, r7 = R & 0x80;
    int32_t cb = clock_balance;
    // DISPLACED overwrites t, so nothing can be kept there across it. op must still hold the last
    // fetched opcode when control goes to dispatch, and x carries the index register from a prefix
    // handler to xy_done.
    uint32_t op = 0, t = 0, v = 0, ea = 0, x = 0;
    bool use_ix = true;

    // The loop below runs while cb > limit. Normally limit is 0; when an input becomes acceptable
    // (and must be taken after the next step) it is raised so that the loop ends after one step.
    int32_t limit = 0;
    examine_due = false;
    // An input that is already acceptable when the run starts is taken after one step, not before
    // it. With cb = 100 limit becomes 99, so a 4-clock instruction leaves 96 and ends the inner
    // loop. This also keeps the instruction after EI ahead of the interrupt when a monitor ended
    // the previous run between the two.
    if (TAKABLE()) {
        examine_due = true;
        limit = cb - 1;
    }

    for (;;) {
        // A step may start with one clock left and still runs to its end, so cb can finish below
        // zero. With a raised limit the loop ends for the examination and not for the end of the
        // run; examine_due tells the two cases apart further down.
        while (cb > limit) {
            CONSULT_MONITOR();
            FETCH_OPCODE();
        dispatch:
            // Also reached by goto from the EI handler and from an index prefix whose opcode has
            // no index form. Both arrive with op fetched and r and pc advanced, so nothing must be
            // fetched again here.
            goto* main_ops[op];
            HANDLER(00);
            NEXT;
            HANDLER(01);
            FETCH_WORD(bc);
            NEXT;
            HANDLER(02);
            WR8(bc, a);
            NEXT;
            HANDLER(03);
            bc = (bc + 1) & 0xFFFF;
            NEXT;
            HANDLER(04);
            INC8(REG_B, SET_B);
            NEXT;
            HANDLER(05);
            DEC8(REG_B, SET_B);
            NEXT;
            HANDLER(06);
            FETCH_BYTE(t);
            SET_B(t);
            NEXT;
            HANDLER(07);
            // After the rotation the old bit 7 sits in bit 0, the place of C, so masking A with CF
            // yields the carry: 0x81 becomes 0x03 with C set. S, Z and P/V stay as they were.
            a = ((a << 1) | (a >> 7)) & 0xFF;
            f = (f & (SF | ZF | PF)) | (a & (YF | XF | CF));
            NEXT;
            HANDLER(08);
            // The alternate set has no working copies, so the exchange is made with the field
            // itself, with A and F packed into one word as AF_ holds them.
            t = AF_;
            AF_ = uint16_t(a << 8 | f);
            a = t >> 8;
            f = t & 0xFF;
            NEXT;
            HANDLER(09);
            ADD16(hl, bc);
            NEXT;
            HANDLER(0A);
            a = RD8(bc);
            NEXT;
            HANDLER(0B);
            bc = (bc - 1) & 0xFFFF;
            NEXT;
            HANDLER(0C);
            INC8(REG_C, SET_C);
            NEXT;
            HANDLER(0D);
            DEC8(REG_C, SET_C);
            NEXT;
            HANDLER(0E);
            FETCH_BYTE(t);
            SET_C(t);
            NEXT;
            HANDLER(0F);
            t = a & 1;
            a = (a >> 1) | (t << 7);
            f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | t;
            NEXT;

            HANDLER(10);
            // DJNZ changes no flags. B is tested after the decrement, so B = 0 wraps to 0xFF and a
            // loop runs 256 times.
            t = (REG_B - 1) & 0xFF;
            SET_B(t);
            JR_IF(t != 0);
            NEXT;
            HANDLER(11);
            FETCH_WORD(de);
            NEXT;
            HANDLER(12);
            WR8(de, a);
            NEXT;
            HANDLER(13);
            de = (de + 1) & 0xFFFF;
            NEXT;
            HANDLER(14);
            INC8(REG_D, SET_D);
            NEXT;
            HANDLER(15);
            DEC8(REG_D, SET_D);
            NEXT;
            HANDLER(16);
            FETCH_BYTE(t);
            SET_D(t);
            NEXT;
            HANDLER(17);
            // The old C enters bit 0 and the old bit 7 becomes the new C, so t must be taken
            // before A is overwritten. 0x80 with C clear gives 0 with C set.
            t = a >> 7;
            a = ((a << 1) | (f & CF)) & 0xFF;
            f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | t;
            NEXT;
            HANDLER(18);
            pc = DISPLACED(pc);
            NEXT;
            HANDLER(19);
            ADD16(hl, de);
            NEXT;
            HANDLER(1A);
            a = RD8(de);
            NEXT;
            HANDLER(1B);
            de = (de - 1) & 0xFFFF;
            NEXT;
            HANDLER(1C);
            INC8(REG_E, SET_E);
            NEXT;
            HANDLER(1D);
            DEC8(REG_E, SET_E);
            NEXT;
            HANDLER(1E);
            FETCH_BYTE(t);
            SET_E(t);
            NEXT;
            HANDLER(1F);
            t = a & 1;
            a = (a >> 1) | ((f & CF) << 7);
            f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | t;
            NEXT;

            HANDLER(20);
            JR_IF(COND_NZ);
            NEXT;
            HANDLER(21);
            FETCH_WORD(hl);
            NEXT;
            HANDLER(22);
            FETCH_WORD(t);
            WR16(t, hl);
            NEXT;
            HANDLER(23);
            hl = (hl + 1) & 0xFFFF;
            NEXT;
            HANDLER(24);
            INC8(REG_H, SET_H);
            NEXT;
            HANDLER(25);
            DEC8(REG_H, SET_H);
            NEXT;
            HANDLER(26);
            FETCH_BYTE(t);
            SET_H(t);
            NEXT;
            HANDLER(27);
            // The index combines A in bits 0 to 7 with C moved to 0x100, H to 0x200 and N to
            // 0x400, so the table needs 2048 entries. An entry has the new A in its high byte and
            // the complete new F in its low byte. A = 0x15 with N and H set reads entry 0x615.
            t = daa_table[a | (f & CF) << 8 | (f & HF) << 5 | (f & NF) << 9];
            a = t >> 8;
            f = t & 0xFF;
            NEXT;
            HANDLER(28);
            JR_IF(COND_Z);
            NEXT;
            HANDLER(29);
            ADD16(hl, hl);
            NEXT;
            HANDLER(2A);
            FETCH_WORD(t);
            hl = RD16(t);
            NEXT;
            HANDLER(2B);
            hl = (hl - 1) & 0xFFFF;
            NEXT;
            HANDLER(2C);
            INC8(REG_L, SET_L);
            NEXT;
            HANDLER(2D);
            DEC8(REG_L, SET_L);
            NEXT;
            HANDLER(2E);
            FETCH_BYTE(t);
            SET_L(t);
            NEXT;
            HANDLER(2F);
            a ^= 0xFF;
            f = (f & (SF | ZF | PF | CF)) | (a & (YF | XF)) | HF | NF;
            NEXT;

            HANDLER(30);
            JR_IF(COND_NC);
            NEXT;
            HANDLER(31);
            FETCH_WORD(sp);
            NEXT;
            HANDLER(32);
            FETCH_WORD(t);
            WR8(t, a);
            NEXT;
            HANDLER(33);
            sp = (sp + 1) & 0xFFFF;
            NEXT;
            HANDLER(34);
            v = (RD8(hl) + 1) & 0xFF;
            WR8(hl, v);
            f = (f & CF) | flags_inc[v];
            NEXT;
            HANDLER(35);
            v = (RD8(hl) - 1) & 0xFF;
            WR8(hl, v);
            f = (f & CF) | flags_dec[v];
            NEXT;
            HANDLER(36);
            FETCH_BYTE(t);
            WR8(hl, t);
            NEXT;
            HANDLER(37);
            f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | CF;
            NEXT;
            HANDLER(38);
            JR_IF(COND_C);
            NEXT;
            HANDLER(39);
            ADD16(hl, sp);
            NEXT;
            HANDLER(3A);
            FETCH_WORD(t);
            a = RD8(t);
            NEXT;
            HANDLER(3B);
            sp = (sp - 1) & 0xFFFF;
            NEXT;
            HANDLER(3C);
            INC8(a, SET_A);
            NEXT;
            HANDLER(3D);
            DEC8(a, SET_A);
            NEXT;
            HANDLER(3E);
            FETCH_BYTE(a);
            NEXT;
            HANDLER(3F);
            // The final exclusive-or flips C alone. H receives the old C through the shift by 4:
            // with C set before, the result has H set and C clear.
            f = ((f & (SF | ZF | PF | CF)) | (a & (YF | XF)) | ((f & CF) << 4)) ^ CF;
            NEXT;

            LD_ROW_LOW(4, SET_B);
            LD_ROW_HIGH(4, SET_C);
            LD_ROW_LOW(5, SET_D);
            LD_ROW_HIGH(5, SET_E);
            LD_ROW_LOW(6, SET_H);
            LD_ROW_HIGH(6, SET_L);
            // This row is written out by hand because 0x76, where LD (HL),(HL) would fall, is
            // HALT.
            HANDLER(70);
            WR8(hl, REG_B);
            NEXT;
            HANDLER(71);
            WR8(hl, REG_C);
            NEXT;
            HANDLER(72);
            WR8(hl, REG_D);
            NEXT;
            HANDLER(73);
            WR8(hl, REG_E);
            NEXT;
            HANDLER(74);
            WR8(hl, REG_H);
            NEXT;
            HANDLER(75);
            WR8(hl, REG_L);
            NEXT;
            HANDLER(76);
            // HALT: stay on the opcode. When no input can be taken, the repetitions that
            // would fill the rest of the run are charged at once (one by one for a monitor).
            halted = true;
            // With pc back on the HALT byte, a later run fetches it again. The examination adds 1
            // to pc when it ends the halt, so the two places must change together.
            pc = (pc - 1) & 0xFFFF;
            if (TAKABLE()) goto examine;
            if (!checked && cb > limit) {
                // Rounds up to whole 4-clock repetitions, so that the balance ends where single
                // steps would leave it: with limit 0, 10 clocks left give (10 + 3) / 4 = 3
                // repeats, 12 clocks and a balance of -2. R advances by the same number, one for
                // each opcode fetch left out.
                uint32_t repeats = (uint32_t(cb - limit) + 3) / 4;
                cb -= int32_t(repeats * 4);
                r += repeats;
            }
            NEXT;
            HANDLER(77);
            WR8(hl, a);
            NEXT;
            LD_ROW_HIGH(7, SET_A);

            ALU_ROW_LOW(8, ADD_A);
            ALU_ROW_HIGH(8, ADC_A);
            ALU_ROW_LOW(9, SUB_A);
            ALU_ROW_HIGH(9, SBC_A);
            ALU_ROW_LOW(A, AND_A);
            ALU_ROW_HIGH(A, XOR_A);
            ALU_ROW_LOW(B, OR_A);
            ALU_ROW_HIGH(B, CP_A);

            HANDLER(C0);
            RET_IF(COND_NZ);
            NEXT;
            HANDLER(C1);
            POP(bc);
            NEXT;
            HANDLER(C2);
            JP_IF(COND_NZ);
            NEXT;
            HANDLER(C3);
            FETCH_WORD(t);
            pc = t;
            NEXT;
            HANDLER(C4);
            CALL_IF(COND_NZ);
            NEXT;
            HANDLER(C5);
            PUSH(bc);
            NEXT;
            HANDLER(C6);
            FETCH_BYTE(t);
            ADD_A(t);
            NEXT;
            HANDLER(C7);
            // pc already points past the one-byte opcode, so it is the return address as it
            // stands. The other restart handlers differ only in their target, which is bits 3 to 5
            // of the opcode times 8.
            PUSH(pc);
            pc = 0x00;
            NEXT;
            HANDLER(C8);
            RET_IF(COND_Z);
            NEXT;
            HANDLER(C9);
            POP(pc);
            NEXT;
            HANDLER(CA);
            JP_IF(COND_Z);
            NEXT;
            HANDLER(CB);
            // The second byte counts in R like an opcode. Bits 3 to 7 name the operation and bits
            // 0 to 2 the operand, which is read into v, changed there and put back by the second
            // switch. 0x46, for example, tests bit 0 of the byte at HL.
            FETCH_OPCODE();
            cb -= cycles_cb[op];
            switch (op & 7) {
            case 0: v = REG_B; break;
            case 1: v = REG_C; break;
            case 2: v = REG_D; break;
            case 3: v = REG_E; break;
            case 4: v = REG_H; break;
            case 5: v = REG_L; break;
            case 6: v = RD8(hl); break;
            default: v = a; break;
            }
            if (op < 0x40) {
                // op is below 0x40, so op >> 3 is 0 to 7 and selects the rotate or shift directly.
                // For 0x3E it is 7: v = 0x01 becomes 0 with C set.
                ROTATE(op >> 3, v);
            } else if (op < 0x80) {
                // BIT leaves before the second switch because it writes nothing back; a memory
                // operand is read once and not written. For op = 0x7F, (0x7F >> 3) & 7 is 7, so
                // the mask is 0x80. C survives.
                f = (f & CF) | HF | flags_szbit[v & (1u << ((op >> 3) & 7))];
                NEXT;
            } else if (op < 0xC0) {
                v &= ~(1u << ((op >> 3) & 7));
            } else {
                v |= 1u << ((op >> 3) & 7);
            }
            switch (op & 7) {
            case 0: SET_B(v); break;
            case 1: SET_C(v); break;
            case 2: SET_D(v); break;
            case 3: SET_E(v); break;
            case 4: SET_H(v); break;
            case 5: SET_L(v); break;
            case 6: WR8(hl, v); break;
            default: a = v; break;
            }
            NEXT;
            HANDLER(CC);
            CALL_IF(COND_Z);
            NEXT;
            HANDLER(CD);
            FETCH_WORD(t);
            PUSH(pc);
            pc = t;
            NEXT;
            HANDLER(CE);
            FETCH_BYTE(t);
            ADC_A(t);
            NEXT;
            HANDLER(CF);
            PUSH(pc);
            pc = 0x08;
            NEXT;

            HANDLER(D0);
            RET_IF(COND_NC);
            NEXT;
            HANDLER(D1);
            POP(de);
            NEXT;
            HANDLER(D2);
            JP_IF(COND_NC);
            NEXT;
            HANDLER(D3);
            FETCH_BYTE(t);
            // A supplies the upper half of the port number: A = 0x12 and operand 0x34 address port
            // 0x1234. The examination must follow, since the device may have raised an input or
            // the write may have changed interrupt_enable.
            PORT_OUT(a << 8 | t, a);
            goto examine;
            HANDLER(D4);
            CALL_IF(COND_NC);
            NEXT;
            HANDLER(D5);
            PUSH(de);
            NEXT;
            HANDLER(D6);
            FETCH_BYTE(t);
            SUB_A(t);
            NEXT;
            HANDLER(D7);
            PUSH(pc);
            pc = 0x10;
            NEXT;
            HANDLER(D8);
            RET_IF(COND_C);
            NEXT;
            HANDLER(D9);
            t = BC_, BC_ = uint16_t(bc), bc = t;
            t = DE_, DE_ = uint16_t(de), de = t;
            t = HL_, HL_ = uint16_t(hl), hl = t;
            NEXT;
            HANDLER(DA);
            JP_IF(COND_C);
            NEXT;
            HANDLER(DB);
            FETCH_BYTE(t);
            // The port number is worked out from the old A before the read replaces it. No flag
            // changes, unlike the inputs through BC after an 0xED prefix.
            PORT_IN(a << 8 | t, a);
            goto examine;
            HANDLER(DC);
            CALL_IF(COND_C);
            NEXT;
            HANDLER(DD);
            use_ix = true;
            // x becomes the working copy of IX, and use_ix tells xy_done where to put it back. In
            // a chain of prefixes each one passes through here or through its twin for IY, so the
            // last prefix decides.
            x = ix;
            goto index_prefix;
            HANDLER(DE);
            FETCH_BYTE(t);
            SBC_A(t);
            NEXT;
            HANDLER(DF);
            PUSH(pc);
            pc = 0x18;
            NEXT;

            HANDLER(E0);
            RET_IF(COND_PO);
            NEXT;
            HANDLER(E1);
            POP(hl);
            NEXT;
            HANDLER(E2);
            JP_IF(COND_PO);
            NEXT;
            HANDLER(E3);
            // The word on the stack must be read before it is overwritten; sp itself does not
            // move.
            t = RD16(sp);
            WR16(sp, hl);
            hl = t;
            NEXT;
            HANDLER(E4);
            CALL_IF(COND_PO);
            NEXT;
            HANDLER(E5);
            PUSH(hl);
            NEXT;
            HANDLER(E6);
            FETCH_BYTE(t);
            AND_A(t);
            NEXT;
            HANDLER(E7);
            PUSH(pc);
            pc = 0x20;
            NEXT;
            HANDLER(E8);
            RET_IF(COND_PE);
            NEXT;
            HANDLER(E9);
            // The target is the value of HL itself; no memory is read, in spite of the usual
            // notation JP (HL).
            pc = hl;
            NEXT;
            HANDLER(EA);
            JP_IF(COND_PE);
            NEXT;
            HANDLER(EB);
            t = de, de = hl, hl = t;
            NEXT;
            HANDLER(EC);
            CALL_IF(COND_PE);
            NEXT;
            HANDLER(ED);
            goto extended;
            HANDLER(EE);
            FETCH_BYTE(t);
            XOR_A(t);
            NEXT;
            HANDLER(EF);
            PUSH(pc);
            pc = 0x28;
            NEXT;

            HANDLER(F0);
            RET_IF(COND_P);
            NEXT;
            HANDLER(F1);
            POP(t);
            a = t >> 8;
            f = t & 0xFF;
            NEXT;
            HANDLER(F2);
            JP_IF(COND_P);
            NEXT;
            HANDLER(F3);
            // No examination is needed, because clearing IFF1 cannot make an input acceptable. If
            // one was already due after this step, it finds IFF1 at 0 and can take only a
            // non-maskable input.
            IFF1 = IFF2 = 0;
            NEXT;
            HANDLER(F4);
            CALL_IF(COND_P);
            NEXT;
            HANDLER(F5);
            PUSH(a << 8 | f);
            NEXT;
            HANDLER(F6);
            FETCH_BYTE(t);
            OR_A(t);
            NEXT;
            HANDLER(F7);
            PUSH(pc);
            pc = 0x30;
            NEXT;
            HANDLER(F8);
            RET_IF(COND_M);
            NEXT;
            HANDLER(F9);
            sp = hl;
            NEXT;
            HANDLER(FA);
            JP_IF(COND_M);
            NEXT;
            HANDLER(FB);
            // EI: the next instruction belongs to the same step.
            IFF1 = IFF2 = 1;
            // An acceptable input must wait until the instruction after EI has run. A limit of cb
            // - 1 ends the inner loop once that instruction has charged its clocks, and
            // examine_due then leads to the examination. A handler can thus end in EI and RET,
            // with the RET done before the next interrupt pushes its own return address.
            if (TAKABLE()) {
                examine_due = true;
                limit = cb - 1;
            }
            // The next instruction is fetched without a look at cb, so only a monitor's break can
            // end the run between the two. The monitor has to be asked at this point, because the
            // loop top, where it is normally consulted, is bypassed.
            CONSULT_MONITOR();
            FETCH_OPCODE();
            goto dispatch;
            HANDLER(FC);
            CALL_IF(COND_M);
            NEXT;
            HANDLER(FD);
            use_ix = false;
            x = iy;
            goto index_prefix;
            HANDLER(FE);
            FETCH_BYTE(t);
            CP_A(t);
            NEXT;
            HANDLER(FF);
            PUSH(pc);
            pc = 0x38;
            NEXT;

        extended:
            // The clocks of the second byte are charged before its bus accesses. Cases end with
            // continue, which goes to the top of the loop, or go to examine when they may have
            // made an input acceptable.
            FETCH_OPCODE();
            cb -= cycles_ed[op];
            switch (op) {
            case 0x40:
                // The whole of BC is the port number. The byte goes through v and enters the
                // register only after the call, because on the page path AFTER_CALL reloads bc
                // from the fields and would wipe out an earlier change.
                PORT_IN(bc, v);
                SET_B(v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x48:
                PORT_IN(bc, v);
                SET_C(v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x50:
                PORT_IN(bc, v);
                SET_D(v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x58:
                PORT_IN(bc, v);
                SET_E(v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x60:
                PORT_IN(bc, v);
                SET_H(v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x68:
                PORT_IN(bc, v);
                SET_L(v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x70:
                // No register receives the byte here; only the flags show it.
                PORT_IN(bc, v);
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x78:
                PORT_IN(bc, v);
                a = v;
                f = (f & CF) | flags_szp[v];
                goto examine;
            case 0x41: PORT_OUT(bc, REG_B); goto examine;
            case 0x49: PORT_OUT(bc, REG_C); goto examine;
            case 0x51: PORT_OUT(bc, REG_D); goto examine;
            case 0x59: PORT_OUT(bc, REG_E); goto examine;
            case 0x61: PORT_OUT(bc, REG_H); goto examine;
            case 0x69: PORT_OUT(bc, REG_L); goto examine;
            case 0x71: PORT_OUT(bc, 0); goto examine;
            case 0x79: PORT_OUT(bc, a); goto examine;
            case 0x42: SBC16(bc); continue;
            case 0x52: SBC16(de); continue;
            case 0x62: SBC16(hl); continue;
            case 0x72: SBC16(sp); continue;
            case 0x4A: ADC16(bc); continue;
            case 0x5A: ADC16(de); continue;
            case 0x6A: ADC16(hl); continue;
            case 0x7A: ADC16(sp); continue;
            case 0x43:
                FETCH_WORD(t);
                WR16(t, bc);
                continue;
            case 0x53:
                FETCH_WORD(t);
                WR16(t, de);
                continue;
            case 0x63:
                FETCH_WORD(t);
                WR16(t, hl);
                continue;
            case 0x73:
                FETCH_WORD(t);
                WR16(t, sp);
                continue;
            case 0x4B:
                FETCH_WORD(t);
                bc = RD16(t);
                continue;
            case 0x5B:
                FETCH_WORD(t);
                de = RD16(t);
                continue;
            case 0x6B:
                FETCH_WORD(t);
                hl = RD16(t);
                continue;
            case 0x7B:
                FETCH_WORD(t);
                sp = RD16(t);
                continue;
            case 0x44:
            case 0x4C:
            case 0x54:
            case 0x5C:
            case 0x64:
            case 0x6C:
            case 0x74:
            case 0x7C:
                // All of these opcodes compute 0 - A through SUB_A, so the flags are those of a
                // subtraction: A = 0x80 stays 0x80 with P/V and C set, and A = 0 leaves C clear.
                v = a;
                a = 0;
                SUB_A(v);
                continue;
            case 0x45:
            case 0x55:
            case 0x65:
            case 0x75:
                // Accepting a non-maskable input clears IFF1 alone, so IFF2 still has the earlier
                // setting and copying it restores IFF1. That can make a waiting maskable input
                // acceptable, hence the examination.
                POP(pc);
                IFF1 = IFF2;
                goto examine;
            case 0x4D:
            case 0x5D:
            case 0x6D:
            case 0x7D:
                // The return is completed before the state is saved, so the interrupt device sees
                // pc and sp as they are after it. The device may raise its next request during
                // notify_reti, and the examination that follows picks it up.
                POP(pc);
                IFF1 = IFF2;
                SAVE_STATE();
                ack->notify_reti();
                AFTER_CALL();
                goto examine;
            case 0x46:
            case 0x4E:
            case 0x66:
            // The mode is only recorded: the acceptance code below chooses its target without
            // reading IM.
            case 0x6E: IM = 0; continue;
            case 0x56:
            case 0x76: IM = 1; continue;
            case 0x5E:
            case 0x7E: IM = 2; continue;
            case 0x47: I = uint8_t(a); continue;
            case 0x4F:
                // r7 must be set along with r, or the stored R would keep its old bit 7.
                r = a;
                r7 = a & 0x80;
                continue;
            case 0x57:
                a = I;
                // P/V reports IFF2, which lets a program find out whether interrupts were enabled.
                f = (f & CF) | flags_sz[a] | (IFF2 ? PF : 0);
                continue;
            case 0x5F:
                // r already includes the two opcode fetches of this instruction. Bit 7 has to come
                // from r7, because the running count changes its own bit 7: from 0x7F it goes to
                // 0x80, while R goes to 0x00.
                a = r7 | (r & 0x7F);
                f = (f & CF) | flags_sz[a] | (IFF2 ? PF : 0);
                continue;
            case 0x67:
                // Nibbles move to the right through the low nibble of A: A = 0x12 and memory 0x34
                // give memory 0x23 and A = 0x14. The write comes before A changes because it needs
                // the old low nibble.
                v = RD8(hl);
                WR8(hl, ((a << 4) | (v >> 4)) & 0xFF);
                a = (a & 0xF0) | (v & 0x0F);
                f = (f & CF) | flags_szp[a];
                continue;
            case 0x6F:
                // The other direction: A = 0x12 and memory 0x34 give memory 0x42 and A = 0x13. In
                // both forms the high nibble of A stays, and the flags describe A and not the
                // memory byte.
                v = RD8(hl);
                WR8(hl, ((v << 4) | (a & 0x0F)) & 0xFF);
                a = (a & 0xF0) | (v >> 4);
                f = (f & CF) | flags_szp[a];
                continue;

            case 0xA0:
            case 0xA8:
            case 0xB0:
            case 0xB8: {
                // LDI, LDD, LDIR, LDDR. LDIR repeats through the run loop, LDDR inside the step;
                // either way an iteration that repeats costs 21 clocks and the last one 16.
                uint32_t step = (op & 0x08) ? 0xFFFF : 1;
                // step is added modulo 65536, so 0xFFFF counts down by one. BC is lowered before
                // its test, so BC = 0 at the start means 65536 bytes, not none.
                for (;;) {
                    v = RD8(hl);
                    WR8(de, v);
                    hl = (hl + step) & 0xFFFF;
                    de = (de + step) & 0xFFFF;
                    bc = (bc - 1) & 0xFFFF;
                    // Bits 3 and 1 of the copied byte plus A supply bits 3 and 5 of F; the shift
                    // by 4 moves bit 1 to bit 5. P/V stays set while BC is not yet 0.
                    t = (v + a) & 0xFF;
                    f = (f & (SF | ZF | CF)) | (bc ? PF : 0) | (t & XF) | ((t << 4) & YF);
                    if (op < 0xB0 || bc == 0) break;
                    if (op == 0xB0) {
                        // Stepping pc back over both opcode bytes makes the loop fetch LDIR again,
                        // so a run may end, or a monitor step in, between iterations. The next
                        // iteration's own 16 clocks are charged when it is fetched.
                        cb -= 5;
                        pc = (pc - 2) & 0xFFFF;
                        break;
                    }
                    // LDDR goes on whatever the balance. Three bytes cost 16 + 21 + 21 = 58
                    // clocks, the same as LDIR with 21 + 21 + 16.
                    cb -= block_repeat;
                }
                continue;
            }
            case 0xA1:
            case 0xA9:
            case 0xB1:
            case 0xB9: {
                // CPI, CPD, CPIR, CPDR.
                uint32_t step = (op & 0x08) ? 0xFFFF : 1;
                for (;;) {
                    v = RD8(hl);
                    // The comparison changes neither A nor C. t is 0 on a match; HL still moves
                    // on, so it ends one place beyond the matching byte in the direction of
                    // travel.
                    t = (a - v) & 0xFF;
                    hl = (hl + step) & 0xFFFF;
                    bc = (bc - 1) & 0xFFFF;
                    // H is the borrow out of bit 3. Bits 3 and 5 of F come from the difference
                    // less that borrow: A = 0x10 and a byte of 0x01 give t = 0x0F, half = 0x10 and
                    // n = 0x0E, whose bits 3 and 1 set both of them.
                    uint32_t half = (a ^ v ^ t) & HF;
                    uint32_t n = t - (half >> 4);
                    f = (f & CF) | NF | (flags_sz[t] & ~(YF | XF)) | half | (n & XF) |
                        ((n << 4) & YF) | (bc ? PF : 0);
                    // The repeating forms stop on a match or when BC runs out. Z set tells of a
                    // match and P/V clear of an exhausted count; both can hold at once.
                    if (op < 0xB0 || bc == 0 || t == 0) break;
                    cb -= block_repeat;
                }
                continue;
            }
            case 0xA2:
            case 0xAA:
            case 0xB2:
            case 0xBA: {
                // INI, IND, INIR, INDR.
                bool down = op & 0x08;
                for (;;) {
                    // The port is read while B still has its old value, so the upper port byte
                    // shows the count before the decrement. B = 0 at the start wraps to 0xFF and
                    // gives 256 transfers in the repeating forms.
                    PORT_IN(bc, v);
                    SET_B((REG_B - 1) & 0xFF);
                    WR8(hl, v);
                    if (down) {
                        hl = (hl - 1) & 0xFFFF;
                        // The term moves C the same way as HL. It is cut to a byte before the
                        // value is added, because a total above 255 sets H and C: C = 0x80 with a
                        // byte of 0x90 gives 0x7F + 0x90 = 0x10F.
                        BLOCKIO_FLAGS(v, (REG_C - 1) & 0xFF, blockio_dec);
                    } else {
                        hl = (hl + 1) & 0xFFFF;
                        BLOCKIO_FLAGS(v, (REG_C + 1) & 0xFF, blockio_inc);
                    }
                    if (op < 0xB0 || REG_B == 0) break;
                    cb -= block_repeat;
                }
                // Inputs raised by the device during a repeating transfer wait until the whole
                // block is done, because the examination follows the loop.
                goto examine;
            }
            case 0xA3:
            case 0xAB:
            case 0xB3:
            case 0xBB: {
                // OUTI, OUTD, OTIR, OTDR.
                bool down = op & 0x08;
                for (;;) {
                    v = RD8(hl);
                    // For output B is lowered before the port access, the reverse of the input
                    // forms, so the upper port byte has the new count: BC = 0x0210 writes to port
                    // 0x0110.
                    SET_B((REG_B - 1) & 0xFF);
                    PORT_OUT(bc, v);
                    if (down) {
                        hl = (hl - 1) & 0xFFFF;
                        BLOCKIO_FLAGS(v, (REG_C - 1) & 0xFF, blockio_dec);
                    } else {
                        hl = (hl + 1) & 0xFFFF;
                        BLOCKIO_FLAGS(v, (REG_C + 1) & 0xFF, blockio_inc);
                    }
                    if (op < 0xB0 || REG_B == 0) break;
                    cb -= block_repeat;
                }
                // With C = 0xBB the bytes go to interrupt_enable one after another and the last
                // one stays, so the examination works with that final setting.
                goto examine;
            }
            default: continue; // no instruction: the two bytes cost 8 clocks
            }

        index_prefix:
            // This byte counts in R as well. The cases below work on x and finish at xy_done;
            // opcodes without a case go to the plain handler, which uses the real HL.
            FETCH_OPCODE();
            cb -= cycles_xy[op];
            switch (op) {
            case 0x09: ADD16(x, bc); goto xy_done;
            case 0x19: ADD16(x, de); goto xy_done;
            case 0x29: ADD16(x, x); goto xy_done;
            case 0x39: ADD16(x, sp); goto xy_done;
            case 0x21: FETCH_WORD(x); goto xy_done;
            case 0x22:
                FETCH_WORD(t);
                WR16(t, x);
                goto xy_done;
            case 0x2A:
                FETCH_WORD(t);
                x = RD16(t);
                goto xy_done;
            case 0x23: x = (x + 1) & 0xFFFF; goto xy_done;
            case 0x2B: x = (x - 1) & 0xFFFF; goto xy_done;
            case 0x24: INC8(REG_XH, SET_XH); goto xy_done;
            case 0x25: DEC8(REG_XH, SET_XH); goto xy_done;
            case 0x26:
                FETCH_BYTE(t);
                SET_XH(t);
                goto xy_done;
            case 0x2C: INC8(REG_XL, SET_XL); goto xy_done;
            case 0x2D: DEC8(REG_XL, SET_XL); goto xy_done;
            case 0x2E:
                FETCH_BYTE(t);
                SET_XL(t);
                goto xy_done;
            case 0x34:
                // DISPLACED takes a byte from the instruction stream, so it is evaluated once and
                // kept in ea for both the read and the write. x = 0x1000 with a byte of 0xFF gives
                // 0x0FFF.
                ea = DISPLACED(x);
                v = (RD8(ea) + 1) & 0xFF;
                WR8(ea, v);
                f = (f & CF) | flags_inc[v];
                goto xy_done;
            case 0x35:
                ea = DISPLACED(x);
                v = (RD8(ea) - 1) & 0xFF;
                WR8(ea, v);
                f = (f & CF) | flags_dec[v];
                goto xy_done;
            case 0x36:
                ea = DISPLACED(x);
                // The displacement stands before the immediate byte in the instruction, so the two
                // fetches must keep this order. t is free again once ea is set.
                FETCH_BYTE(t);
                WR8(ea, t);
                goto xy_done;
                // Only the columns for H, L and (HL) have an index form in these rows. Sources B,
                // C, D, E and A fall to the default case, where the plain handler makes the copy.
                LD_ROW_XY(0x40, SET_B);
                LD_ROW_XY(0x48, SET_C);
                LD_ROW_XY(0x50, SET_D);
                LD_ROW_XY(0x58, SET_E);
                // Here the destination is itself an index half, so all eight columns need a case.
                // The memory column alone writes the real H or L, because an opcode that uses
                // (X+d) does not replace its other register.
                LD_ROW_X(0x60, SET_XH, SET_H);
                LD_ROW_X(0x68, SET_XL, SET_L);
            case 0x70:
                ea = DISPLACED(x);
                WR8(ea, REG_B);
                goto xy_done;
            case 0x71:
                ea = DISPLACED(x);
                WR8(ea, REG_C);
                goto xy_done;
            case 0x72:
                ea = DISPLACED(x);
                WR8(ea, REG_D);
                goto xy_done;
            case 0x73:
                ea = DISPLACED(x);
                WR8(ea, REG_E);
                goto xy_done;
            case 0x74:
                ea = DISPLACED(x);
                // The real H is stored here, not the high half of x, which serves only for the
                // address.
                WR8(ea, REG_H);
                goto xy_done;
            case 0x75:
                ea = DISPLACED(x);
                WR8(ea, REG_L);
                goto xy_done;
            case 0x77:
                ea = DISPLACED(x);
                WR8(ea, a);
                goto xy_done;
                LD_ROW_XY(0x78, SET_A);
                ALU_ROW_XY(0x80, ADD_A);
                ALU_ROW_XY(0x88, ADC_A);
                ALU_ROW_XY(0x90, SUB_A);
                ALU_ROW_XY(0x98, SBC_A);
                ALU_ROW_XY(0xA0, AND_A);
                ALU_ROW_XY(0xA8, XOR_A);
                ALU_ROW_XY(0xB0, OR_A);
                ALU_ROW_XY(0xB8, CP_A);
            case 0xCB:
                ea = DISPLACED(x);
                effective_address = uint16_t(ea);
                // The displacement comes before the final opcode, so ea is known first. That
                // opcode is read with FETCH_BYTE, so R advances by two for the whole four-byte
                // instruction.
                FETCH_BYTE(op);
                cb -= cycles_xycb[op];
                v = RD8(ea);
                if (op >= 0x40 && op < 0x80) {
                    // Bits 5 and 3 come from the high byte of the operand address.
                    f = (f & CF) | HF | (flags_szbit[v & (1u << ((op >> 3) & 7))] & ~(YF | XF)) |
                        ((ea >> 8) & (YF | XF));
                    goto xy_done;
                }
                if (op < 0x40)
                    ROTATE(op >> 3, v);
                else if (op < 0xC0)
                    v &= ~(1u << ((op >> 3) & 7));
                else
                    v |= 1u << ((op >> 3) & 7);
                WR8(ea, v);
                // The result also goes to the register named by bits 0 to 2; only 6 means memory
                // alone. H and L are the real ones: 0x04 rotates the byte at ea and leaves a copy
                // in H.
                switch (op & 7) {
                case 0: SET_B(v); break;
                case 1: SET_C(v); break;
                case 2: SET_D(v); break;
                case 3: SET_E(v); break;
                case 4: SET_H(v); break;
                case 5: SET_L(v); break;
                case 6: break;
                default: a = v; break;
                }
                goto xy_done;
            case 0xE1: POP(x); goto xy_done;
            case 0xE3:
                t = RD16(sp);
                WR16(sp, x);
                x = t;
                goto xy_done;
            case 0xE5: PUSH(x); goto xy_done;
            case 0xE9: pc = x; goto xy_done;
            case 0xF9: sp = x; goto xy_done;
            default:
                // A chain of prefixes is one step however long, but one that has gone on for a
                // whole address space of prefixes past the run's end is endless (prefixes change
                // nothing but R): the step ends before this prefix, and the next run goes on.
                if ((op == 0xDD || op == 0xFD) && cb <= limit - endless_prefix_chain) {
                    // Takes back what FETCH_OPCODE did to pc and r, so that the next run meets
                    // this prefix afresh and loads x from it. cb is already far below limit, so
                    // continue leaves the loop.
                    pc = (pc - 1) & 0xFFFF;
                    --r;
                    continue;
                }
                // No index form: the prefix has cost its 4 clocks and the opcode runs as itself.
                goto dispatch;
            }

        xy_done:
            // Indexed handlers end here so that x returns to the register it came from; where x
            // was only read, the same value is stored again.
            if (use_ix)
                ix = x;
            else
                iy = x;
            continue;

        examine:
            // This examination is the one that was due; at most one input is taken here.
            examine_due = false;
            // Back to 0, so that the loop afterwards runs to the true end of the run and not just
            // to the end of one step.
            limit = 0;
            if (pending_interrupts) {
                uint32_t target = 0, taken = 0;
                // The non-maskable input goes before the maskable ones and looks at neither IFF1
                // nor interrupt_enable.
                if (pending_interrupts & pending_nmi) {
                    if (halted) {
                        // pc rests on the HALT byte, so 1 is added before the push; otherwise the
                        // return would lead back into the halt.
                        pc = (pc + 1) & 0xFFFF;
                        halted = false;
                    }
                    PUSH(pc);
                    cb -= 5;
                    pending_interrupts &= ~pending_nmi;
                    pc = 0x0066;
                    // IFF2 is left alone so that RETN can restore IFF1 from it.
                    IFF1 = 0;
                } else if (IFF1 && (taken = pending_interrupts & interrupt_enable & 0x0F)) {
                    // With several inputs waiting, one is chosen in a fixed order: vectored, 0x3C,
                    // 0x34, 0x2C. taken is then narrowed to that single bit, so the others stay
                    // pending. Pending 0x0C with both bits enabled goes to 0x3C first and leaves
                    // 0x04.
                    if (taken & pending_vectored) {
                        SAVE_STATE();
                        // The device's byte is itself the address where execution goes on, from
                        // 0x0000 to 0x00FF; no table in memory is read.
                        target = uint32_t(ack->acknowledge_interrupt()) & 0xFF;
                        AFTER_CALL();
                        taken = pending_vectored;
                    } else if (taken & pending_restart_3c) {
                        target = 0x3C;
                        taken = pending_restart_3c;
                    } else if (taken & pending_restart_34) {
                        target = 0x34;
                        taken = pending_restart_34;
                    } else {
                        target = 0x2C;
                        taken = pending_restart_2c;
                    }
                    if (halted) {
                        // The halt ends only after the acknowledge call, so the device still sees
                        // halted set and pc on the HALT byte.
                        pc = (pc + 1) & 0xFFFF;
                        halted = false;
                    }
                    PUSH(pc);
                    cb -= 7;
                    // Clears the accepted bit in the field as it is now, so a different input
                    // raised during the acknowledge call is kept.
                    pending_interrupts &= ~taken;
                    pc = target;
                    // With both cleared, a handler is not interrupted by maskable inputs until it
                    // executes EI; RETI alone would copy a 0 back into IFF1.
                    IFF1 = IFF2 = 0;
                }
                // Another input waits for the handler's first instruction; with no clocks left
                // that instruction belongs to the next run, whose start examines again.
                if (cb > 0 && TAKABLE()) {
                    examine_due = true;
                    limit = cb - 1;
                }
            }
        }
        if (!examine_due) break;
        // The step that had to be followed by an examination has run.
        examine_due = false;
        limit = 0;
        // The jump leads into the body of the inner loop. It is made even if the step used up the
        // clocks, so an input due at the end of a run is still accepted there and its cost joins
        // the overshoot.
        goto examine;
    }
    // The other way out, a monitor's break, has already saved the state, so the fields are
    // complete on both.
    SAVE_STATE();
}

// The template's body is in this source file, so its three forms are instantiated here for other
// sources to link to.
template void Z80::execute_steps<Z80::RUN_PATH::pages>();
template void Z80::execute_steps<Z80::RUN_PATH::calls>();
template void Z80::execute_steps<Z80::RUN_PATH::monitored>();
