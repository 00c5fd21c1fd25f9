/*
 * Writes the AVI in three stages: open puts down the fixed 224-byte headers with some sizes still
 * zero, write_frame appends one 7688-byte chunk at a time, and close adds the index and fills in
 * the sizes and frame counts. The frames counter, which grows only after a whole chunk is written,
 * ties them together: close derives the end of the frames, the index and the patched values from
 * it. patch_avi_handler works separately, on a file already closed.
 */
#include "host/capture/avi_writer.h"

#include "common/little_endian.h"
#include "host/capture/output_file.h"
#include "host/screen/screen_bitmap.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uint32_t frame_bytes = screen_bytes;
constexpr uint32_t chunk_bytes = 8 + frame_bytes;
constexpr int headers_size = 224; // everything before the first frame chunk
constexpr long riff_size_offset = 4;
constexpr long total_frames_offset = 48;
// Byte 32 of the stream header data, which starts at byte 108.
constexpr long stream_length_offset = 140;
constexpr long movi_size_offset = 216;
constexpr uint32_t avif_has_index = 0x10;
constexpr uint32_t avi_keyframe = 0x10;

void build_headers(uint8_t h[headers_size], int fps) {
    std::memset(h, 0, headers_size);
    put_fourcc(h + 0, "RIFF"); // size patched on close
    put_fourcc(h + 8, "AVI ");
    put_fourcc(h + 12, "LIST");
    // Counts from the list type at byte 20 up to byte 212: 4 for hdrl, 8 + 56 for avih and 8 + 116
    // for the strl list.
    put_le32(h + 16, 192);
    put_fourcc(h + 20, "hdrl");

    put_fourcc(h + 24, "avih");
    put_le32(h + 28, 56);
    uint8_t* avih = h + 32;
    // Microseconds per frame, 33333 at 30 fps; fps must not be 0.
    put_le32(avih + 0, static_cast<uint32_t>(1000000 / fps));
    put_le32(avih + 4, frame_bytes * static_cast<uint32_t>(fps));
    put_le32(avih + 12, avif_has_index);
    put_le32(avih + 24, 1);
    put_le32(avih + 28, frame_bytes);
    put_le32(avih + 32, screen_width);
    put_le32(avih + 36, screen_height);

    put_fourcc(h + 88, "LIST");
    put_le32(h + 92, 116);
    put_fourcc(h + 96, "strl");
    put_fourcc(h + 100, "strh");
    put_le32(h + 104, 56);
    uint8_t* strh = h + 108;
    put_fourcc(strh + 0, "vids");
    put_le32(strh + 20, 1);
    put_le32(strh + 24, static_cast<uint32_t>(fps));
    put_le32(strh + 36, frame_bytes);
    put_le16(strh + 52, screen_width);
    put_le16(strh + 54, screen_height);
    put_fourcc(h + 164, "strf");
    put_le32(h + 168, bitmap_header_size);
    write_bitmap_header(h + 172);

    put_fourcc(h + 212, "LIST"); // size patched on close
    put_fourcc(h + 220, "movi");
}

bool put_at(std::FILE* f, long offset, uint32_t value) {
    uint8_t b[4];
    put_le32(b, value);
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(b, 1, 4, f) == 4;
}

} // namespace

bool AVI_WRITER::fail(const char* what) {
    message = std::string(what) + " " + file_path + ": " + std::strerror(errno);
    return false;
}

bool AVI_WRITER::open(const std::string& path, int fps) {
    close();
    file_path = path;
    frames = 0;
    frame_failed = false;
    message.clear();
    file = std::fopen(path.c_str(), "wb");
    if (!file) return fail("cannot create");
    // Unbuffered: a failed write leaves nothing pending, so the file can still be finished.
    std::setvbuf(file, nullptr, _IONBF, 0);
    uint8_t headers[headers_size];
    build_headers(headers, fps);
    if (std::fwrite(headers, 1, sizeof headers, file) != sizeof headers) {
        // The message is built before fclose and the removal, which may change errno.
        fail("cannot write");
        std::fclose(file);
        file = nullptr;
        remove_output_file(path);
        return false;
    }
    return true;
}

bool AVI_WRITER::write_frame(const void* pixels) {
    if (!file || frame_failed) return false;
    uint8_t head[8];
    put_fourcc(head, "00db");
    put_le32(head + 4, frame_bytes);
    if (std::fwrite(head, 1, 8, file) != 8 ||
        std::fwrite(pixels, 1, frame_bytes, file) != frame_bytes) {
        frame_failed = true;
        return fail("cannot write");
    }
    frames++;
    return true;
}

uint64_t AVI_WRITER::file_size(uint64_t frame_count) {
    // Headers, chunks, then an 8-byte index head and 16 bytes a frame: 1 frame gives 224 + 7688 +
    // 8 + 16 = 7936.
    return headers_size + frame_count * chunk_bytes + 8 + 16 * frame_count;
}

bool AVI_WRITER::close() {
    if (!file) return true;
    // The index goes right after the last complete frame; a partly written one is cut off.
    long frames_end = static_cast<long>(headers_size + uint64_t{frames} * chunk_bytes);
    std::clearerr(file);
    bool ok =
        std::fseek(file, frames_end, SEEK_SET) == 0 && ftruncate(fileno(file), frames_end) == 0;
    std::vector<uint8_t> index(8 + std::size_t{16} * frames);
    put_fourcc(index.data(), "idx1");
    put_le32(index.data() + 4, 16 * frames);
    for (uint32_t i = 0; i < frames; i++) {
        uint8_t* entry = index.data() + 8 + std::size_t{16} * i;
        put_fourcc(entry, "00db");
        put_le32(entry + 4, avi_keyframe);
        // Offsets count from the movi code at byte 220, so frame 0 is at 4 and frame 1 at 7692.
        put_le32(entry + 8, 4 + i * chunk_bytes);
        put_le32(entry + 12, frame_bytes);
    }
    ok = ok && std::fwrite(index.data(), 1, index.size(), file) == index.size();
    // These 32-bit sums hold only while the finished file stays within size_limit; write_frame
    // does not check that, so the caller has to, with size_with_next_frame.
    uint32_t movi_size = 4 + frames * chunk_bytes;
    uint32_t file_size = headers_size + frames * chunk_bytes + 8 + 16 * frames;
    ok = ok && put_at(file, riff_size_offset, file_size - 8) &&
         put_at(file, total_frames_offset, frames) && put_at(file, stream_length_offset, frames) &&
         put_at(file, movi_size_offset, movi_size);
    if (!ok) fail("cannot write");
    // A failing fclose makes the result false too, but the message of an earlier failure is kept.
    if (std::fclose(file) != 0 && ok) ok = fail("cannot write");
    file = nullptr;
    return ok;
}

bool patch_avi_handler(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    uint8_t code[4];
    // The seek between fread and fwrite is required by C when an update stream switches from
    // reading to writing.
    bool ok = std::fseek(f, AVI_WRITER::compression_offset, SEEK_SET) == 0 &&
              std::ftell(f) == AVI_WRITER::compression_offset && std::fread(code, 1, 4, f) == 4 &&
              std::fseek(f, AVI_WRITER::handler_offset, SEEK_SET) == 0 &&
              std::fwrite(code, 1, 4, f) == 4;
    // fclose comes first so that the file is closed even when ok is false.
    return std::fclose(f) == 0 && ok;
}
