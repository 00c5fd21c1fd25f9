// The session's user commands on the headless platform: save states and quick slots, the kept
// machine and its set-aside copy, and dropped files.
#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "common/config.h"
#include "host/menu/menu_commands.h"
#include "host/menu/menu_recent.h"
#include "platform/headless/headless_front.h"
#include "platform/headless/headless_platform.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using Session = SESSION_TEST;

TEST_F(Session, QuickSlotsKeepTheMachineAndSaySo) {
    run_command(command::quick_load_1, *session);
    EXPECT_EQ(session->status().note, "Quick slot 1 holds no state yet");

    ram(0x100) = 0x11;
    run_command(command::quick_save_1, *session);
    EXPECT_TRUE(exists("x07-slot1.state"));
    EXPECT_EQ(session->status().note, "Saved in quick slot 1");
    ram(0x100) = 0x22;
    run_command(command::quick_save_2, *session);
    ram(0x100) = 0x33;

    run_command(command::quick_load_1, *session);
    EXPECT_EQ(ram(0x100), 0x11);
    EXPECT_EQ(session->status().note, "Loaded quick slot 1");
    run_command(command::quick_load_2, *session);
    EXPECT_EQ(ram(0x100), 0x22);
    clock.advance(3000);
    EXPECT_EQ(session->status().note, ""); // the note passes
    EXPECT_TRUE(front.messages.empty());
}

TEST_F(Session, ADamagedStateIsRefusedAndTheMachineStaysAsItWas) {
    ram(0x100) = 0x44;
    write_file(file("broken.state"), "X07STATE but no more");
    session->open_file(file("broken.state"));
    EXPECT_EQ(ram(0x100), 0x44);
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_EQ(front.messages[0].rfind("cannot load " + file("broken.state"), 0), 0u)
        << front.messages[0];
    EXPECT_EQ(session->status().note, "");
}

TEST_F(Session, TheKeptMachineGoesOnInTheNextRunWhileKeepMachineIsOn) {
    ram(0x100) = 0x55;
    EXPECT_EQ(session->keep_machine_now(), "");
    EXPECT_TRUE(exists("x07.state"));
    start();
    session->resume_machine();
    EXPECT_EQ(ram(0x100), 0x55);
    EXPECT_TRUE(front.messages.empty());

    // Switched off (and so stored in x07.ini), nothing is kept and nothing resumed.
    run_command(command::keep_machine, *session);
    EXPECT_FALSE(session->menu_state().keep_machine);
    ram(0x100) = 0x66;
    EXPECT_EQ(session->keep_machine_now(), "");
    start();
    EXPECT_FALSE(session->menu_state().keep_machine);
    session->resume_machine();
    EXPECT_NE(ram(0x100), 0x66);
    EXPECT_NE(ram(0x100), 0x55);
}

