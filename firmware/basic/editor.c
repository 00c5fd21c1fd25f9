// Line input: a logical line of up to 80 characters over several screen lines. Typing inserts
// at the cursor; DEL (and ctrl+H) removes the character before it; the left and right keys
// move, HOME goes to the start, the up key brings back the last line entered, the down key
// empties the line, CLR clears the screen. BREAK abandons the line.
#include "basic.h"
#include "hw.h"

char line_buf[LINE_MAX + 1];
static char history[LINE_MAX + 1];
static uint8_t len, pos, x0;
static int8_t y0; // the line's first screen line; negative once it has scrolled off the top

// Scrolls until character index i has a place on the screen.
static void make_room(uint8_t i) {
    while (y0 + (x0 + i) / 20 > 2) {
        scroll_up();
        y0--;
    }
}

static void draw_from(uint8_t i) {
    for (; i <= len; i++) {
        uint8_t c = x0 + i;
        int8_t y = y0 + c / 20;
        if (y >= 0 && y <= 2) put_at(c % 20, y, i < len ? line_buf[i] : ' ');
    }
}

static void place_cursor(void) {
    uint8_t c = x0 + pos;
    int8_t y = y0 + c / 20;
    make_room(pos);
    y = y0 + c / 20;
    put_at(c % 20, y < 0 ? 0 : y, 0);
}

static void set_text(const char* s) {
    uint8_t old = len, i;
    for (len = 0; s[len] && len < LINE_MAX; len++)
        line_buf[len] = s[len];
    make_room(len);
    draw_from(0);
    for (i = len + 1; i <= old; i++) { // blank what the old text covered
        uint8_t c = x0 + i;
        int8_t y = y0 + c / 20;
        if (y >= 0 && y <= 2) put_at(c % 20, y, ' ');
    }
    pos = len;
}

uint8_t read_line(const char* prompt, const char* preset) {
    uint8_t k, i, end;
    con_puts(prompt);
    if (cur_x >= 20) con_newline();
    x0 = cur_x;
    y0 = cur_y;
    len = pos = 0;
    if (preset) set_text(preset);
    for (;;) {
        place_cursor();
        k = get_key();
        if (k == KEY_RETURN || k == KEY_BREAK) break;
        switch (k) {
        case KEY_LEFT:
            if (pos) pos--;
            break;
        case KEY_RIGHT:
            if (pos < len) pos++;
            break;
        case KEY_HOME: pos = 0; break;
        case KEY_UP: set_text(history); break;
        case KEY_DOWN: set_text(""); break;
        case KEY_CLR:
            con_cls();
            con_puts(prompt);
            x0 = cur_x;
            y0 = cur_y;
            make_room(len);
            draw_from(0);
            break;
        case KEY_DEL:
        case KEY_BS:
            if (!pos) break;
            pos--;
            for (i = pos; i < len; i++)
                line_buf[i] = line_buf[i + 1];
            len--;
            draw_from(pos);
            break;
        default:
            if (k < 0x20 || k >= 0x7F || len >= LINE_MAX) break;
            for (i = len; i > pos; i--)
                line_buf[i] = line_buf[i - 1];
            line_buf[pos] = k;
            len++;
            make_room(len);
            draw_from(pos);
            pos++;
        }
    }
    line_buf[len] = 0;
    // the console goes on at the start of the line after the text
    end = x0 + len;
    cur_y = y0 + end / 20 < 0 ? 0 : y0 + end / 20;
    cur_x = end % 20;
    if (cur_y > 2) cur_y = 2;
    if (cur_x == 0 && end)
        clear_line(cur_y); // the text filled its last screen line: the next one is free
    else
        con_newline();
    if (k == KEY_BREAK) return 0;
    if (len)
        for (i = 0; i <= len; i++)
            history[i] = line_buf[i];
    return 1;
}
