#include "x07/io.h"
#include "x07/transcript.h"

#include "device/host_services.h"

#include <cstdlib>
#include <cstring>

void IO::plot(int32_t x, int32_t y) {
    display[y * display_width + x] = 0xFF;
}

void IO::plot_inside(int32_t x, int32_t y) {
    if (x >= 0 && x < display_width && y >= 0 && y < display_height) plot(x, y);
}

// Writes all 6 x 8 dots of the cell from the glyph: bits 7 to 2 of each row, left to right.
void IO::draw_char(int32_t column, int32_t line, int32_t code) {
    if (column < 0 || column >= text_columns || line < 0 || line >= text_lines) return;
    const uint8_t* glyph = font + (code & 0xFF) * 8;
    for (int32_t r = 0; r < 8; ++r) {
        uint8_t* row = display + (8 * line + r) * display_width + 6 * column;
        for (int32_t i = 0; i < 6; ++i)
            row[i] = (glyph[r] >> (7 - i)) & 1 ? 0xFF : 0x00;
    }
}

// The labels of F1 to F5 (or of their shifted slots) on the bottom line, each behind glyph 0x83.
void IO::draw_function_key_line() {
    const int32_t base = shift_down ? 6 : 0;
    for (int32_t k = 0; k < 5; ++k) {
        const uint8_t* label = sub_ram + function_key_offset(base + k);
        draw_char(4 * k, 3, 0x83);
        for (int32_t i = 0; i < 3; ++i)
            draw_char(4 * k + 1 + i, 3, label[i]);
    }
}

// Bresenham, both end points set; dots off the display are skipped.
void IO::draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const int32_t dx2 = 2 * adx, dy2 = 2 * ady;
    const int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int32_t x = x0, y = y0;
    if (dx2 > dy2 && x0 != x1) {
        int32_t e = dy2 - adx;
        do {
            if (e >= 0) {
                y += sy;
                e -= dx2;
            }
            x += sx;
            e += dy2;
            plot_inside(x, y);
        } while (x != x1);
    } else if (dx2 <= dy2 && y0 != y1) {
        int32_t e = dx2 - ady;
        do {
            if (e >= 0) {
                x += sx;
                e -= dy2;
            }
            y += sy;
            e += dx2;
            plot_inside(x, y);
        } while (y != y1);
    }
    plot_inside(x0, y0);
    plot_inside(x1, y1);
}

void IO::draw_circle(int32_t cx, int32_t cy, int32_t r) {
    plot_inside(cx, cy + r);
    plot_inside(cx, cy - r);
    plot_inside(cx + r, cy);
    plot_inside(cx - r, cy);
    if (r == 0) return;
    int32_t x = 0, y = r, e = 2 - 2 * r;
    for (;;) {
        if (e > -y) {
            --y;
            e += 1 - 2 * y;
        }
        if (e <= x) {
            ++x;
            e += 2 * x + 1;
        }
        if (y == 0) return;
        plot_inside(cx + x, cy + y);
        plot_inside(cx - x, cy + y);
        plot_inside(cx - x, cy - y);
        plot_inside(cx + x, cy - y);
    }
}

void IO::clear_text_line(int32_t line) {
    if (line < 0 || line >= text_lines) return;
    std::memset(display + 8 * line * display_width, 0, 8 * display_width);
}

// Moves the text lines of the scroll region up by one and blanks its last line.
void IO::scroll_up() {
    const int32_t top = scroll_top, end = scroll_end;
    if (top > end || end > text_lines || end < 1 || top < 0) return;
    if (transcript && top < end) transcript->line_leaving(*this, top);
    for (int32_t y = 8 * top; y <= 8 * end - 9; ++y)
        std::memcpy(display + y * display_width, display + (y + 8) * display_width, display_width);
    std::memset(display + (8 * end - 8) * display_width, 0, 8 * display_width);
}

// Every pixel of the host bitmap: black for a lit dot, white for an unlit one, and the blinking
// cursor as an underline over its cell.
void IO::draw_screen() {
    if (!host) return;
    const bool cursor_shown = cursor_visible && (frame_counter & 0x20);
    for (int32_t l = 0; l < text_lines; ++l) {
        for (int32_t r = 0; r < 8; ++r) {
            uint16_t* pixels = host->get_screen_line(8 * l + r);
            const uint8_t* dots = display + (8 * l + r) * display_width;
            for (int32_t c = 0; c < text_columns; ++c) {
                const bool cursor_cell = cursor_shown && c == cursor_x && l == cursor_y;
                for (int32_t i = 6 * c; i < 6 * c + 6; ++i) {
                    if (cursor_cell)
                        pixels[i] = r == 7 ? 0x0000 : 0x7FFF;
                    else
                        pixels[i] = dots[i] ? 0x0000 : 0x7FFF;
                }
            }
        }
    }
}
