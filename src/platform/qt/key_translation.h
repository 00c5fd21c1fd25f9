#pragma once

#include <QKeyEvent>
#include <optional>

#include "host/input/key_event.h"

// The host key code of a Qt key that means the same on every layout (Return, cursor keys,
// shift, function keys, ...); 0 for character keys.
uint8_t named_key_code(int qt_key);

// A key event of the window in the keyboard's own terms; none for keys that are not the
// machine's (AltGr, which picks the layout's third characters).
std::optional<KEY_EVENT> key_event_of(const QKeyEvent& e);
