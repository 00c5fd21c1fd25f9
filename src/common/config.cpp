#include "common/config.h"

#include "common/fileio.h"
#include "common/little_endian.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CONFIG config;

namespace {

constexpr int recent_offset = 4;
constexpr int cpu_speed_offset = 2084;
constexpr int screen_mode_offset = 2088;
constexpr int sound_rate_offset = 2092;
constexpr int sound_latency_offset = 2096;

void put32(uint8_t* p, int32_t value) {
    put_le32(p, static_cast<uint32_t>(value));
}
int32_t get32(const uint8_t* p) {
    return static_cast<int32_t>(get_le32(p));
}

bool write_all(int fd, const uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void set_default_config() {
    config.version = CONFIG::current_version;
    for (auto& slot : config.recent_tapes)
        slot[0] = 0;
    config.cpu_speed = 0;
    config.screen_mode = 0;
    config.sound_rate = 5;
    config.sound_latency = 0;
}

std::string config_file_name(const std::string& directory) {
    return directory + "x07" + ".cfg";
}

void encode_config(const CONFIG& record, uint8_t out[CONFIG::file_size]) {
    put32(out, record.version);
    std::memcpy(out + recent_offset, record.recent_tapes, sizeof record.recent_tapes);
    put32(out + cpu_speed_offset, record.cpu_speed);
    put32(out + screen_mode_offset, record.screen_mode);
    put32(out + sound_rate_offset, record.sound_rate);
    put32(out + sound_latency_offset, record.sound_latency);
}

void decode_config(const uint8_t* bytes, int length, CONFIG& record) {
    // Start from the record's own bytes so that fields beyond a short image keep their values.
    uint8_t image[CONFIG::file_size];
    encode_config(record, image);
    if (length > CONFIG::file_size) length = CONFIG::file_size;
    if (length > 0) std::memcpy(image, bytes, static_cast<std::size_t>(length));
    record.version = get32(image);
    std::memcpy(record.recent_tapes, image + recent_offset, sizeof record.recent_tapes);
    record.cpu_speed = get32(image + cpu_speed_offset);
    record.screen_mode = get32(image + screen_mode_offset);
    record.sound_rate = get32(image + sound_rate_offset);
    record.sound_latency = get32(image + sound_latency_offset);
}

void load_config(const std::string& directory) {
    set_default_config();
    FILEIO file;
    if (file.open(config_file_name(directory), FILEIO::read_binary)) {
        uint8_t image[CONFIG::file_size];
        std::size_t length = file.read(image, 1, sizeof image);
        file.close();
        decode_config(image, static_cast<int>(length), config);
    }
    if (config.version != CONFIG::current_version) set_default_config();
}

// The record goes to a temporary file beside the settings file, which replaces it only once
// every byte is on the disk: a full disk or a crash leaves the previous settings whole.
bool save_config(const std::string& directory) {
    uint8_t image[CONFIG::file_size];
    encode_config(config, image);
    std::string target = config_file_name(directory);
    // Through a link the file it points to is replaced, not the link.
    if (char* real = realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // The file keeps the permissions of the one it replaces, or gets those of a new file.
    struct stat st;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask);
    bool ok = write_all(fd, image, sizeof image) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

std::string recent_tape(int slot) {
    const char* p = config.recent_tapes[slot];
    return std::string(p, strnlen(p, CONFIG::recent_size - 1));
}

void set_recent_tape(int slot, const std::string& path) {
    std::size_t n = path.size() < CONFIG::recent_size - 1 ? path.size() : CONFIG::recent_size - 1;
    std::memcpy(config.recent_tapes[slot], path.data(), n);
    config.recent_tapes[slot][n] = 0;
}
