/*
 * Lights two opposite corner dots in an otherwise dark bitmap, renders it with render_look at
 * several scales and checks the 32-bit pixels that come out. Look 0 is compared pixel by pixel,
 * look 1 only by how light its dots, ground and gaps are relative to each other.
 */
#include "host/web/web_look.h"

#include "host/screen/screen_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t black = 0xFF000000, white = 0xFFFFFFFF;

// A bitmap with only the top left dot and the bottom right dot lit.
std::vector<uint16_t> two_dots() {
    std::vector<uint16_t> bitmap(screen_pixels, pixel_unlit);
    screen_line(bitmap.data(), 0)[0] = pixel_lit;
    screen_line(bitmap.data(), screen_height - 1)[screen_width - 1] = pixel_lit;
    return bitmap;
}

TEST(WebLook, PlainLookMagnifiesTopRowFirstInBlackAndWhite) {
    std::vector<uint16_t> bitmap = two_dots();
    for (int scale : {1, 2, 5}) {
        const int width = screen_width * scale, height = screen_height * scale;
        std::vector<uint32_t> out(static_cast<std::size_t>(width) * height, 0);
        render_look(bitmap.data(), scale, 0, out.data());
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // At scale 5 the first dot covers x and y from 0 to 4, and the last dot the final
                // five columns and rows. A flipped picture would light the other two corners.
                const bool lit =
                    (x < scale && y < scale) || (x >= width - scale && y >= height - scale);
                ASSERT_EQ(out[y * width + x], lit ? black : white)
                    << "scale " << scale << " at " << x << "," << y;
            }
    }
}

TEST(WebLook, LcdLookHasDarkDotsOnPaleGroundWithGapsFromScaleThree) {
    std::vector<uint16_t> bitmap = two_dots();
    for (int scale : {2, 3, 4}) {
        const int width = screen_width * scale;
        std::vector<uint32_t> out(static_cast<std::size_t>(width) * screen_height * scale, 0);
        render_look(bitmap.data(), scale, 1, out.data());
        // Pixel 0 belongs to the lit top left dot. Pixel `scale` starts the unlit dot to its
        // right, so it samples the ground.
        const uint32_t dot = out[0], ground = out[scale];
        auto light = [](uint32_t c) { return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF); };
        EXPECT_LT(light(dot), light(ground));
        EXPECT_NE(ground, white) << "the ground is tinted";
        // The last pixel of the first dot's block: at scale 3 that is row 2, column 2.
        const uint32_t corner = out[(scale - 1) * width + scale - 1];
        if (scale >= 3)
            EXPECT_TRUE(corner != dot && light(corner) < light(ground)) << scale;
        else
            EXPECT_EQ(corner, dot) << scale;
    }
}

} // namespace
