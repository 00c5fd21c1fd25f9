// The one rule for dropped and opened files.
#include <gtest/gtest.h>

#include "app/open_file.h"

namespace {

// Checks the sorting of files by path into images, states, texts, tapes and unknown ones, and the
// fallback that goes by size. The first table runs each path through file_kind and, for images,
// through image_name_of; the second gives image_by_size a path and a byte count.
TEST(OpenFile, AFileIsAnImageByItsNameAStateByItsExtensionATapeByATapesExtension) {
    const struct {
        const char* path;
        FILE_KIND kind;
        const char* image; // image_name_of, for the images
    } cases[] = {
        {"BASIC.ROM", FILE_KIND::rom_image, "BASIC.ROM"},
        {"/home/me/roms/font.rom", FILE_KIND::rom_image, "FONT.ROM"},
        {"Tv.Rom", FILE_KIND::rom_image, "TV.ROM"},
        {"APP.ROM", FILE_KIND::rom_image, "APP.ROM"},
        // A second copy's number, as browsers and file managers add it.
        {"FONT (1).ROM", FILE_KIND::rom_image, "FONT.ROM"},
        {"basic(12).rom", FILE_KIND::rom_image, "BASIC.ROM"},
        {"BASIC-2.ROM", FILE_KIND::rom_image, "BASIC.ROM"},
        {"app_3.rom", FILE_KIND::rom_image, "APP.ROM"},
        {"TV 4.ROM", FILE_KIND::rom_image, "TV.ROM"},
        {"FONT ().ROM", FILE_KIND::unknown, nullptr},
        {"FONTS.ROM", FILE_KIND::unknown, nullptr},
        {"-1.ROM", FILE_KIND::unknown, nullptr},
        {"game.state", FILE_KIND::state, nullptr},
        {"listing.txt", FILE_KIND::text, nullptr},
        {"/progs/GAME.BAS", FILE_KIND::text, nullptr},
        {"notes.txt.cas", FILE_KIND::tape, nullptr},
        {"/a/b/GAME.STATE", FILE_KIND::state, nullptr},
        {".state", FILE_KIND::tape, nullptr}, // a hidden file named so, no extension
        {"other.rom", FILE_KIND::unknown, nullptr},
        {"BASIC.ROM.bak", FILE_KIND::unknown, nullptr},
        {"/roms.state/demo.cas", FILE_KIND::tape, nullptr}, // only the name counts
        {"demo.cas", FILE_KIND::tape, nullptr},
        {"DEMO.K7", FILE_KIND::tape, nullptr},
        {"demo.tap", FILE_KIND::tape, nullptr},
        {"notes", FILE_KIND::tape, nullptr},
        {"photo.png", FILE_KIND::unknown, nullptr},
        {"x07-basic.bin", FILE_KIND::unknown, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_kind(c.path), c.kind) << c.path;
        // A null image marks a row that is no ROM image, which is checked by its kind alone.
        if (c.image) {
            EXPECT_EQ(image_name_of(c.path), c.image) << c.path;
        }
    }
}

TEST(OpenFile, AnUnknownRomOrBinFileMayBeTheImageItsSizeFits) {
    const struct {
        const char* path;
        std::size_t size;
        const char* image;
    } cases[] = {
        {"x07-basic.bin", 20480, "BASIC.ROM"},
        {"chars.rom", 2048, "FONT.ROM"},
        {"tv-v2.ROM", 4096, "TV.ROM"},
        {"app.bin", 8192, "APP.ROM"},
        {"x07-basic.bin", 20479, ""},
        {"photo.png", 2048, ""},
        {"tape", 2048, ""},
    };
    // The size is printed too because x07-basic.bin stands in two rows, so the path alone would
    // not tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(image_by_size(c.path, c.size), c.image) << c.path << " " << c.size;
}

} // namespace
