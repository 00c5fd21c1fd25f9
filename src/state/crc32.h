#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 as in zip and PNG (polynomial 0xEDB88320, reflected, inverted before and after).
// Pass the previous result as crc to continue over more data.
uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
