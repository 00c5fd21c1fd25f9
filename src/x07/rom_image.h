#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What an image file beside the executable gave when it was loaded, so that the user can be
// told about a missing or damaged one; the loading itself does not depend on it.
struct IMAGE_LOAD {
    std::string path;
    std::string failure;    // why nothing could be read ("missing", ...); empty when it opened
    uint64_t file_size = 0; // the size of the file that was read
};

// Reads at most size bytes of the file at path into the start of area; the rest of the area
// keeps what it holds. Only a regular file is read (a pipe or a device could block or never
// end); anything else, like a file that does not open, leaves the area as it is.
IMAGE_LOAD load_image(const std::string& path, uint8_t* area, std::size_t size);

// One line for a missing, unreadable, empty, short or oversized image, naming it and the file
// looked for; empty when the image was whole.
std::string image_warning(const char* name, const IMAGE_LOAD& load, std::size_t size);
