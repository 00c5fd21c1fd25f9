// The one rule for dropped and opened files.
#include <gtest/gtest.h>

#include "app/open_file.h"

namespace {

TEST(OpenFile, AFileIsAnImageByItsNameAStateByItsExtensionElseATape) {
    const struct {
        const char* path;
        FILE_KIND kind;
    } cases[] = {
        {"BASIC.ROM", FILE_KIND::rom_image},
        {"/home/me/roms/font.rom", FILE_KIND::rom_image},
        {"Tv.Rom", FILE_KIND::rom_image},
        {"APP.ROM", FILE_KIND::rom_image},
        {"game.state", FILE_KIND::state},
        {"/a/b/GAME.STATE", FILE_KIND::state},
        {".state", FILE_KIND::tape}, // a hidden file named so, no extension
        {"other.rom", FILE_KIND::tape},
        {"BASIC.ROM.bak", FILE_KIND::tape},
        {"/roms.state/demo.cas", FILE_KIND::tape}, // only the name counts
        {"demo.cas", FILE_KIND::tape},
        {"notes", FILE_KIND::tape},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_kind(c.path), c.kind) << c.path;
    EXPECT_EQ(image_name_of("/x/font.rom"), "FONT.ROM");
}

} // namespace
