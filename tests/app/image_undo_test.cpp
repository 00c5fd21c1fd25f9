// Undo after the machine got other ROM images (an image dropped or chosen, the page's Open
// firmware): the machine comes back with the images it had, the user's own images as they were
// (bytes put back, or an own one removed again), Redo does the change again, and the next run of
// the program resumes the machine Undo gave back without a question about its images.
#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "host/menu/menu_commands.h"
#include "x07/machine.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A font of its own: the open font with every dot inverted.
std::vector<uint8_t> inverted_font() {
    std::vector<uint8_t> font = bytes_of(X07_FIRMWARE_DIR "/FONT.ROM");
    for (uint8_t& b : font)
        b = uint8_t(~b);
    return font;
}

// The user's images (images/) before the open firmware's folder, as the desktop looks for them.
class ImageUndo : public SESSION_FOLDER {
  protected:
    void SetUp() override {
        SESSION_FOLDER::SetUp();
        storage = std::make_unique<FILE_STORAGE>(dir, dir + "images/");
        start();
    }
    void TearDown() override {
        session.reset();
        SESSION_FOLDER::TearDown();
    }
    void start() {
        session.reset();
        front = HEADLESS_FRONT();
        session = std::make_unique<SESSION>(
            platform, front, *storage, dir,
            std::vector<std::string>{dir + "images/", X07_FIRMWARE_DIR "/"});
        session->start();
        session->resume_machine();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            session->host->run_frame();
    }
    MACHINE& machine() { return *session->host->machine; }
    std::optional<std::vector<uint8_t>> own(const std::string& name) {
        if (!exists("images/" + name)) return std::nullopt;
        return bytes_of(file("images/" + name));
    }
    void put_own(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(file("images/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    HEADLESS_FRONT front;
    std::unique_ptr<FILE_STORAGE> storage;
    std::unique_ptr<SESSION> session;
};

TEST_F(ImageUndo, UndoGivesTheMachineBackWithItsImagesAndRedoDoesTheChangeAgain) {
    const std::vector<uint8_t> font = inverted_font();
    std::vector<uint8_t> other_font = font;
    other_font[100] ^= 0x55;
    struct CASE {
        const char* what;
        std::optional<std::vector<uint8_t>> own_before; // the user's FONT.ROM before
        bool open_firmware; // the page's Open firmware, instead of a dropped FONT.ROM
        const char* label;
    };
    const CASE cases[] = {
        {"a font where the user had none", std::nullopt, false, "Images"},
        {"a font replacing the user's own", font, false, "Images"},
        {"Open firmware over the user's font", font, true, "Open firmware"},
        {"Open firmware without images of the user's", std::nullopt, true, "Open firmware"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file("images/FONT.ROM"));
        if (c.own_before) put_own("FONT.ROM", *c.own_before);
        start();
        frames(100);
        machine().key_down('A');
        frames(3);
        const std::vector<uint8_t> before = session->state_bytes();
        const uint32_t images_before = machine().image_checksum();

        front.answers = {true}; // replace the user's own
        if (c.open_firmware)
            ASSERT_TRUE(session->use_open_firmware());
        else
            ASSERT_TRUE(session->open_file_bytes("font.rom", other_font));
        frames(30);
        const std::vector<uint8_t> after = session->state_bytes();
        const std::optional<std::vector<uint8_t>> own_after = own("FONT.ROM");
        EXPECT_EQ(own_after, c.open_firmware ? std::nullopt : std::optional(other_font));
        EXPECT_EQ(session->menu_state().undo_label, std::string("Undo ") + c.label);

        run_command(command::undo, *session);
        EXPECT_EQ(session->state_bytes(), before);
        EXPECT_EQ(machine().image_checksum(), images_before);
        EXPECT_EQ(own("FONT.ROM"), c.own_before);
        EXPECT_EQ(session->status().note, std::string("Undone: ") + c.label);
        EXPECT_EQ(session->menu_state().undo_label, std::string("Redo ") + c.label);

        // The next run goes on from the machine given back, with its images.
        EXPECT_EQ(session->keep_machine_now(), ""); // as the program ends
        start();
        EXPECT_EQ(session->state_bytes(), before);
        EXPECT_EQ(front.questions, std::vector<std::string>());

        // Redo, in a run of its own: the change again.
        frames(2);
        ASSERT_FALSE(session->time.can_undo()); // a new run starts without an Undo
        front.answers = {true};
        if (c.open_firmware)
            ASSERT_TRUE(session->use_open_firmware());
        else
            ASSERT_TRUE(session->open_file_bytes("font.rom", other_font));
        const std::vector<uint8_t> changed = session->state_bytes();
        run_command(command::undo, *session);
        run_command(command::undo, *session);
        EXPECT_EQ(session->state_bytes(), changed);
        EXPECT_EQ(own("FONT.ROM"), own_after);
        EXPECT_EQ(session->status().note, std::string("Redone: ") + c.label);
        EXPECT_EQ(front.messages, std::vector<std::string>());
    }
}

// Several files chosen at once reach the session one after another, with no frame between: one
// change for Undo. A frame run between makes them two.
TEST_F(ImageUndo, ImagesGivenWithoutAFrameBetweenAreOneChange) {
    const std::vector<uint8_t> basic(20480, 0x76), font = inverted_font();
    frames(60);
    const std::vector<uint8_t> before = session->state_bytes();
    ASSERT_TRUE(session->open_file_bytes("BASIC.ROM", basic));
    ASSERT_TRUE(session->open_file_bytes("FONT.ROM", font));
    frames(5);
    run_command(command::undo, *session);
    EXPECT_EQ(session->state_bytes(), before);
    EXPECT_EQ(own("BASIC.ROM"), std::nullopt);
    EXPECT_EQ(own("FONT.ROM"), std::nullopt);
    run_command(command::undo, *session); // Redo: both again
    EXPECT_EQ(own("BASIC.ROM"), basic);
    EXPECT_EQ(own("FONT.ROM"), font);

    for (const char* name : {"images/BASIC.ROM", "images/FONT.ROM", "x07.state"})
        std::filesystem::remove(file(name));
    start();
    frames(60);
    ASSERT_TRUE(session->open_file_bytes("BASIC.ROM", basic));
    frames(1);
    const std::vector<uint8_t> with_basic = session->state_bytes();
    ASSERT_TRUE(session->open_file_bytes("FONT.ROM", font));
    run_command(command::undo, *session);
    EXPECT_EQ(session->state_bytes(), with_basic);
    EXPECT_EQ(own("BASIC.ROM"), basic);
    EXPECT_EQ(own("FONT.ROM"), std::nullopt);
    EXPECT_EQ(front.messages, std::vector<std::string>());
}

TEST_F(ImageUndo, AnUndoWhoseImagesCannotBeWrittenLeavesEverythingAsItIs) {
    put_own("FONT.ROM", inverted_font());
    start();
    frames(60);
    front.answers = {true};
    ASSERT_TRUE(session->open_file_bytes("basic.rom", std::vector<uint8_t>(20480, 0x76)));
    ASSERT_TRUE(session->use_open_firmware());
    frames(10);
    const std::vector<uint8_t> now = session->state_bytes();
    // The user's folder has become a file: the font cannot go back into it.
    std::filesystem::remove_all(file("images"));
    std::ofstream(file("images")) << "in the way";
    run_command(command::undo, *session);
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_EQ(front.messages[0].rfind("The image BASIC.ROM could not be kept: ", 0), 0u)
        << front.messages[0];
    EXPECT_EQ(session->state_bytes(), now);
    EXPECT_EQ(session->menu_state().undo_label, "Undo Open firmware");
}

} // namespace
