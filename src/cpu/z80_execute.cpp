// The instruction steps of the Z80: the run loop, interrupt acceptance and every opcode.
//
// The registers are copied into locals for the length of a run so that they stay in host
// registers across the memory device's virtual calls; the fields are written back before every
// port access, interrupt acknowledge and RETI notification, and at the end of the run.
//
// Interrupt inputs are examined only after steps that may have made one acceptable (port
// accesses, EI, RETI, RETN, the first step of a run); everywhere else nothing that decides
// acceptance can have changed, so examining would find nothing to take.

#include "cpu/z80.h"
#include "cpu/z80_tables.h"

using namespace z80_tables;

// Bus access. The clock balance is stored before each call so that a device sees it in
// elapsed_clocks.
#define RD8(addr) (clock_balance = cb, uint32_t(mem->read_memory8(int32_t(addr))) & 0xFF)
#define WR8(addr, value) (clock_balance = cb, mem->write_memory8(int32_t(addr), int32_t(value)))
#define RD16(addr) (clock_balance = cb, uint32_t(mem->read_memory16(int32_t(addr))) & 0xFFFF)
#define WR16(addr, value) (clock_balance = cb, mem->write_memory16(int32_t(addr), int32_t(value)))

#define FETCH_OPCODE() (++r, op = RD8(pc), pc = (pc + 1) & 0xFFFF, op)
#define FETCH_BYTE(dst) ((dst) = RD8(pc), pc = (pc + 1) & 0xFFFF)
#define FETCH_WORD(dst) ((dst) = RD16(pc), pc = (pc + 2) & 0xFFFF)
#define SKIP(n) (pc = (pc + (n)) & 0xFFFF)
#define PUSH(value) (sp = (sp - 2) & 0xFFFF, WR16(sp, value))
#define POP(dst) ((dst) = RD16(sp), sp = (sp + 2) & 0xFFFF)
// Signed displacement byte added to a base, modulo 65536.
#define DISPLACED(base) (FETCH_BYTE(t), ((base) + uint32_t(int32_t(int8_t(t)))) & 0xFFFF)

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

// Port access with the state written back first; a device may stop the processor (which zeroes
// the balance) or raise an input during the call.
#define PORT_IN(port, dst)                                                                         \
    do {                                                                                           \
        SAVE_STATE();                                                                              \
        (dst) = uint32_t(io->read_io8(int32_t(port))) & 0xFF;                                      \
        cb = clock_balance;                                                                        \
    } while (0)
#define PORT_OUT(port, value)                                                                      \
    do {                                                                                           \
        if (((port)&0xFF) == 0xBB) {                                                               \
            interrupt_enable = uint8_t(value);                                                     \
        } else {                                                                                   \
            SAVE_STATE();                                                                          \
            io->write_io8(int32_t(port), int32_t(value));                                          \
            cb = clock_balance;                                                                    \
        }                                                                                          \
    } while (0)

// Register bytes.
#define REG_B (bc >> 8)
#define REG_C (bc & 0xFF)
#define REG_D (de >> 8)
#define REG_E (de & 0xFF)
#define REG_H (hl >> 8)
#define REG_L (hl & 0xFF)
#define REG_A a
#define REG_XH (x >> 8)
#define REG_XL (x & 0xFF)
#define SET_B(v) (bc = (bc & 0x00FF) | ((v) << 8))
#define SET_C(v) (bc = (bc & 0xFF00) | (v))
#define SET_D(v) (de = (de & 0x00FF) | ((v) << 8))
#define SET_E(v) (de = (de & 0xFF00) | (v))
#define SET_H(v) (hl = (hl & 0x00FF) | ((v) << 8))
#define SET_L(v) (hl = (hl & 0xFF00) | (v))
#define SET_A(v) (a = (v))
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
#define ADC_A(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a + v_ + (f & CF);                                             \
        f = flags_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & HF) | (r_ >> 8) |                               \
            (((a ^ r_) & (v_ ^ r_) & 0x80) >> 5);                                                  \
        a = r_ & 0xFF;                                                                             \
    } while (0)
#define SUB_A(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = a - v_;                                                        \
        f = flags_sz[r_ & 0xFF] | NF | ((a ^ v_ ^ r_) & HF) | ((r_ >> 8) & CF) |                   \
            (((a ^ v_) & (a ^ r_) & 0x80) >> 5);                                                   \
        a = r_ & 0xFF;                                                                             \
    } while (0)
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

