#pragma once

#include <cstdint>

// The host key code of the key at a physical position of a Japanese keyboard, from the Linux
// input code of the position (X11 and Wayland key codes are these plus 8); 0 when the position
// has no machine key.
uint8_t position_of_input_code(uint32_t input_code);