TEST_F(Session, AKeptMachineThatCannotGoOnIsSetAsideNeverLost) {
    const struct {
        const char* what;
        bool damaged;
        const char* said;
    } cases[] = {
        {"damaged", true, "could not be resumed"},
        {"declined", false, "was not resumed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file("x07-set-aside.state"));
        std::filesystem::remove(file("images/FONT.ROM"));
        start();
        if (c.damaged) {
            write_file(file("x07.state"), "X07STATE but no more");
        } else {
            // Kept with no images, resumed with a font: the question is answered no.
            EXPECT_EQ(session->keep_machine_now(), "");
            write_file(file("images/FONT.ROM"), std::string(2048, '\x55'));
        }
        const std::vector<uint8_t> kept = read_file(file("x07.state"));
        start();
        session->resume_machine();
        EXPECT_EQ(front.questions.size(), c.damaged ? 0u : 1u);
        ASSERT_EQ(front.messages.size(), 1u);
        EXPECT_NE(front.messages[0].find(c.said), std::string::npos) << front.messages[0];
        EXPECT_NE(front.messages[0].find("x07-set-aside.state"), std::string::npos);
        EXPECT_FALSE(exists("x07.state"));
        EXPECT_EQ(read_file(file("x07-set-aside.state")), kept);
    }
}

TEST_F(Session, AStateSavedWithOtherImagesLoadsOnlyWhenTheUserSaysSo) {
    ram(0x100) = 0x77;
    ASSERT_TRUE(session->save_state_file(file("a.state")));
    write_file(file("images/FONT.ROM"), std::string(2048, '\x55'));
    start();
    ram(0x100) = 0x01;
    // A damaged one is refused before any question.
    std::vector<uint8_t> damaged = read_file(file("a.state"));
    damaged.resize(damaged.size() - 100);
    const STATE_RESULT refused = session->load_state_bytes(damaged, "cut.state");
    EXPECT_FALSE(refused.loaded || refused.declined);
    EXPECT_TRUE(front.questions.empty());
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_EQ(front.messages[0].rfind("cannot load cut.state: ", 0), 0u) << front.messages[0];
    front.messages.clear();

    const STATE_RESULT declined = session->load_state_file(file("a.state"));
    EXPECT_TRUE(declined.declined && declined.other_images && !declined.loaded);
    EXPECT_EQ(ram(0x100), 0x01);
    front.answers = {true};
    EXPECT_TRUE(session->load_state_file(file("a.state")).loaded);
    EXPECT_EQ(ram(0x100), 0x77);
    ASSERT_EQ(front.questions.size(), 2u);
    EXPECT_NE(front.questions[1].find("saved with other ROM or font images"), std::string::npos);
    EXPECT_TRUE(front.messages.empty()); // asked once, not said again
}

TEST_F(Session, DroppedFilesGoByTheOneRule) {
    // A tape is played and listed among the recent ones.
    write_file(file("demo.cas"), "X07T\r\x1a");
    session->open_file(file("demo.cas"));
    EXPECT_TRUE(session->host->machine->io->tape_playing);
    EXPECT_EQ(recent_tape(0), file("demo.cas"));

    // A state is loaded, whatever the case of its extension.
    ram(0x100) = 0x12;
    ASSERT_TRUE(session->save_state_file(file("saved.STATE")));
    ram(0x100) = 0x34;
    session->open_file(file("saved.STATE"));
    EXPECT_EQ(ram(0x100), 0x12);

    // A ROM image is kept as the user's own and a new machine runs with it.
    const int starts = front.starts;
    write_file(file("font.rom"), std::string(2048, '\x55'));
    session->open_file(file("font.rom"));
    EXPECT_EQ(front.starts, starts + 1);
    EXPECT_EQ(read_file(file("images/FONT.ROM")), read_file(file("font.rom")));
    EXPECT_TRUE(front.questions.empty());
    EXPECT_TRUE(exists("x07.state")); // the next start goes on from the new machine

    // Replacing it asks first; no keeps the one there.
    std::filesystem::create_directories(file("other"));
    write_file(file("other/FONT.ROM"), std::string(2048, '\x66'));
    session->open_file(file("other/FONT.ROM"));
    EXPECT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(read_file(file("images/FONT.ROM")), read_file(file("font.rom")));
    EXPECT_EQ(front.starts, starts + 1);
    EXPECT_TRUE(front.messages.empty());
}

TEST_F(Session, AFileOfNoKnownKindIsRefusedUnlessTheUserTakesItForTheImageItsSizeFits) {
    // A picture is named and refused; the tape and the machine stay as they were.
    write_file(file("photo.png"), "\x89PNG\r\n");
    ram(0x100) = 0x21;
    session->open_file(file("photo.png"));
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_EQ(front.messages[0].rfind("photo.png is not a tape (.cas)", 0), 0u);
    EXPECT_FALSE(session->host->machine->io->tape_playing);
    EXPECT_EQ(ram(0x100), 0x21);

    // A .bin of a font's size: asked; no leaves everything, yes keeps it as FONT.ROM.
    const int starts = front.starts;
    write_file(file("chars.bin"), std::string(2048, '\x5A'));
    front.answers = {false};
    session->open_file(file("chars.bin"));
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_NE(front.questions[0].find("the size of the machine's FONT.ROM"), std::string::npos);
    EXPECT_FALSE(exists("images/FONT.ROM"));
    front.answers = {true};
    EXPECT_TRUE(session->open_file_bytes("chars.bin", read_file(file("chars.bin"))));
    EXPECT_EQ(read_file(file("images/FONT.ROM")), read_file(file("chars.bin")));
    EXPECT_EQ(front.starts, starts + 1);

    // A browser's second copy of an image is that image.
    EXPECT_TRUE(session->open_file_bytes("BASIC (1).ROM", std::vector<uint8_t>(20480, 0xC9)));
    EXPECT_TRUE(exists("images/BASIC.ROM"));
    EXPECT_EQ(front.messages.size(), 1u);
}

// Tools > Load binary...: the bytes go into RAM at the address given; what does not fit is told
// and nothing is written.
TEST_F(Session, LoadBinaryPutsAFileIntoRamOrTellsWhyNot) {
    write_file(file("prog.bin"), std::string("\x3E\x5A\x18\xFE", 4));
    struct CASE {
        std::string address;
        std::string told; // empty: loaded
    };
    const CASE cases[] = {
        {"4000", ""},
        {"5FFE", file("prog.bin") + ": 4 bytes at 0x5FFE would cross the end of RAM at 0x5FFF"},
        {"B000", file("prog.bin") + ": 0xB000 is not RAM but ROM or empty (RAM is 0x0000 to "
                                    "0x5FFF and 0x8000 to 0x97FF)"},
        {"zz", "Not an address: \"zz\" (hex, 0 to FFFF)"},
    };
    for (const CASE& c : cases) {
        ram(0x4000) = 0;
        front.messages.clear();
        front.binary = FRONT::BINARY_CHOICE{file("prog.bin"), c.address};
        run_command(command::load_binary, *session);
        EXPECT_EQ(front.messages,
                  c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told})
            << c.address;
        EXPECT_EQ(ram(0x4000), c.told.empty() ? 0x3E : 0x00) << c.address;
    }
    EXPECT_EQ(session->status().note, "Loaded 4 bytes at 0x4000");
}

} // namespace
