#include "common/config.h"

#include "common/fileio.h"
#include "common/little_endian.h"

#include <cstdio>
#include <cstring>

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

bool save_config(const std::string& directory) {
    uint8_t image[CONFIG::file_size];
    encode_config(config, image);
    FILEIO file;
    if (!file.open(config_file_name(directory), FILEIO::write_binary)) return false;
    bool written = file.write(image, 1, sizeof image) == sizeof image;
    return file.close() && written;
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
