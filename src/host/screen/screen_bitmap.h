#pragma once

#include <cstdint>

// The host's picture of the display: 120 x 32 pixels of 16 bits (5-5-5 RGB, bit 15 unused),
// rows stored bottom-up without gaps, 7680 bytes in all.
constexpr int screen_width = 120;
constexpr int screen_height = 32;
constexpr int screen_pixels = screen_width * screen_height;
constexpr int screen_bytes = screen_pixels * 2;
constexpr uint16_t pixel_lit = 0x0000;
constexpr uint16_t pixel_unlit = 0x7FFF;
constexpr int bitmap_header_size = 40;

// The 40-byte bitmap information header that describes the bitmap (and the video stream):
// width 120, height +32 (bottom-up), one plane, 16 bits, uncompressed, all else 0.
void write_bitmap_header(uint8_t out[bitmap_header_size]);

// First pixel of display line y (0 at the top) inside the bottom-up pixel memory.
inline uint16_t* screen_line(uint16_t* pixels, int y) {
    return pixels + (screen_height - 1 - y) * screen_width;
}
inline const uint16_t* screen_line(const uint16_t* pixels, int y) {
    return pixels + (screen_height - 1 - y) * screen_width;
}
