/*
 * Appends fields to a growing buffer that starts with the header. Lengths are not known in
 * advance, so zeros hold their place until end_section and finish write the real values. Call
 * finish last, with the open section ended.
 */
#include "state/state_writer.h"

#include "common/little_endian.h"
#include "state/crc32.h"
#include "state/state_file.h"

STATE_WRITER::STATE_WRITER() {
    bytes.reserve(64 * 1024);
    bytes.insert(bytes.end(), state_magic, state_magic + sizeof state_magic);
    put_u32(state_format_version);
    put_u32(0); // the whole length, filled in by finish
}

void STATE_WRITER::begin_section(const char* tag) {
    // Remembers where the tag starts; end_section finds the length field from it, four bytes on.
    section_start = bytes.size();
    for (int i = 0; i < 4; i++)
        bytes.push_back(static_cast<uint8_t>(tag[i]));
    put_u32(0);
}

void STATE_WRITER::end_section() {
    // Counts the content alone: a section starting at 16 in a buffer of 34 bytes has 34 - 16 - 8 =
    // 10.
    const std::size_t length = bytes.size() - section_start - state_section_header_size;
    put_le32(bytes.data() + section_start + 4, static_cast<uint32_t>(length));
}

void STATE_WRITER::put_u16(uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void STATE_WRITER::put_u32(uint32_t value) {
    uint8_t b[4];
    put_le32(b, value);
    bytes.insert(bytes.end(), b, b + 4);
}

void STATE_WRITER::put_i64(int64_t value) {
    const uint64_t v = static_cast<uint64_t>(value);
    put_u32(static_cast<uint32_t>(v));
    put_u32(static_cast<uint32_t>(v >> 32));
}

void STATE_WRITER::put_bytes(const uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
}

void STATE_WRITER::put_string(const std::string& text) {
    put_u32(static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

std::vector<uint8_t> STATE_WRITER::finish() {
    // The 4 stands for the checksum still to be appended. The length must be in place first,
    // because the checksum covers it too.
    put_le32(bytes.data() + 12, static_cast<uint32_t>(bytes.size() + 4));
    put_u32(crc32(bytes.data(), bytes.size()));
    std::vector<uint8_t> done;
    // The swap takes the header away as well, so another state needs a new writer.
    done.swap(bytes);
    return done;
}
