/*
 * Renders a bitmap with three lit dots in each look and compares single image pixels with the
 * colours expected there. The same bitmap then goes out as a PNG, which libpng reads back so that
 * the file can be compared byte for byte with what the renderer returns. A separate test turns
 * looks into names and back.
 */
#include "host/capture/screenshot.h"
#include "host/screen/screen_bitmap.h"
#include "host/screen/screen_look.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <png.h>
#include <unistd.h>
#include <vector>

namespace {

using RGB = std::array<uint8_t, 3>;
constexpr RGB white{0xFF, 0xFF, 0xFF};
constexpr RGB black{0, 0, 0};
constexpr RGB ground{LCD_COLOURS::ground[0], LCD_COLOURS::ground[1], LCD_COLOURS::ground[2]};
constexpr RGB dot{LCD_COLOURS::dot[0], LCD_COLOURS::dot[1], LCD_COLOURS::dot[2]};
constexpr RGB gap{LCD_COLOURS::gap[0], LCD_COLOURS::gap[1], LCD_COLOURS::gap[2]};

// A display with dots lit at (0, 0), (1, 0) and (119, 31).
std::vector<uint16_t> fixture() {
    std::vector<uint16_t> bitmap(screen_pixels, pixel_unlit);
    // Going through screen_line keeps the fixture independent of the order in which the buffer
    // stores its lines.
    screen_line(bitmap.data(), 0)[0] = pixel_lit;
    screen_line(bitmap.data(), 0)[1] = pixel_lit;
    screen_line(bitmap.data(), 31)[119] = pixel_lit;
    return bitmap;
}

// The image is taken as tightly packed RGBA, top row first, 120 * scale pixels to a row: at scale
// 4, pixel (0, 4) starts at byte (4 * 480 + 0) * 4 = 7680. Nothing here checks bounds, so the
// caller asserts the buffer size first.
RGB pixel(const std::vector<uint8_t>& rgba, int scale, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 120 * scale + x) * 4;
    EXPECT_EQ(rgba[at + 3], 0xFF);
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

TEST(ScreenLook, EachLookAtEachScale) {
    const std::vector<uint16_t> bitmap = fixture();
    struct CASE {
        SCREEN_LOOK look;
        int scale, x, y; // an image pixel
        RGB expected;
    };
    // An image pixel belongs to the display dot at (x / scale, y / scale). At scale 3, (356, 92)
    // falls in dot (118, 30), which is unlit, while (359, 95) falls in the lit dot (119, 31).
    const CASE cases[] = {
        {SCREEN_LOOK::plain, 1, 0, 0, black},
        {SCREEN_LOOK::plain, 1, 2, 0, white},
        {SCREEN_LOOK::plain, 1, 119, 31, black},
        {SCREEN_LOOK::plain, 3, 2, 2, black},
        {SCREEN_LOOK::plain, 3, 3, 0, black},
        {SCREEN_LOOK::plain, 3, 6, 0, white},
        {SCREEN_LOOK::plain, 3, 359, 95, black},
        {SCREEN_LOOK::plain, 3, 356, 92, white},
        // Too small for a gap: whole cells.
        {SCREEN_LOOK::lcd, 1, 0, 0, dot},
        {SCREEN_LOOK::lcd, 2, 1, 1, dot},
        {SCREEN_LOOK::lcd, 2, 4, 0, ground},
        {SCREEN_LOOK::lcd, 2, 239, 63, dot},
        // From 3 up the last column and row of a lit cell are the gap.
        {SCREEN_LOOK::lcd, 4, 0, 0, dot},
        {SCREEN_LOOK::lcd, 4, 2, 2, dot},
        {SCREEN_LOOK::lcd, 4, 3, 0, gap},
        {SCREEN_LOOK::lcd, 4, 4, 0, dot},
        {SCREEN_LOOK::lcd, 4, 1, 3, gap},
        {SCREEN_LOOK::lcd, 4, 8, 0, ground},
        {SCREEN_LOOK::lcd, 4, 0, 4, ground},
        {SCREEN_LOOK::lcd, 4, 476, 124, dot},
        {SCREEN_LOOK::lcd, 4, 479, 127, gap},
        {SCREEN_LOOK::lcd, 4, 475, 127, ground},
    };
    for (const CASE& c : cases) {
        const std::vector<uint8_t> rgba = render_screen(bitmap.data(), c.scale, c.look);
        ASSERT_EQ(rgba.size(), std::size_t(120 * 32 * 4 * c.scale * c.scale));
        EXPECT_EQ(pixel(rgba, c.scale, c.x, c.y), c.expected)
            << look_name(c.look) << " x" << c.scale << " at " << c.x << "," << c.y;
    }
}

TEST(ScreenLook, NamesReadBack) {
    for (SCREEN_LOOK look : {SCREEN_LOOK::plain, SCREEN_LOOK::lcd})
        EXPECT_EQ(look_from_name(look_name(look)), look);
    EXPECT_FALSE(look_from_name("LCD"));
    EXPECT_FALSE(look_from_name(""));
}

TEST(ScreenLook, ScreenshotHoldsTheLook) {
    const std::vector<uint16_t> bitmap = fixture();
    const std::string path =
        std::filesystem::temp_directory_path() / ("look_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(save_screenshot(bitmap.data(), 4, path, error, SCREEN_LOOK::lcd)) << error;

    // libpng needs the structure zeroed and its version set before the header is read. The output
    // format is chosen after that and before PNG_IMAGE_SIZE, whose result depends on it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 480u);
    EXPECT_EQ(image.height, 128u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> read(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
    std::remove(path.c_str());
    EXPECT_EQ(read, render_screen(bitmap.data(), 4, SCREEN_LOOK::lcd));
}

} // namespace
