#pragma once

#include <cstddef>
#include <cstdint>

// The screen bitmap (120 x 32, 5-5-5 pixels, rows bottom-up) as RGBA bytes for the canvas,
// magnified by scale, top row first. Look 0 is plain: lit dots black on white. Look 1 is the
// LCD: dark dots on the panel's pale grey-green, with a faint gap between dots from scale 3 up.
void render_look(const uint16_t* bitmap, int scale, int look, uint32_t* out);
