// The machine as the BASIC reaches it: the sub-processor (display, keys, clock, function keys),
// the beeper and the cassette, all through the ports F0 to F7.
#pragma once
#include <stdint.h>

#define KEY_BREAK 0x03
#define KEY_BS 0x08
#define KEY_HOME 0x0B
#define KEY_CLR 0x0C
#define KEY_RETURN 0x0D
#define KEY_INS 0x12
#define KEY_DEL 0x16
#define KEY_RIGHT 0x1C
#define KEY_LEFT 0x1D
#define KEY_UP 0x1E
#define KEY_DOWN 0x1F

// Filled by the message and tape interrupts.
extern volatile uint8_t key_ring[32];
extern volatile uint8_t key_head, key_tail, reply_count, break_flag, tape_flag, poll_flag;
extern volatile uint8_t reply_buf[16];
extern uint8_t int_mask;

void hw_init(void);
void sub_send(uint8_t b);
void sub_send_block(const uint8_t* p, uint8_t n);
// Sends command c and waits for n replies in reply_buf; 0 when they did not all come.
uint8_t sub_request(uint8_t c, uint8_t n);
// Waits for a key; KEY_BREAK for the break key.
uint8_t get_key(void);
// A key if one is waiting, else 0 (a break is left for break_pending to see).
uint8_t poll_key(void);
// The break key was pressed since the last call; the flag is cleared.
uint8_t take_break(void);

// Display: character c at column x, text line y (c = 0 only moves the cursor).
void put_at(uint8_t x, uint8_t y, uint8_t c);
void scroll_up(void);
void clear_line(uint8_t y);
void clear_display(void);
void cursor_show(uint8_t on);
void set_dot(uint8_t cmd, uint8_t x, uint8_t y);
uint8_t read_dot(uint8_t x, uint8_t y);
void draw_line(uint8_t x0, uint8_t y0, uint8_t x1, uint8_t y1);
void draw_circle(uint8_t x, uint8_t y, uint8_t r);
void define_char(uint8_t code, const uint8_t* rows);
// The 8 rows of character code's pattern into reply_buf; 0 when they did not come.
uint8_t read_char(uint8_t code);
// Slot 0 to 5: F1 to F6, 6 to 11: with shift; text: the label's 3 characters and the text.
void set_function_key(uint8_t slot, const char* text);

// Clock: the 8 bytes year high, year low, month, day, weekday, hours, minutes, seconds.
uint8_t read_clock(uint8_t* out);

// A tone of divisor d (192000 / Hz) for n x 50 ms; break ends it early.
void beep(uint16_t divisor, uint8_t n);

// Cassette.
void motor(uint8_t on);
void tape_put(uint8_t b);
// The next byte from the tape, or -1 on break.
int16_t tape_get(void);

uint16_t stack_pointer(void);
uint8_t port_in(uint8_t port);
void port_out(uint8_t port, uint8_t value);
void call_machine(uint16_t address);
