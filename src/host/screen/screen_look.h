#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the display is drawn on the host: plain (black dots on white, the bitmap's own colours)
// or as the machine's panel looks (dark dots on a pale grey-green ground, with a faint gap
// between neighbouring dots from a magnification of 3 up).
enum class SCREEN_LOOK { plain, lcd };

const char* look_name(SCREEN_LOOK look); // "plain", "lcd"
std::optional<SCREEN_LOOK> look_from_name(const std::string& name);

// The colours of the LCD look, as R, G, B.
struct LCD_COLOURS {
    static constexpr uint8_t ground[3] = {0xC4, 0xCE, 0xB4};
    static constexpr uint8_t dot[3] = {0x26, 0x2E, 0x2A};
    static constexpr uint8_t gap[3] = {0x4C, 0x55, 0x4D}; // between two lit dots
};

// Bytes of an image of the screen bitmap (120 x 32, 5-5-5 pixels, rows bottom-up) magnified by
// `scale`: 120 * scale by 32 * scale pixels, the top row first, each pixel R, G, B, A (opaque).
std::size_t rendered_size(int scale);
void render_screen(const uint16_t* bitmap, int scale, SCREEN_LOOK look, uint8_t* rgba);
std::vector<uint8_t> render_screen(const uint16_t* bitmap, int scale, SCREEN_LOOK look);
