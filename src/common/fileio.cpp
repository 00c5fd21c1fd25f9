/*
 * Passes file operations to one C stream; a null stream marks the closed state, in which reads and
 * writes move zero items.
 */
#include "common/fileio.h"

bool FILEIO::open(const std::string& path, int mode) {
    close();
    static const char* const modes[] = {nullptr, "rb", "wb", "r+b", "r", "w"};
    // A mode outside 1 to 5 is refused before it indexes the table, with the earlier stream
    // already closed.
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

bool FILEIO::flush() {
    return stream && std::fflush(stream) == 0;
}

bool FILEIO::close() {
    if (!stream) return true;
    bool ok = std::fclose(stream) == 0;
    stream = nullptr;
    return ok;
}
