#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MACHINE;

// Code and data put straight into the machine's RAM (a program under test, Load binary...).

// Why `size` bytes at `address` cannot go into RAM: they would cross the end of a RAM area, or
// the address is ROM or empty. Empty when they can.
std::string ram_load_refusal(uint16_t address, std::size_t size);

// Writes the bytes into RAM at address, whatever the boot overlay shows there; false with the
// reason, and nothing written, when they do not fit.
bool load_into_ram(MACHINE& machine, uint16_t address, const std::vector<uint8_t>& bytes,
                   std::string& error);
