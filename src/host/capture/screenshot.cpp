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

// libpng's errors are kept for our own message instead of being printed; warnings are dropped.
void png_failed(png_structp png, png_const_charp text) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = text;
    png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}

// Runs libpng on an open file; false with libpng's reason when it reports an error.
bool write_png(std::FILE* file, const uint16_t* bitmap, int scale, SCREEN_LOOK look,
               std::string& reason) {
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
    const std::vector<uint8_t> image = render_screen(bitmap, scale, look);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screen_width * scale),
                 static_cast<png_uint_32>(screen_height * scale), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rendered image is R, G, B, A: the file keeps R, G, B.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const std::size_t row_bytes = static_cast<std::size_t>(screen_width * scale * 4);
    for (int y = 0; y < screen_height * scale; y++)
        png_write_row(png, image.data() + row_bytes * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool save_screenshot(const uint16_t* bitmap, int scale, const std::string& path, std::string& error,
                     SCREEN_LOOK look) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string reason;
    errno = 0;
    bool ok = write_png(file, bitmap, scale, look, reason);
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
