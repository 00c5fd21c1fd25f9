// Control > Cold start: the way back to the ROM images as loaded. The BASIC area is writable and
// a reset keeps what was written there; a cold start reads the images again from their files.
#include <gtest/gtest.h>

#include "app/reset_question.h"
#include "app/session_fixture.h"
#include "host/menu/menu_commands.h"

#include <fstream>
#include <string>

namespace {

class ColdStart : public SESSION_TEST {
  protected:
    // BASIC.ROM among the user's images: all 0x3C, with `at_c000` at 0xC000.
    void write_basic_image(uint8_t at_c000) {
        std::string image(0x5000, '\x3C');
        image[0xC000 - 0xB000] = char(at_c000);
        std::ofstream(file("images/BASIC.ROM"), std::ios::binary) << image;
    }
    int basic_area() { return machine().memory->read_memory8(0xC000); }
};

TEST_F(ColdStart, ReadsTheImagesAgainAfterAskingAndUndoTakesItBack) {
    write_basic_image(0x3C);
    start();
    // An edit of the BASIC area (the debugger's memory view writes where the processor would).
    machine().memory->write_memory8(0xC000, 0x99);
    ram(0x100) = 0x11;
    run_command(command::reset, *session);
    EXPECT_EQ(basic_area(), 0x99); // a reset keeps it

    front.answers = {false};
    run_command(command::cold_start, *session);
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(front.questions[0],
              "Start the machine cold? The ROM images are read again from their files and the "
              "machine starts afresh: its memory and what was written into the BASIC area are "
              "lost. (Undo takes it back.)");
    EXPECT_EQ(basic_area(), 0x99); // declined: nothing happened
    EXPECT_EQ(session->menu_state().undo_label, "Undo Reset");

    // The file as it is now is read, not the image as it was first loaded.
    write_basic_image(0x42);
    front.answers = {true};
    run_command(command::cold_start, *session);
    EXPECT_EQ(basic_area(), 0x42);
    EXPECT_EQ(ram(0x100), 0x00);
    EXPECT_EQ(session->menu_state().undo_label, "Undo Cold start");

    run_command(command::undo, *session);
    EXPECT_EQ(basic_area(), 0x99);
    EXPECT_EQ(ram(0x100), 0x11);
    EXPECT_TRUE(front.messages.empty());
}

TEST_F(ColdStart, SaysWhatItEndsAndEndsIt) {
    ASSERT_TRUE(session->host->rec_tape(file("rec.cas")));
    ASSERT_TRUE(session->host->start_sound_capture());
    EXPECT_EQ(cold_start_question(*session->host),
              "A tape is being recorded and the sound capture is running. Start the machine "
              "cold? The ROM images are read again from their files and the machine starts "
              "afresh: its memory and what was written into the BASIC area are lost; the tape "
              "is closed and the capture ends. (Undo takes it back.)");
    front.answers = {true};
    run_command(command::cold_start, *session);
    EXPECT_FALSE(session->host->recording_tape());
    EXPECT_FALSE(session->host->capturing_sound());
    EXPECT_TRUE(exists("rec.cas"));
    EXPECT_TRUE(exists("sound.wav"));
}

} // namespace
