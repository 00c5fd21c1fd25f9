#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Owner of at most one open C stream, opened by a mode number.
class FILEIO {
  public:
    enum { read_binary = 1, write_binary = 2, update_binary = 3, read_text = 4, write_text = 5 };

    FILEIO() = default;
    FILEIO(const FILEIO&) = delete;
    FILEIO& operator=(const FILEIO&) = delete;
    ~FILEIO() { close(); }

    // Closes any open stream, then opens the path; true when a stream is open.
    bool open(const std::string& path, int mode);
    std::size_t read(void* buffer, std::size_t size, std::size_t count);
    std::size_t write(const void* buffer, std::size_t size, std::size_t count);
    // Moves to a byte offset from the start; false when the stream cannot go there.
    bool seek(int64_t offset);
    // Hands buffered data to the system; false when it could not be written.
    bool flush();
    // Closes the stream; false when buffered data could not be written out.
    bool close();
    bool is_open() const { return stream != nullptr; }
    // A read or write failed (not the end of the file).
    bool failed() const { return stream && std::ferror(stream); }

  private:
    std::FILE* stream = nullptr;
};

// The file's bytes, at most `most` of them: a longer file gives most + 1, which tells the caller
// it is too long. False when it cannot be opened or read (errno says why). C streams, not the
// C++ ones, which would bring their locales into the page's download.
bool read_file_bytes(const std::string& path, std::size_t most, std::vector<uint8_t>& bytes);
