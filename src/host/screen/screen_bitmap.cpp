/*
 * Fills in the header for the display's bitmap in little-endian order; fields not set explicitly
 * keep the memset's 0.
 */
#include "host/screen/screen_bitmap.h"

#include "common/little_endian.h"

#include <cstring>

void write_bitmap_header(uint8_t out[bitmap_header_size]) {
    std::memset(out, 0, bitmap_header_size);
    put_le32(out + 0, bitmap_header_size);
    put_le32(out + 4, screen_width);
    put_le32(out + 8, screen_height);
    put_le16(out + 12, 1);
    put_le16(out + 14, 16);
}
