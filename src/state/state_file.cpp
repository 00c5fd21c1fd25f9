/*
 * Checks and splits a save state held in memory, and moves whole files between disk and memory.
 * Reading a file checks only that it can be read and is not too large; its content is judged by
 * split_state(), which goes from magic to version, length and checksum before it walks the
 * sections. Failures go through refuse(), which leaves a text for the user.
 */
#include "state/state_file.h"

#include "common/little_endian.h"
#include "common/replace_file.h"
#include "state/crc32.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Returns false so that a failed check can report and leave in one statement; error may be null.
bool refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string system_error_text() {
    return std::strerror(errno);
}

} // namespace

bool split_state(const uint8_t* bytes, std::size_t size, std::vector<STATE_SECTION>* sections,
                 std::string* error) {
    // Sections found before a failure stay in the list, so it is meaningful only when the result
    // is true.
    sections->clear();
    if (size < sizeof state_magic || std::memcmp(bytes, state_magic, sizeof state_magic))
        return refuse(error, "it is not a save state of this emulator");
    // The smallest state is 20 bytes: the header and the checksum, with no sections.
    if (size < state_header_size + 4) return refuse(error, "it is truncated");
    const uint32_t version = get_le32(bytes + 8);
    // Judged before length and checksum, so that a newer format is named as the reason even if
    // those are laid out differently in it.
    if (version > state_format_version)
        return refuse(error, "it was saved by a newer version of the emulator (state format " +
                                 std::to_string(version) + "; this version reads format " +
                                 std::to_string(state_format_version) + ")");
    if (version == 0) return refuse(error, "its state format 0 is unknown");
    const uint32_t length = get_le32(bytes + 12);
    if (length > size)
        return refuse(error, "it is truncated (" + std::to_string(size) + " of " +
                                 std::to_string(length) + " bytes)");
    if (length < size)
        return refuse(error, "it has " + std::to_string(size - length) +
                                 " bytes more than its length says");
    // The checksum covers everything before its own four bytes, and the sections must end exactly
    // where it starts.
    const std::size_t body = size - 4;
    if (crc32(bytes, body) != get_le32(bytes + body))
        return refuse(error, "it is damaged (its checksum does not match)");

    std::size_t at = state_header_size;
    while (at < body) {
        if (body - at < state_section_header_size)
            return refuse(error, "it is damaged (a section header is cut off)");
        STATE_SECTION s;
        s.tag.assign(reinterpret_cast<const char*>(bytes + at), 4);
        s.size = get_le32(bytes + at + 4);
        at += state_section_header_size;
        // Compared with what is left, since at + s.size could wrap where size_t has 32 bits. With
        // body 40 and a first section at 16, the content starts at 24 and may have up to 16 bytes.
        if (s.size > body - at)
            return refuse(error, "it is damaged (the " + printable_tag(s.tag) +
                                     " section runs past the end)");
        s.data = bytes + at;
        // An empty section is accepted; the loop still advances by its header.
        at += s.size;
        sections->push_back(s);
    }
    return true;
}

std::string printable_tag(const std::string& tag) {
    std::string out;
    // Unsigned, because a negative char would be widened and printed as FFFFFF80 rather than 80.
    for (unsigned char c : tag) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

bool read_state_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    std::error_code ec;
    // Asked first, since some systems let fopen open a folder and fail only later.
    if (std::filesystem::is_directory(path, ec))
        return refuse(error, "cannot read " + path + ": it is a folder");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return refuse(error, "cannot read " + path + ": " + system_error_text());
    long size = -1;
    // The size stays -1 if the seek fails, which the next check catches along with a failed ftell.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return refuse(error, "cannot read " + path + ": it cannot be read as a file");
    }
    if (static_cast<unsigned long>(size) > state_size_limit) {
        std::fclose(file);
        return refuse(error, "cannot load " + path + ": it is too large to be a save state");
    }
    // One byte more than the size shows a file that grew in the meantime.
    bytes->resize(static_cast<std::size_t>(size) + 1);
    // For a file of 100 bytes this asks for 101: getting 101 means it grew. Getting fewer than 100
    // passes here and is left to the length check in split_state().
    const std::size_t got = std::fread(bytes->data(), 1, bytes->size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || got > static_cast<std::size_t>(size)) {
        bytes->clear();
        return refuse(error, "cannot read " + path + ": " +
                                 (failed ? "a read error occurred" : "it changed while read"));
    }
    bytes->resize(got);
    return true;
}

bool write_state_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string* error) {
    std::string reason;
    if (replace_file(path, std::string(bytes.begin(), bytes.end()), reason)) return true;
    return refuse(error, reason);
}
