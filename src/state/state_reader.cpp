/*
 * Decodes one section's fields from a borrowed buffer, which must outlive the reader. The getters
 * draw their bytes through take, which alone moves the position and stops giving any after the
 * first error. A loader can therefore read all its fields without checks and let finish decide.
 */
#include "state/state_reader.h"

#include "common/little_endian.h"

#include <cstring>
#include <utility>

STATE_READER::STATE_READER(const uint8_t* section_data, std::size_t section_size,
                           std::string section_name)
    : data(section_data), size(section_size), name(std::move(section_name)) {}

const uint8_t* STATE_READER::take(std::size_t count) {
    if (!ok()) return nullptr;
    // position never exceeds size, so the subtraction cannot wrap. With size 10 and position 8, a
    // request for 3 fails as a whole and the position stays at 8.
    if (count > size - position) {
        error_text = "the " + name + " section is shorter than its content";
        return nullptr;
    }
    const uint8_t* p = data + position;
    position += count;
    return p;
}

uint8_t STATE_READER::get_u8() {
    const uint8_t* p = take(1);
    return p ? p[0] : 0;
}

bool STATE_READER::get_bool() {
    const uint8_t value = get_u8();
    // A failed read gives 0, which passes as false and adds no second error.
    if (value > 1) fail("a flag is neither 0 nor 1");
    return value == 1;
}

uint16_t STATE_READER::get_u16() {
    const uint8_t* p = take(2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t STATE_READER::get_u32() {
    const uint8_t* p = take(4);
    return p ? get_le32(p) : 0;
}

int32_t STATE_READER::get_i32() {
    return static_cast<int32_t>(get_u32());
}

int64_t STATE_READER::get_i64() {
    // Separate statements fix the order, low half first as put_i64 writes it; within one
    // expression the order of the two calls would be open.
    const uint64_t low = get_u32();
    const uint64_t high = get_u32();
    return static_cast<int64_t>(low | high << 32);
}

int32_t STATE_READER::get_i32(int32_t low, int32_t high) {
    const int32_t value = get_i32();
    if (value < low || value > high) {
        fail("the value " + std::to_string(value) + " lies outside " + std::to_string(low) +
             " to " + std::to_string(high));
        // This 0 may itself lie outside the range, for example with 1 to 5, so check ok() before
        // using the value as an index or divisor.
        return 0;
    }
    return value;
}

void STATE_READER::get_bytes(uint8_t* out, std::size_t count) {
    // Lets an empty field pass with a null out pointer.
    if (count == 0) return;
    const uint8_t* p = take(count);
    if (p)
        std::memcpy(out, p, count);
    else
        std::memset(out, 0, count);
}

std::string STATE_READER::get_string(std::size_t max_length) {
    const uint32_t length = get_u32();
    // Checked before the bytes are taken, so a damaged length is reported as such and not as a
    // short section.
    if (length > max_length) {
        fail("a text of " + std::to_string(length) + " characters is too long");
        return {};
    }
    const uint8_t* p = take(length);
    return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
}

void STATE_READER::fail(const std::string& what) {
    if (ok()) error_text = "the " + name + " section is damaged: " + what;
}

bool STATE_READER::finish() {
    if (ok() && position != size)
        error_text = "the " + name + " section is longer than its content (" +
                     std::to_string(size - position) + " bytes more)";
    return ok();
}
