#pragma once

#include <array>
#include <cstdint>
#include <string>

class IO;

// The display read as text. Each 6 x 8 cell of the 20 x 4 grid is matched against the glyphs of
// the font in use, characters redefined by programs included, so the text is what the display
// shows, whatever drew it. The blinking cursor is not in the display memory and never changes
// the text.

constexpr int16_t no_character = -1; // a cell that shows no glyph of the font

using SCREEN_CODES = std::array<std::array<int16_t, 20>, 4>;

// The character code each cell shows (display: 120 x 32 bytes, non-zero lit; font: 256 glyphs of
// 8 rows). Where several codes share a glyph, printable ASCII (0x20 to 0x7E) wins, then the
// lowest code. A dark cell reads as a space even when no glyph of the font is empty.
SCREEN_CODES read_screen_codes(const uint8_t* display, const uint8_t* font);
SCREEN_CODES read_screen_codes(const IO& io);

// A character code as UTF-8: ASCII as itself, the kana 0xA1 to 0xDF as half-width katakana,
// the graphic and control characters (which have no text form) as U+2592, no_character as
// U+FFFD.
std::string character_text(int16_t code);

// The four lines of 20 characters, as UTF-8.
std::array<std::string, 4> screen_lines(const SCREEN_CODES& codes);
