/*
 * Wraps one C stream, where reads and writes without an open one transfer nothing, and builds on
 * it a bounded reading of whole files.
 */
#include "common/fileio.h"

#include <algorithm>
#include <climits>

bool FILEIO::open(const std::string& path, int mode) {
    close();
    // Indexed by the mode numbers, which start at 1.
    static const char* const modes[] = {nullptr, "rb", "wb", "r+b", "r", "w"};
    if (mode < read_binary || mode > write_text) return false;
    stream = std::fopen(path.c_str(), modes[mode]);
    return stream != nullptr;
}

std::size_t FILEIO::read(void* buffer, std::size_t size, std::size_t count) {
    return stream ? std::fread(buffer, size, count, stream) : 0;
}

std::size_t FILEIO::write(const void* buffer, std::size_t size, std::size_t count) {
    return stream ? std::fwrite(buffer, size, count, stream) : 0;
}

bool FILEIO::seek(int64_t offset) {
    // fseek takes a long, which can be narrower than int64_t.
    if (!stream || offset < 0 || offset > LONG_MAX) return false;
    return std::fseek(stream, static_cast<long>(offset), SEEK_SET) == 0;
}

bool FILEIO::flush() {
    return stream && std::fflush(stream) == 0;
}

bool FILEIO::close() {
    if (!stream) return true;
    bool ok = std::fclose(stream) == 0;
    // fclose ends the stream even when it fails, so the pointer is dropped either way.
    stream = nullptr;
    return ok;
}

bool read_file_bytes(const std::string& path, std::size_t most, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILEIO file;
    if (!file.open(path, FILEIO::read_binary)) return false;
    // The extra byte tells a file of exactly `most` bytes from a longer one.
    const std::size_t wanted = most + 1;
    uint8_t chunk[4096];
    while (bytes.size() < wanted) {
        const std::size_t n = file.read(chunk, 1, std::min(sizeof chunk, wanted - bytes.size()));
        bytes.insert(bytes.end(), chunk, chunk + n);
        // No bytes means the end or an error, which only the stream's error flag tells apart.
        if (n == 0) return !file.failed();
    }
    return true;
}
