/*
 * Checks which folder a ROM image is read from and what the user is told when images are missing
 * or empty. The first test builds a HOST over two real folders and looks into the machine's
 * memory; the second compares the text of image_message alone.
 */
#include "host/host_fixture.h"
#include "host/image_message.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"

// Each ROM image comes from the first of the HOST's image folders that holds it.
TEST_F(HostTest, ImagesComeFromTheFirstFolderHoldingThem) {
    const std::string own = dir + "own/";
    const std::string installed = dir + "installed/";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(installed);
    std::ofstream(own + "BASIC.ROM") << "OWN";
    std::ofstream(installed + "BASIC.ROM") << "INSTALLED";
    std::ofstream(installed + "FONT.ROM") << "FONT";
    host = std::make_unique<HOST>(platform, dir, std::vector<std::string>{own, installed});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host->machine->memory->basic_rom), 3), "OWN");
    // The three bytes of OWN are followed by 0xFF, not by the T that INSTALLED has at index 3, so
    // the two images are not mixed.
    EXPECT_EQ(host->machine->memory->basic_rom[3], 0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host->machine->io->font_rom), 4), "FONT");
    // Neither folder holds TV.ROM, so the path falls back to the first one.
    EXPECT_EQ(host->image_path("TV.ROM"), own + "TV.ROM");
    // Captures stay in the application path.
    EXPECT_EQ(host->video_path, dir + "video.avi");
}

TEST(ImageMessage, TheAdviceFitsTheCopyOfTheProgram) {
    EXPECT_EQ(image_message({}, {"/b/"}, false), "");
    EXPECT_EQ(image_message({"BASIC.ROM is missing (/b/BASIC.ROM)"}, {"/b/"}, false),
              "BASIC.ROM is missing (/b/BASIC.ROM)\nLooked in: /b/\nThe machine runs all the "
              "same. Put your own images into /b/, or build again (make) to have the open "
              "firmware back; see \"The open firmware\" in docs/user-guide.md.");
    // Both folders are listed as searched, but the advice names the first.
    EXPECT_EQ(image_message({"FONT.ROM is empty (/c/FONT.ROM)"}, {"/c/", "/s/"}, true),
              "FONT.ROM is empty (/c/FONT.ROM)\nLooked in: /c/ /s/\nThe machine runs all the "
              "same. Put your own images into /c/, or install x07 again to have the open "
              "firmware back.");
}
