// SAVE and LOAD: programs on the cassette, as their bytes or as a listing.
//
// On the tape each file is a leader of 8 bytes 0x55, "X07", its kind ('B' the program's
// bytes, 'A' a listing), its name in 8 bytes (blanks after it), then for 'B' the length (16
// bits, low byte first), the bytes and their sum modulo 256; for 'A' the listing's lines, each
// ended by a carriage return, and 0x1A.
#include "hw.h"
#include "statements.h"
#include <string.h>

#define NAME_LEN 8
#define END_OF_TEXT 0x1A
static const char magic[] = "X07";
static char name[NAME_LEN];

// The name argument, blanks after it; 0 when it is empty (any file will do).
static uint8_t tape_name(void) {
    VALUE v;
    uint8_t i, n;
    eval_str(&v);
    n = v.s->len;
    for (i = 0; i < NAME_LEN; i++)
        name[i] = i < n ? v.s->p[i] : ' ';
    str_release(v.s);
    return n;
}

void save_statement(void) {
    uint8_t ascii = 0, sum = 0, i;
    const uint8_t* p;
    tape_name();
    if (accept(',')) {
        expect('A');
        ascii = 1;
    }
    motor(1);
    for (i = 0; i < 8; i++)
        tape_put(0x55);
    for (i = 0; i < 3; i++)
        tape_put(magic[i]);
    tape_put(ascii ? 'A' : 'B');
    for (i = 0; i < NAME_LEN; i++)
        tape_put(name[i]);
    if (ascii) {
        uint8_t x = cur_x, y = cur_y;
        con_to_tape = 1;
        list_program(0, 65535U);
        con_to_tape = 0;
        cur_x = x;
        cur_y = y;
        tape_put(END_OF_TEXT);
    } else {
        uint16_t n = (uint16_t)(kept.prog_end + 2 - PROG_START);
        tape_put((uint8_t)n);
        tape_put(n >> 8);
        for (p = PROG_START; p < kept.prog_end + 2; p++) {
            tape_put(*p);
            sum += *p;
        }
        tape_put(sum);
    }
    motor(0);
}

static uint16_t zeros; // zero bytes in a row: 2000 of them end the recording

// The next byte; BREAK stops LOAD, the end of the recording is a Tape read error.
static uint8_t get(void) {
    int16_t b = tape_get();
    if (b < 0) {
        motor(0);
        stop_program(1);
    }
    if (b)
        zeros = 0;
    else if (++zeros > 2000) {
        motor(0);
        error(ERR_TAPE);
    }
    return (uint8_t)b;
}

static void failed(void) {
    motor(0);
    program_new();
    error(ERR_TAPE);
}

void load_statement(void) {
    char found[NAME_LEN];
    uint8_t i, kind, c, any = !tape_name();
    uint16_t n;
    zeros = 0;
    motor(1);
    for (;;) { // the next file: "Found: NAME"; another name is passed over
        for (i = 0; i < 3;) {
            c = get();
            i = c == magic[i] ? i + 1 : c == magic[0];
        }
        kind = get();
        for (i = 0; i < NAME_LEN; i++)
            found[i] = get();
        con_puts("Found: ");
        for (i = NAME_LEN; i && found[i - 1] == ' '; i--) {
        }
        for (c = 0; c < i; c++)
            con_putc(found[c]);
        con_newline();
        if ((kind == 'A' || kind == 'B') && (any || !memcmp(found, name, NAME_LEN))) break;
        if (kind == 'B') {
            n = get();
            n |= get() << 8;
            while (n--)
                get();
            get();
        } else
            while (get() != END_OF_TEXT) {
            }
    }
    program_new();
    reset_run_state();
    forget_continue();
    if (kind == 'B') {
        uint8_t sum = 0, *p = PROG_START;
        n = get();
        n |= get() << 8;
        if (n < 2 || n > (uint16_t)(MEM_TOP - PROG_START) - 512) failed();
        while (n--) {
            *p = get();
            sum += *p++;
        }
        kept.prog_end = p - 2;
        kept.check = kept.magic ^ (uint16_t)kept.prog_end;
        if (get() != sum || !program_kept()) failed();
    } else
        for (;;) { // each line as if typed
            for (i = 0; (c = get()) != '\r' && c != END_OF_TEXT;)
                if (i < LINE_MAX) line_buf[i++] = c;
            line_buf[i] = 0;
            if (line_buf[0] >= '0' && line_buf[0] <= '9') enter_line(line_buf);
            if (c == END_OF_TEXT) break;
        }
    motor(0);
    longjmp(prompt_jump, 1); // the line that held LOAD is gone with the old program
}
