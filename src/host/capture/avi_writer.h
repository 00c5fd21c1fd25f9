#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes a standard RIFF AVI with one uncompressed video stream of 120 x 32 16-bit frames
// ("00db" key frames of 7680 bytes each, the 40-byte bitmap header as the stream format) and an
// "idx1" index. The layout puts the stream header's handler code at byte 112 and the format's
// compression code at byte 188.
class AVI_WRITER {
  public:
    static constexpr long handler_offset = 112;
    static constexpr long compression_offset = 188;

    AVI_WRITER() = default;
    AVI_WRITER(const AVI_WRITER&) = delete;
    AVI_WRITER& operator=(const AVI_WRITER&) = delete;
    ~AVI_WRITER() { close(); }

    // Largest file the 32-bit sizes of the format can describe.
    static constexpr uint64_t size_limit = 0xFFFFFFFFu;

    // Creates (or replaces) the file and writes the headers for frames at fps per second.
    bool open(const std::string& path, int fps);
    // Appends one frame of 7680 bytes as a key frame. After a failure no more frames are taken.
    bool write_frame(const void* pixels);
    // Size of the finished file (index included) if one more frame were written.
    uint64_t size_with_next_frame() const { return file_size(frames + 1ull); }
    // Size of a finished file of that many frames.
    static uint64_t file_size(uint64_t frame_count);
    // Finishes the file with the frames written completely (a frame cut short by a failed write
    // is dropped): writes the index and the final sizes and closes the file. False when the file
    // could not be finished; it is then unusable.
    bool close();
    bool is_open() const { return file != nullptr; }
    uint32_t frame_count() const { return frames; }
    // The reason of the last failure, with the file name.
    const std::string& error() const { return message; }

  private:
    bool fail(const char* what);
    std::FILE* file = nullptr;
    std::string file_path;
    uint32_t frames = 0;
    bool frame_failed = false;
    std::string message;
};

// Copies the 4 bytes at offset 188 of a finished file to offset 112, so that the stream header
// names the codec of the stream format. False when the file cannot be opened or updated.
bool patch_avi_handler(const std::string& path);
