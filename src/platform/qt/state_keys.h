#pragma once

#include <QKeyEvent>
#include <cstdint>

// The host keys of the quick save-state slots, keys the machine's keyboard does not use:
// Page Up saves slot 1 and Page Down loads it; with Shift, slot 2. The key's menu command, or
// 0 for every other key.
int32_t state_key_command(const QKeyEvent& e);
