#include "host/host_fixture.h"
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
    EXPECT_EQ(host->machine->memory->basic_rom[3], 0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host->machine->io->font_rom), 4), "FONT");
    EXPECT_EQ(host->image_path("TV.ROM"), own + "TV.ROM");
    // Captures stay in the application path.
    EXPECT_EQ(host->video_path, dir + "video.avi");
}
