/*
 * Gives each screen pixel one colour, from its own 5-bit channels or from the LCD palette, and
 * repeats it as a square of scale x scale canvas pixels.
 */
#include "host/web/web_look.h"

#include "host/screen/screen_bitmap.h"

namespace {

// RGBA as the canvas stores it in memory: R in the lowest byte.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) {
    return r | g << 8 | b << 16 | 0xFFu << 24;
}

uint32_t plain(uint16_t pixel) {
    // Repeats the top bits at the bottom so that the full range is reached: 31 gives 248 | 7 =
    // 255, and 0 stays 0.
    auto expand = [](uint32_t five) { return five << 3 | five >> 2; };
    return rgba(expand(pixel >> 10 & 31), expand(pixel >> 5 & 31), expand(pixel & 31));
}

constexpr uint32_t lcd_ground = rgba(0xB4, 0xC4, 0xA8);
constexpr uint32_t lcd_dot = rgba(0x2A, 0x33, 0x2C);
constexpr uint32_t lcd_dot_gap = rgba(0x9C, 0xAC, 0x92);

} // namespace

// out must have room for width * screen_height * scale pixels: 480 * 128 = 61440 at scale 4.
void render_look(const uint16_t* bitmap, int scale, int look, uint32_t* out) {
    const int width = screen_width * scale;
    const bool gap = look == 1 && scale >= 3;
    for (int y = 0; y < screen_height; y++) {
        const uint16_t* line = screen_line(bitmap, y);
        for (int sy = 0; sy < scale; sy++) {
            uint32_t* row = out + (static_cast<std::size_t>(y) * scale + sy) * width;
            for (int x = 0; x < screen_width; x++) {
                uint32_t colour;
                if (look != 1)
                    colour = plain(line[x]);
                else
                    colour = line[x] == pixel_lit ? lcd_dot : lcd_ground;
                for (int sx = 0; sx < scale; sx++) {
                    // The gap is the last column and row of each square; it shows on lit dots
                    // only.
                    const bool edge = gap && (sx == scale - 1 || sy == scale - 1);
                    row[x * scale + sx] = edge && colour == lcd_dot ? lcd_dot_gap : colour;
                }
            }
        }
    }
}
