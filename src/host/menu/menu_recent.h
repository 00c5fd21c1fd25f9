#pragma once

#include <string>

// The recent-tape list of the settings record: eight slots, newest first.

// Puts a path chosen in the tape dialog at the top: the slot holding it (or the oldest slot,
// when it is new) is dropped and the slots above it move down by one. A path too long for a
// slot leaves the list unchanged: it could not be stored whole.
void remember_tape(const std::string& path);

// Moves the path of `slot` (0 to 7) to the top, the slots above it down by one, and returns it.
std::string pick_recent_tape(int slot);