#define INC8(GET, SET)                                                                             \
    do {                                                                                           \
        uint32_t v_ = ((GET) + 1) & 0xFF;                                                          \
        SET(v_);                                                                                   \
        f = (f & CF) | flags_inc[v_];                                                              \
    } while (0)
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
#define ADC16(value)                                                                               \
    do {                                                                                           \
        uint32_t v_ = (value), r_ = hl + v_ + (f & CF);                                            \
        f = ((r_ >> 8) & (SF | YF | XF)) | (((hl ^ v_ ^ r_) >> 8) & HF) |                          \
            ((~(hl ^ v_) & (hl ^ r_) & 0x8000) >> 13) | (r_ >> 16) | ((r_ & 0xFFFF) ? 0 : ZF);     \
        hl = r_ & 0xFFFF;                                                                          \
    } while (0)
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

#define COND_NZ (!(f & ZF))
#define COND_Z (f & ZF)
#define COND_NC (!(f & CF))
#define COND_C (f & CF)
#define COND_PO (!(f & PF))
#define COND_PE (f & PF)
#define COND_P (!(f & SF))
#define COND_M (f & SF)

#define JR_IF(cond)                                                                                \
    do {                                                                                           \
        if (cond) {                                                                                \
            pc = DISPLACED(pc);                                                                    \
            cb -= 5;                                                                               \
        } else {                                                                                   \
            SKIP(1);                                                                               \
        }                                                                                          \
    } while (0)
#define JP_IF(cond)                                                                                \
    do {                                                                                           \
        if (cond) {                                                                                \
            FETCH_WORD(t);                                                                         \
            pc = t;                                                                                \
        } else {                                                                                   \
            SKIP(2);                                                                               \
        }                                                                                          \
    } while (0)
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
#define RET_IF(cond)                                                                               \
    do {                                                                                           \
        if (cond) {                                                                                \
            POP(pc);                                                                               \
            cb -= 6;                                                                               \
        }                                                                                          \
    } while (0)

// Eight cases of a LD r,s row (sources B, C, D, E, H, L, (HL), A).
#define LD_ROW(base, SET)                                                                          \
    case base + 0: SET(REG_B); continue;                                                           \
    case base + 1: SET(REG_C); continue;                                                           \
    case base + 2: SET(REG_D); continue;                                                           \
    case base + 3: SET(REG_E); continue;                                                           \
    case base + 4: SET(REG_H); continue;                                                           \
    case base + 5: SET(REG_L); continue;                                                           \
    case base + 6: SET(RD8(hl)); continue;                                                         \
    case base + 7:                                                                                 \
        SET(a);                                                                                    \
        continue

#define ALU_ROW(base, OP)                                                                          \
    case base + 0: OP(REG_B); continue;                                                            \
    case base + 1: OP(REG_C); continue;                                                            \
    case base + 2: OP(REG_D); continue;                                                            \
    case base + 3: OP(REG_E); continue;                                                            \
    case base + 4: OP(REG_H); continue;                                                            \
    case base + 5: OP(REG_L); continue;                                                            \
    case base + 6: OP(RD8(hl)); continue;                                                          \
    case base + 7: OP(a); continue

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

#define TAKABLE()                                                                                  \
    ((pending_interrupts & pending_nmi) || (IFF1 && (pending_interrupts & interrupt_enable & 0x0F)))

