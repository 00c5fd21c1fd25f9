#include "host/capture/screenshot.h"

#include "host/capture/output_file.h"
#include "host/screen/screen_bitmap.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

uint8_t expand5(uint16_t value) {
    uint8_t v = static_cast<uint8_t>(value & 0x1f);
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}

// libpng's errors are kept for our own message instead of being printed; warnings are dropped.
void png_failed(png_structp png, png_const_charp text) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = text;
    png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}

// Runs libpng on an open file; false with libpng's reason when it reports an error.
bool write_png(std::FILE* file, const uint16_t* bitmap, int scale, std::string& reason) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, png_failed, png_warned);
    if (!png) {
        reason = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        reason = "out of memory";
        return false;
    }
    std::vector<uint8_t> row(static_cast<std::size_t>(screen_width * scale * 3));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screen_width * scale),
                 static_cast<png_uint_32>(screen_height * scale), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < screen_height; y++) {
        const uint16_t* line = screen_line(bitmap, y);
        for (int x = 0; x < screen_width; x++) {
            uint16_t p = line[x];
            uint8_t rgb[3] = {expand5(p >> 10), expand5(p >> 5), expand5(p)};
            for (int s = 0; s < scale; s++)
                std::memcpy(&row[static_cast<std::size_t>((x * scale + s) * 3)], rgb, 3);
        }
        for (int s = 0; s < scale; s++)
            png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool save_screenshot(const uint16_t* bitmap, int scale, const std::string& path,
                     std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string reason;
    errno = 0;
    bool ok = write_png(file, bitmap, scale, reason);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) {
        // libpng names a failed write only as such; the system's reason is more telling.
        if (errno != 0 && reason == "Write Error") reason = std::strerror(errno);
        error = "cannot write " + path + ": " + reason;
        remove_output_file(path);
    }
    return ok;
}

std::string screen_text(const uint16_t* bitmap) {
    std::string text;
    text.reserve(static_cast<std::size_t>((screen_width + 1) * screen_height));
    for (int y = 0; y < screen_height; y++) {
        const uint16_t* line = screen_line(bitmap, y);
        for (int x = 0; x < screen_width; x++)
            text += line[x] == pixel_lit ? '#' : '.';
        text += '\n';
    }
    return text;
}
