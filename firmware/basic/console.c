// Text output on text lines 0 to 2, which scroll; line 3 shows the function keys.
#include "basic.h"
#include "hw.h"

#define TEXT_LINES 3

uint8_t cur_x, cur_y;
uint8_t con_to_tape; // the text goes to the tape instead (SAVE "name",A)

void con_newline(void) {
    cur_x = 0;
    if (con_to_tape) {
        tape_put('\r');
        return;
    }
    if (cur_y + 1 < TEXT_LINES) {
        cur_y++;
        clear_line(cur_y); // the line may still hold an old picture
    } else
        scroll_up();
}

// A full line goes on to the next one only when more comes: cur_x is 20 until then.
void con_putc(uint8_t c) {
    if (c == '\r') {
        con_newline();
        return;
    }
    if (con_to_tape) {
        tape_put(c);
        cur_x++;
        return;
    }
    if (cur_x >= 20) con_newline();
    put_at(cur_x, cur_y, c);
    cur_x++;
}

void con_puts(const char* s) {
    while (*s)
        con_putc(*s++);
}

void con_cls(void) {
    uint8_t y;
    for (y = 0; y < TEXT_LINES; y++)
        clear_line(y);
    cur_x = cur_y = 0;
}

void con_locate(uint8_t x, uint8_t y) {
    cur_x = x;
    cur_y = y;
    put_at(x, y, 0);
}

void con_print_uint(uint16_t v) {
    char t[6];
    uint8_t i = 5;
    t[5] = 0;
    do {
        t[--i] = '0' + v % 10;
        v /= 10;
    } while (v);
    con_puts(t + i);
}
