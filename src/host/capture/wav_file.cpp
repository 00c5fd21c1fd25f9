/*
 * Builds stereo wave files from raw mono captures and works out how much of a capture can be used.
 * A caller first takes the sample count from samples_on_disk, then passes it to
 * convert_sound_capture, which writes the header and copies block by block, so memory use depends
 * on the block and not on the length.
 */
#include "host/capture/wav_file.h"

#include "common/fileio.h"
#include "common/little_endian.h"
#include "host/capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

void write_wav_header(uint8_t out[wav_header_size], int32_t rate, uint32_t data_size) {
    put_fourcc(out + 0, "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36, plus the data.
    put_le32(out + 4, data_size + 36);
    put_fourcc(out + 8, "WAVE");
    put_fourcc(out + 12, "fmt ");
    put_le32(out + 16, 16);
    put_le16(out + 20, 1);
    put_le16(out + 22, 2);
    put_le32(out + 24, static_cast<uint32_t>(rate));
    // Bytes per second: each frame is two channels of 2 bytes, so 4 bytes.
    put_le32(out + 28, static_cast<uint32_t>(rate) * 4);
    put_le16(out + 32, 4);
    put_le16(out + 34, 16);
    put_fourcc(out + 36, "data");
    put_le32(out + 40, data_size);
}

bool convert_sound_capture(const std::string& raw_path, const std::string& wav_path, int32_t rate,
                           int32_t block_samples, int64_t samples, std::string& error) {
    FILEIO wav;
    if (!wav.open(wav_path, FILEIO::write_binary)) {
        error = "cannot create " + wav_path + ": " + std::strerror(errno);
        return false;
    }
    FILEIO raw;
    if (!raw.open(raw_path, FILEIO::read_binary)) {
        error = "cannot read " + raw_path + ": " + std::strerror(errno);
        // The wave file has already been created by now, so it must not stay behind empty.
        wav.close();
        remove_output_file(wav_path);
        return false;
    }
    uint8_t header[wav_header_size];
    write_wav_header(header, rate, static_cast<uint32_t>(wav_file_size(samples) - wav_header_size));
    bool ok = wav.write(header, 1, sizeof header) == sizeof header;

    std::vector<int16_t> mono(static_cast<std::size_t>(block_samples));
    std::vector<int16_t> stereo(mono.size() * 2);
    // With 2500 samples and blocks of 1000 the passes take 1000, 1000 and 500.
    for (int64_t left = samples; ok && left > 0;) {
        std::size_t n = static_cast<std::size_t>(left < block_samples ? left : block_samples);
        if (raw.read(mono.data(), 2, n) != n) {
            error = "capture file " + raw_path + " is shorter than recorded";
            ok = false;
            break;
        }
        for (std::size_t i = 0; i < n; i++)
            stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        ok = wav.write(stereo.data(), 2, 2 * n) == 2 * n;
        left -= static_cast<int64_t>(n);
    }
    raw.close();
    if (!wav.close()) ok = false;
    if (!ok) {
        // A short capture file has set its own message, which is kept; error must therefore be
        // empty on entry.
        if (error.empty()) error = "cannot write " + wav_path + ": " + std::strerror(errno);
        remove_output_file(wav_path);
    }
    return ok;
}

int64_t samples_on_disk(const std::string& raw_path, int32_t block_samples, int64_t recorded) {
    struct stat st;
    if (stat(raw_path.c_str(), &st) != 0) return 0;
    int64_t present = static_cast<int64_t>(st.st_size) / 2;
    if (present >= recorded || block_samples <= 0) return recorded;
    // Integer division drops a partial block: 2500 samples present with blocks of 1000 give 2000.
    return present / block_samples * block_samples;
}
