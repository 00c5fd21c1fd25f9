#pragma once

#include "host/input/key_event.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The page's key events (KeyboardEvent.code, .key and .repeat) in the keyboard's own terms.

// The host key code of the key at a physical position of a Japanese keyboard, from
// KeyboardEvent.code; 0 when the position has no machine key.
uint8_t position_of_code(std::string_view code);

// The host key code of a key that means the same on every layout, from KeyboardEvent.key
// ("Enter", "Backspace", "ArrowLeft", "Shift", "F1", ...), and of a letter key by its letter
// ('A' to 'Z'); 0 for the other keys.
uint8_t named_key_code(std::string_view key);

// The event for the keyboard; none for keys that are not the machine's (AltGraph, which picks
// the layout's third characters). Events without a code (synthetic ones) are told apart by what
// they type.
std::optional<KEY_EVENT> key_event_of(std::string_view code, std::string_view key, bool down,
                                      bool repeat);

// Whether the machine takes anything from the event; the page leaves the others to the browser.
bool machine_takes(const KEY_EVENT& event);
