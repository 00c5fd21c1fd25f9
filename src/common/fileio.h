#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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
    // Hands buffered data to the system; false when it could not be written.
    bool flush();
    // Closes the stream; false when buffered data could not be written out.
    bool close();
    bool is_open() const { return stream != nullptr; }

  private:
    std::FILE* stream = nullptr;
};
