#pragma once

#include "host/screen/screen_look.h"

#include <cstdint>
#include <string>

// Saves the screen bitmap as an 8-bit RGB PNG magnified by an integer scale (every dot becomes a
// scale x scale square) in the given look. False with a message when the file cannot be
// written; no partial file is left behind.
bool save_screenshot(const uint16_t* bitmap, int scale, const std::string& path, std::string& error,
                     SCREEN_LOOK look = SCREEN_LOOK::plain);

// The display as 32 lines of 120 characters, '#' for a lit dot, '.' for an unlit one, each line
// ending in '\n'.
std::string screen_text(const uint16_t* bitmap);
