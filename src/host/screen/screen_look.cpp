#include "host/screen/screen_look.h"

#include "host/screen/screen_bitmap.h"

#include <cstring>

namespace {

// The smallest magnification that leaves room for a gap of one pixel.
constexpr int gap_scale = 3;

uint8_t expand5(unsigned value) {
    value &= 0x1f;
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

bool lit(uint16_t pixel) {
    // Dark when the sum of its channels is below half of the brightest.
    return (pixel & 0x1f) + ((pixel >> 5) & 0x1f) + ((pixel >> 10) & 0x1f) < 3 * 16;
}

void put(uint8_t* out, const uint8_t rgb[3]) {
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    out[3] = 0xFF;
}

} // namespace

const char* look_name(SCREEN_LOOK look) {
    return look == SCREEN_LOOK::lcd ? "lcd" : "plain";
}

std::optional<SCREEN_LOOK> look_from_name(const std::string& name) {
    if (name == "plain") return SCREEN_LOOK::plain;
    if (name == "lcd") return SCREEN_LOOK::lcd;
    return std::nullopt;
}

std::size_t rendered_size(int scale) {
    return static_cast<std::size_t>(screen_pixels) * scale * scale * 4;
}

void render_screen(const uint16_t* bitmap, int scale, SCREEN_LOOK look, uint8_t* rgba) {
    const std::size_t row_bytes = static_cast<std::size_t>(screen_width) * scale * 4;
    const bool gaps = look == SCREEN_LOOK::lcd && scale >= gap_scale;
    // Each display line is drawn once as a row of dots (and, with gaps, once as the row of gaps
    // below them); the other pixel rows of the line are copies.
    for (int y = 0; y < screen_height; y++) {
        const uint16_t* line = screen_line(bitmap, y);
        uint8_t* dots = rgba + row_bytes * static_cast<std::size_t>(y * scale);
        uint8_t* gap_row = dots + row_bytes * static_cast<std::size_t>(scale - 1);
        uint8_t* out = dots;
        uint8_t* gap_out = gap_row;
        for (int x = 0; x < screen_width; x++) {
            const uint16_t p = line[x];
            uint8_t colour[3] = {expand5(p >> 10), expand5(p >> 5), expand5(p)};
            const uint8_t* inner = colour;
            const uint8_t* edge = colour;
            if (look == SCREEN_LOOK::lcd) {
                inner = lit(p) ? LCD_COLOURS::dot : LCD_COLOURS::ground;
                edge = gaps && lit(p) ? LCD_COLOURS::gap : inner;
            }
            for (int s = 0; s < scale; s++, out += 4)
                put(out, s == scale - 1 ? edge : inner);
            if (gaps)
                for (int s = 0; s < scale; s++, gap_out += 4)
                    put(gap_out, edge);
        }
        const int copies = gaps ? scale - 2 : scale - 1;
        for (int r = 1; r <= copies; r++)
            std::memcpy(dots + row_bytes * static_cast<std::size_t>(r), dots, row_bytes);
    }
}

std::vector<uint8_t> render_screen(const uint16_t* bitmap, int scale, SCREEN_LOOK look) {
    std::vector<uint8_t> rgba(rendered_size(scale));
    render_screen(bitmap, scale, look, rgba.data());
    return rgba;
}