void Z80::execute_steps() {
    DEVICE* const mem = memory_device ? memory_device : &open_bus;
    DEVICE* const io = io_device ? io_device : &open_bus;
    DEVICE* const ack = interrupt_device ? interrupt_device : &open_bus;

    uint32_t pc = PC, sp = SP, a = AF >> 8, f = AF & 0xFF;
    uint32_t bc = BC, de = DE, hl = HL, ix = IX, iy = IY;
    uint32_t r = R, r7 = R & 0x80;
    int32_t cb = clock_balance;
    uint32_t op = 0, t = 0, v = 0, ea = 0, x = 0;
    bool use_ix = true;

    // The loop below runs while cb > limit. Normally limit is 0; when an input becomes acceptable
    // (and must be taken after the next step) it is raised so that the loop ends after one step.
    int32_t limit = 0;
    bool forced = false;
    if (TAKABLE()) {
        forced = true;
        limit = cb - 1;
    }

    for (;;) {
        while (cb > limit) {
            FETCH_OPCODE();
        dispatch:
            cb -= cycles_main[op];
            switch (op) {
            case 0x00: continue;
            case 0x01: FETCH_WORD(bc); continue;
            case 0x02: WR8(bc, a); continue;
            case 0x03: bc = (bc + 1) & 0xFFFF; continue;
            case 0x04: INC8(REG_B, SET_B); continue;
            case 0x05: DEC8(REG_B, SET_B); continue;
            case 0x06:
                FETCH_BYTE(t);
                SET_B(t);
                continue;
            case 0x07:
                a = ((a << 1) | (a >> 7)) & 0xFF;
                f = (f & (SF | ZF | PF)) | (a & (YF | XF | CF));
                continue;
            case 0x08:
                t = AF_;
                AF_ = uint16_t(a << 8 | f);
                a = t >> 8;
                f = t & 0xFF;
                continue;
            case 0x09: ADD16(hl, bc); continue;
            case 0x0A: a = RD8(bc); continue;
            case 0x0B: bc = (bc - 1) & 0xFFFF; continue;
            case 0x0C: INC8(REG_C, SET_C); continue;
            case 0x0D: DEC8(REG_C, SET_C); continue;
            case 0x0E:
                FETCH_BYTE(t);
                SET_C(t);
                continue;
            case 0x0F:
                t = a & 1;
                a = (a >> 1) | (t << 7);
                f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | t;
                continue;

            case 0x10:
                t = (REG_B - 1) & 0xFF;
                SET_B(t);
                JR_IF(t != 0);
                continue;
            case 0x11: FETCH_WORD(de); continue;
            case 0x12: WR8(de, a); continue;
            case 0x13: de = (de + 1) & 0xFFFF; continue;
            case 0x14: INC8(REG_D, SET_D); continue;
            case 0x15: DEC8(REG_D, SET_D); continue;
            case 0x16:
                FETCH_BYTE(t);
                SET_D(t);
                continue;
            case 0x17:
                t = a >> 7;
                a = ((a << 1) | (f & CF)) & 0xFF;
                f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | t;
                continue;
            case 0x18: pc = DISPLACED(pc); continue;
            case 0x19: ADD16(hl, de); continue;
            case 0x1A: a = RD8(de); continue;
            case 0x1B: de = (de - 1) & 0xFFFF; continue;
            case 0x1C: INC8(REG_E, SET_E); continue;
            case 0x1D: DEC8(REG_E, SET_E); continue;
            case 0x1E:
                FETCH_BYTE(t);
                SET_E(t);
                continue;
            case 0x1F:
                t = a & 1;
                a = (a >> 1) | ((f & CF) << 7);
                f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | t;
                continue;

            case 0x20: JR_IF(COND_NZ); continue;
            case 0x21: FETCH_WORD(hl); continue;
            case 0x22:
                FETCH_WORD(t);
                WR16(t, hl);
                continue;
            case 0x23: hl = (hl + 1) & 0xFFFF; continue;
            case 0x24: INC8(REG_H, SET_H); continue;
            case 0x25: DEC8(REG_H, SET_H); continue;
            case 0x26:
                FETCH_BYTE(t);
                SET_H(t);
                continue;
            case 0x27:
                t = daa_table[a | (f & CF) << 8 | (f & HF) << 5 | (f & NF) << 9];
                a = t >> 8;
                f = t & 0xFF;
                continue;
            case 0x28: JR_IF(COND_Z); continue;
            case 0x29: ADD16(hl, hl); continue;
            case 0x2A:
                FETCH_WORD(t);
                hl = RD16(t);
                continue;
            case 0x2B: hl = (hl - 1) & 0xFFFF; continue;
            case 0x2C: INC8(REG_L, SET_L); continue;
            case 0x2D: DEC8(REG_L, SET_L); continue;
            case 0x2E:
                FETCH_BYTE(t);
                SET_L(t);
                continue;
            case 0x2F:
                a ^= 0xFF;
                f = (f & (SF | ZF | PF | CF)) | (a & (YF | XF)) | HF | NF;
                continue;

            case 0x30: JR_IF(COND_NC); continue;
            case 0x31: FETCH_WORD(sp); continue;
            case 0x32:
                FETCH_WORD(t);
                WR8(t, a);
                continue;
            case 0x33: sp = (sp + 1) & 0xFFFF; continue;
            case 0x34:
                v = (RD8(hl) + 1) & 0xFF;
                WR8(hl, v);
                f = (f & CF) | flags_inc[v];
                continue;
            case 0x35:
                v = (RD8(hl) - 1) & 0xFF;
                WR8(hl, v);
                f = (f & CF) | flags_dec[v];
                continue;
            case 0x36:
                FETCH_BYTE(t);
                WR8(hl, t);
                continue;
            case 0x37: f = (f & (SF | ZF | PF)) | (a & (YF | XF)) | CF; continue;
            case 0x38: JR_IF(COND_C); continue;
            case 0x39: ADD16(hl, sp); continue;
            case 0x3A:
                FETCH_WORD(t);
                a = RD8(t);
                continue;
            case 0x3B: sp = (sp - 1) & 0xFFFF; continue;
            case 0x3C: INC8(a, SET_A); continue;
            case 0x3D: DEC8(a, SET_A); continue;
            case 0x3E: FETCH_BYTE(a); continue;
            case 0x3F:
                f = ((f & (SF | ZF | PF | CF)) | (a & (YF | XF)) | ((f & CF) << 4)) ^ CF;
                continue;

                LD_ROW(0x40, SET_B);
                LD_ROW(0x48, SET_C);
                LD_ROW(0x50, SET_D);
                LD_ROW(0x58, SET_E);
                LD_ROW(0x60, SET_H);
                LD_ROW(0x68, SET_L);
            case 0x70: WR8(hl, REG_B); continue;
            case 0x71: WR8(hl, REG_C); continue;
            case 0x72: WR8(hl, REG_D); continue;
            case 0x73: WR8(hl, REG_E); continue;
            case 0x74: WR8(hl, REG_H); continue;
            case 0x75: WR8(hl, REG_L); continue;
            case 0x76:
                // HALT: stay on the opcode. When no input can be taken, the repetitions that
                // would fill the rest of the run are charged at once.
                halted = true;
                pc = (pc - 1) & 0xFFFF;
                if (TAKABLE()) goto examine;
                if (cb > limit) {
                    uint32_t repeats = (uint32_t(cb - limit) + 3) / 4;
                    cb -= int32_t(repeats * 4);
                    r += repeats;
                }
                continue;
            case 0x77:
                WR8(hl, a);
                continue;
                LD_ROW(0x78, SET_A);

                ALU_ROW(0x80, ADD_A);
                ALU_ROW(0x88, ADC_A);
                ALU_ROW(0x90, SUB_A);
                ALU_ROW(0x98, SBC_A);
                ALU_ROW(0xA0, AND_A);
                ALU_ROW(0xA8, XOR_A);
                ALU_ROW(0xB0, OR_A);
                ALU_ROW(0xB8, CP_A);

            case 0xC0: RET_IF(COND_NZ); continue;
            case 0xC1: POP(bc); continue;
            case 0xC2: JP_IF(COND_NZ); continue;
            case 0xC3:
                FETCH_WORD(t);
                pc = t;
                continue;
            case 0xC4: CALL_IF(COND_NZ); continue;
            case 0xC5: PUSH(bc); continue;
            case 0xC6:
                FETCH_BYTE(t);
                ADD_A(t);
                continue;
            case 0xC7:
                PUSH(pc);
                pc = 0x00;
                continue;
            case 0xC8: RET_IF(COND_Z); continue;
            case 0xC9: POP(pc); continue;
            case 0xCA: JP_IF(COND_Z); continue;
            case 0xCB:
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
                    ROTATE(op >> 3, v);
                } else if (op < 0x80) {
                    f = (f & CF) | HF | flags_szbit[v & (1u << ((op >> 3) & 7))];
                    continue;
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
                continue;
            case 0xCC: CALL_IF(COND_Z); continue;
            case 0xCD:
                FETCH_WORD(t);
                PUSH(pc);
                pc = t;
                continue;
            case 0xCE:
                FETCH_BYTE(t);
                ADC_A(t);
                continue;
            case 0xCF:
                PUSH(pc);
                pc = 0x08;
                continue;

            case 0xD0: RET_IF(COND_NC); continue;
            case 0xD1: POP(de); continue;
            case 0xD2: JP_IF(COND_NC); continue;
            case 0xD3:
                FETCH_BYTE(t);
                PORT_OUT(a << 8 | t, a);
                goto examine;
            case 0xD4: CALL_IF(COND_NC); continue;
            case 0xD5: PUSH(de); continue;
            case 0xD6:
                FETCH_BYTE(t);
                SUB_A(t);
                continue;
            case 0xD7:
                PUSH(pc);
                pc = 0x10;
                continue;
            case 0xD8: RET_IF(COND_C); continue;
            case 0xD9:
                t = BC_, BC_ = uint16_t(bc), bc = t;
                t = DE_, DE_ = uint16_t(de), de = t;
                t = HL_, HL_ = uint16_t(hl), hl = t;
                continue;
            case 0xDA: JP_IF(COND_C); continue;
            case 0xDB:
                FETCH_BYTE(t);
                PORT_IN(a << 8 | t, a);
                goto examine;
            case 0xDC: CALL_IF(COND_C); continue;
            case 0xDD:
                use_ix = true;
                x = ix;
                goto index_prefix;
            case 0xDE:
                FETCH_BYTE(t);
                SBC_A(t);
                continue;
            case 0xDF:
                PUSH(pc);
                pc = 0x18;
                continue;

            case 0xE0: RET_IF(COND_PO); continue;
            case 0xE1: POP(hl); continue;
            case 0xE2: JP_IF(COND_PO); continue;
            case 0xE3:
                t = RD16(sp);
                WR16(sp, hl);
                hl = t;
                continue;
            case 0xE4: CALL_IF(COND_PO); continue;
            case 0xE5: PUSH(hl); continue;
            case 0xE6:
                FETCH_BYTE(t);
                AND_A(t);
                continue;
            case 0xE7:
                PUSH(pc);
                pc = 0x20;
                continue;
            case 0xE8: RET_IF(COND_PE); continue;
            case 0xE9: pc = hl; continue;
            case 0xEA: JP_IF(COND_PE); continue;
            case 0xEB: t = de, de = hl, hl = t; continue;
            case 0xEC: CALL_IF(COND_PE); continue;
            case 0xED: goto extended;
            case 0xEE:
                FETCH_BYTE(t);
                XOR_A(t);
                continue;
            case 0xEF:
                PUSH(pc);
                pc = 0x28;
                continue;

            case 0xF0: RET_IF(COND_P); continue;
            case 0xF1:
                POP(t);
                a = t >> 8;
                f = t & 0xFF;
                continue;
            case 0xF2: JP_IF(COND_P); continue;
            case 0xF3: IFF1 = IFF2 = 0; continue;
            case 0xF4: CALL_IF(COND_P); continue;
            case 0xF5: PUSH(a << 8 | f); continue;
            case 0xF6:
                FETCH_BYTE(t);
                OR_A(t);
                continue;
            case 0xF7:
                PUSH(pc);
                pc = 0x30;
                continue;
            case 0xF8: RET_IF(COND_M); continue;
            case 0xF9: sp = hl; continue;
            case 0xFA: JP_IF(COND_M); continue;
            case 0xFB:
                // EI: the next instruction belongs to the same step.
                IFF1 = IFF2 = 1;
                if (TAKABLE()) {
                    forced = true;
                    limit = cb - 1;
                }
                FETCH_OPCODE();
                goto dispatch;
            case 0xFC: CALL_IF(COND_M); continue;
            case 0xFD:
                use_ix = false;
                x = iy;
                goto index_prefix;
            case 0xFE:
                FETCH_BYTE(t);
                CP_A(t);
                continue;
            default: // 0xFF
                PUSH(pc);
                pc = 0x38;
                continue;
            }

        extended:
            FETCH_OPCODE();
            cb -= cycles_ed[op];
            switch (op) {
            case 0x40:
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
                v = a;
                a = 0;
                SUB_A(v);
                continue;
            case 0x45:
            case 0x55:
            case 0x65:
            case 0x75:
                POP(pc);
                IFF1 = IFF2;
                goto examine;
            case 0x4D:
            case 0x5D:
            case 0x6D:
            case 0x7D:
                POP(pc);
                IFF1 = IFF2;
                SAVE_STATE();
                ack->notify_reti();
                cb = clock_balance;
                goto examine;
            case 0x46:
            case 0x4E:
            case 0x66:
            case 0x6E: IM = 0; continue;
            case 0x56:
            case 0x76: IM = 1; continue;
            case 0x5E:
            case 0x7E: IM = 2; continue;
            case 0x47: I = uint8_t(a); continue;
            case 0x4F:
                r = a;
                r7 = a & 0x80;
                continue;
            case 0x57:
                a = I;
                f = (f & CF) | flags_sz[a] | (IFF2 ? PF : 0);
                continue;
            case 0x5F:
                a = r7 | (r & 0x7F);
                f = (f & CF) | flags_sz[a] | (IFF2 ? PF : 0);
                continue;
            case 0x67:
                v = RD8(hl);
                WR8(hl, ((a << 4) | (v >> 4)) & 0xFF);
                a = (a & 0xF0) | (v & 0x0F);
                f = (f & CF) | flags_szp[a];
                continue;
            case 0x6F:
                v = RD8(hl);
                WR8(hl, ((v << 4) | (a & 0x0F)) & 0xFF);
                a = (a & 0xF0) | (v >> 4);
                f = (f & CF) | flags_szp[a];
                continue;

            case 0xA0:
            case 0xA8:
            case 0xB0:
            case 0xB8: {
                // LDI, LDD, LDIR, LDDR. LDIR repeats through the run loop, LDDR inside the step.
                uint32_t step = (op & 0x08) ? 0xFFFF : 1;
                for (;;) {
                    v = RD8(hl);
                    WR8(de, v);
                    hl = (hl + step) & 0xFFFF;
                    de = (de + step) & 0xFFFF;
                    bc = (bc - 1) & 0xFFFF;
                    t = (v + a) & 0xFF;
                    f = (f & (SF | ZF | CF)) | (bc ? PF : 0) | (t & XF) | ((t << 4) & YF);
                    if (op < 0xB0 || bc == 0) break;
                    cb -= 5;
                    if (op == 0xB0) {
                        pc = (pc - 2) & 0xFFFF;
                        break;
                    }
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
                    t = (a - v) & 0xFF;
                    hl = (hl + step) & 0xFFFF;
                    bc = (bc - 1) & 0xFFFF;
                    uint32_t half = (a ^ v ^ t) & HF;
                    uint32_t n = t - (half >> 4);
                    f = (f & CF) | NF | (flags_sz[t] & ~(YF | XF)) | half | (n & XF) |
                        ((n << 4) & YF) | (bc ? PF : 0);
                    if (op < 0xB0 || bc == 0 || t == 0) break;
                    cb -= 5;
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
                    PORT_IN(bc, v);
                    SET_B((REG_B - 1) & 0xFF);
                    WR8(hl, v);
                    if (down) {
                        hl = (hl - 1) & 0xFFFF;
                        BLOCKIO_FLAGS(v, (REG_C - 1) & 0xFF, blockio_dec);
                    } else {
                        hl = (hl + 1) & 0xFFFF;
                        BLOCKIO_FLAGS(v, (REG_C + 1) & 0xFF, blockio_inc);
                    }
                    if (op < 0xB0 || REG_B == 0) break;
                    cb -= 5;
                }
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
                    cb -= 5;
                }
                goto examine;
            }
            default: continue; // no instruction: the two bytes cost 8 clocks
            }

        index_prefix:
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
                FETCH_BYTE(t);
                WR8(ea, t);
                goto xy_done;
                LD_ROW_XY(0x40, SET_B);
                LD_ROW_XY(0x48, SET_C);
                LD_ROW_XY(0x50, SET_D);
                LD_ROW_XY(0x58, SET_E);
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
                // No index form: the prefix has cost its 4 clocks and the opcode runs as itself.
                goto dispatch;
            }

        xy_done:
            if (use_ix)
                ix = x;
            else
                iy = x;
            continue;

        examine:
            if (pending_interrupts) {
                uint32_t target = 0, taken = 0;
                if (pending_interrupts & pending_nmi) {
                    if (halted) {
                        pc = (pc + 1) & 0xFFFF;
                        halted = false;
                    }
                    PUSH(pc);
                    cb -= 5;
                    pending_interrupts &= ~pending_nmi;
                    pc = 0x0066;
                    IFF1 = 0;
                } else if (IFF1 && (taken = pending_interrupts & interrupt_enable & 0x0F)) {
                    if (taken & pending_vectored) {
                        SAVE_STATE();
                        target = uint32_t(ack->acknowledge_interrupt()) & 0xFF;
                        cb = clock_balance;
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
                        pc = (pc + 1) & 0xFFFF;
                        halted = false;
                    }
                    PUSH(pc);
                    cb -= 7;
                    pending_interrupts &= ~taken;
                    pc = target;
                    IFF1 = IFF2 = 0;
                }
                if (TAKABLE()) {
                    forced = true;
                    limit = cb > 0 ? cb - 1 : 0;
                }
            }
        }
        if (!forced) break;
        // The step that had to be followed by an examination has run.
        forced = false;
        limit = 0;
        goto examine;
    }
    SAVE_STATE();
}
