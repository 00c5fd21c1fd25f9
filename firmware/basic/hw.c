#include "hw.h"
#include <string.h>

__sfr __at 0xF1 p_data;
__sfr __at 0xF2 p_div_low;
__sfr __at 0xF3 p_div_high;
__sfr __at 0xF4 p_control;
__sfr __at 0xF5 p_strobe;
__sfr __at 0xF7 p_tape;
__sfr __at 0xBB p_intmask;

#define STROBE_COMMAND 0x02
#define STROBE_READ 0x04
#define STROBE_WRITE 0x08
#define CONTROL_BEEP 0x0E
#define CONTROL_MOTOR 0x08
#define INT_MESSAGE 0x08
#define INT_TAPE 0x04
#define KEY_MASK 0x1F

// The beep's length in steps of 50 ms, read by the sub-processor side.
__at(0x0450) volatile uint8_t beep_length;

volatile uint8_t key_ring[32];
volatile uint8_t key_head, key_tail, reply_count, break_flag, tape_flag, poll_flag;
volatile uint8_t reply_buf[16];
uint8_t int_mask;

#define CMD(n) (0x80 | (n))
enum {
    CMD_CLOCK = CMD(1),
    CMD_SCROLL_SET = CMD(7),
    CMD_SCROLL = CMD(8),
    CMD_CLEAR_LINE = CMD(9),
    CMD_READ_DOT = CMD(16),
    CMD_LINE = CMD(20),
    CMD_CIRCLE = CMD(21),
    CMD_FKEY = CMD(22),
    CMD_GLYPH = CMD(26),
    CMD_READ_CHAR = CMD(27),
    CMD_LOCATE = CMD(36),
    CMD_CURSOR_ON = CMD(37),
    CMD_CURSOR_OFF = CMD(38),
    CMD_CLEAR = CMD(46),
    CMD_SHOW_KEYS = CMD(48),
    CMD_POLL = CMD(55),
};

void hw_init(void) {
    key_head = key_tail = reply_count = break_flag = tape_flag = poll_flag = 0;
    int_mask = INT_MESSAGE | INT_TAPE;
    p_intmask = int_mask;
    __asm__("ei");
}

// Every command byte is sent with bit 7 set: the sub-processor ignores that bit in a command
// number, and such a byte is never taken for a character to print directly.
void sub_send(uint8_t b) {
    p_data = b;
    p_strobe = STROBE_COMMAND;
}

void sub_send_block(const uint8_t* p, uint8_t n) {
    while (n--)
        sub_send(*p++);
}

uint8_t sub_request(uint8_t c, uint8_t n) {
    uint16_t wait = 2000; // replies come at once; this is only a safety limit
    reply_count = 0;
    sub_send(c);
    while (reply_count < n)
        if (!--wait) return 0;
    return 1;
}

// Keys that wait on the sub-processor side (the rest of a function-key text) come when asked:
// the poll command makes it post one of them instead of its answer.
static void poll_keys(void) {
    poll_flag = 0;
    sub_send(CMD_POLL);
}

uint8_t poll_key(void) {
    uint8_t k;
    if (key_tail == key_head) {
        if (poll_flag) poll_keys();
        return 0;
    }
    k = key_ring[key_tail];
    key_tail = (key_tail + 1) & KEY_MASK;
    return k;
}

uint8_t take_break(void) {
    if (!break_flag) return 0;
    break_flag = 0;
    return 1;
}

uint8_t get_key(void) {
    uint8_t k;
    for (;;) {
        if (take_break()) return KEY_BREAK;
        k = poll_key();
        if (k) return k;
    }
}

void put_at(uint8_t x, uint8_t y, uint8_t c) {
    sub_send(CMD_LOCATE);
    sub_send(x);
    sub_send(y);
    sub_send(c);
}

void scroll_up(void) {
    sub_send(CMD_SCROLL);
}

void clear_line(uint8_t y) {
    sub_send(CMD_CLEAR_LINE);
    sub_send(y);
}

static const uint8_t screen_setup[] = {CMD_CLEAR, CMD_SCROLL_SET, 0, 2, CMD_SHOW_KEYS};

void clear_display(void) {
    sub_send_block(screen_setup, sizeof screen_setup);
}

void cursor_show(uint8_t on) {
    sub_send(on ? CMD_CURSOR_ON : CMD_CURSOR_OFF);
}

void set_dot(uint8_t cmd, uint8_t x, uint8_t y) {
    sub_send(CMD(cmd));
    sub_send(x);
    sub_send(y);
}

// The bytes of a request: the command and its arguments.
static uint8_t request[3];

// Sends the count bytes of request and waits for n replies in reply_buf; tried 4 times, as a
// key arriving meanwhile can take a reply's place. 0 when they did not come.
static uint8_t ask(uint8_t count, uint8_t n) {
    uint8_t tries;
    for (tries = 0; tries < 4; tries++) {
        reply_count = 0;
        sub_send_block(request, count - 1);
        if (sub_request(request[count - 1], n)) return 1;
    }
    return 0;
}

uint8_t read_dot(uint8_t x, uint8_t y) {
    request[0] = CMD_READ_DOT;
    request[1] = x;
    request[2] = y;
    return ask(3, 1) ? reply_buf[0] : 0;
}

uint8_t read_char(uint8_t code) {
    request[0] = CMD_READ_CHAR;
    request[1] = code;
    return ask(2, 8);
}

void draw_line(uint8_t x0, uint8_t y0, uint8_t x1, uint8_t y1) {
    sub_send(CMD_LINE);
    sub_send(x0);
    sub_send(y0);
    sub_send(x1);
    sub_send(y1);
}

void draw_circle(uint8_t x, uint8_t y, uint8_t r) {
    sub_send(CMD_CIRCLE);
    sub_send(x);
    sub_send(y);
    sub_send(r);
}

void define_char(uint8_t code, const uint8_t* rows) {
    sub_send(CMD_GLYPH);
    sub_send(code);
    sub_send_block(rows, 8);
}

void set_function_key(uint8_t slot, const char* text) {
    sub_send(CMD_FKEY);
    sub_send(slot);
    do
        sub_send(*text);
    while (*text++);
    sub_send(CMD_SHOW_KEYS);
}

uint8_t read_clock(uint8_t* out) {
    request[0] = CMD_CLOCK;
    if (!ask(1, 8)) return 0;
    memcpy(out, (const uint8_t*)reply_buf, 8);
    return 1;
}

void beep(uint16_t divisor, uint8_t n) {
    beep_length = n;
    p_div_low = divisor & 0xFF;
    p_div_high = divisor >> 8;
    p_control = CONTROL_BEEP;
    while (!break_flag && (p_control & 0x02)) {
    }
    p_control = 0;
}

void motor(uint8_t on) {
    uint8_t tries;
    if (on) // no reply may stay announced and untaken: it would hold a tape byte's interrupt back
        for (tries = 0; tries < 16 && !sub_request(CMD_POLL, 1); tries++) {
        }
    p_control = on ? CONTROL_MOTOR : 0;
}

void tape_put(uint8_t b) {
    p_tape = b;
    p_strobe = STROBE_WRITE;
}

int16_t tape_get(void) {
    tape_flag = 0;
    p_strobe = STROBE_READ;
    while (!tape_flag) {
        if (take_break()) return -1;
        if (poll_flag) poll_keys(); // keys still waiting would hold the break message back
    }
    return p_tape;
}
