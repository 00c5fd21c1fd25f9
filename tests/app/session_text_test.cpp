// The session's text in and out: text files typed as a paste, the typing settings, the screen's
// text copied and the transcript saved.
#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "common/config.h"
#include "host/menu/menu_commands.h"
#include "platform/headless/headless_front.h"
#include "platform/headless/headless_platform.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using SessionText = SESSION_TEST;

} // namespace

TEST_F(SessionText, ATextFileIsTypedAsAPaste) {
    write_file(file("prog.bas"), "10 A\r\n");
    session->open_file(file("prog.bas"));
    ASSERT_TRUE(session->host->pasting());
    EXPECT_EQ(session->host->paste_left(), 5);
    EXPECT_EQ(session->status().note, "Typing prog.bas");
    EXPECT_EQ(status_text(session->status()).find("Pasting: 5 characters left"), 0u)
        << status_text(session->status());
    for (int i = 0; i < 40; i++)
        session->loop.run_frame();
    EXPECT_EQ(session->host->paste_left(), 1);
    run_command(command::stop_paste, *session);
    EXPECT_EQ(session->status().paste_left, 0);

    // Through the menu, and its dialog cancelled.
    write_file(file("notes.txt"), "B");
    front.text_path = file("notes.txt");
    run_command(command::type_text_file, *session);
    EXPECT_EQ(session->host->paste_left(), 1);
    front.text_path.reset();
    run_command(command::stop_paste, *session);
    run_command(command::type_text_file, *session);
    EXPECT_FALSE(session->host->pasting());
    EXPECT_TRUE(front.messages.empty());

    // A file too long, missing, or a folder is told and typed not at all; the page's bytes go
    // by the same rule.
    write_file(file("long.txt"), std::string(longest_typed_text + 1, 'A'));
    session->open_file(file("long.txt"));
    session->open_file(file("gone.txt"));
    std::filesystem::create_directory(file("folder.txt"));
    session->open_file(file("folder.txt"));
    EXPECT_TRUE(session->open_file_bytes("big.bas", std::vector<uint8_t>(longest_typed_text + 1)));
    EXPECT_FALSE(session->host->pasting());
    ASSERT_EQ(front.messages.size(), 4u);
    EXPECT_EQ(front.messages[0], "long.txt is too long to type (at most 65536 bytes)");
    EXPECT_EQ(front.messages[1].rfind("cannot type " + file("gone.txt") + ": ", 0), 0u);
    EXPECT_EQ(front.messages[2].rfind("cannot type " + file("folder.txt") + ": ", 0), 0u);
    EXPECT_TRUE(session->open_file_bytes("short.bas", {'C', '\n'}));
    EXPECT_EQ(session->host->paste_left(), 2);
}

TEST_F(SessionText, TypingSettingsAreKeptAndApplied) {
    EXPECT_TRUE(session->menu_state().fast_paste);
    EXPECT_FALSE(session->menu_state().letters_as_typed);
    EXPECT_TRUE(session->host->fast_typing);
    EXPECT_FALSE(session->host->keyboard.letters_as_typed);
    run_command(command::fast_paste, *session);
    run_command(command::letters_as_typed, *session);
    EXPECT_FALSE(session->host->fast_typing);
    EXPECT_TRUE(session->host->keyboard.letters_as_typed);
    // The next run of the program has them, in x07.ini.
    start();
    EXPECT_FALSE(session->menu_state().fast_paste);
    EXPECT_TRUE(session->menu_state().letters_as_typed);
    EXPECT_FALSE(session->host->fast_typing);
    EXPECT_TRUE(session->host->keyboard.letters_as_typed);
    std::ifstream ini(file("x07.ini"));
    const std::string text{std::istreambuf_iterator<char>(ini), {}};
    EXPECT_NE(text.find("fast_paste = false"), std::string::npos) << text;
    EXPECT_NE(text.find("letters_as_typed = true"), std::string::npos) << text;
}

TEST_F(SessionText, ScreenTextAndTranscriptGoOut) {
    run_command(command::copy_screen_text, *session);
    EXPECT_EQ(front.copied, std::vector<std::string>{"\n\n\n\n"}); // no firmware: a blank screen
    EXPECT_EQ(session->status().note, "Screen text copied");

    front.text_path = file("transcript.txt");
    run_command(command::save_transcript, *session);
    std::ifstream in(file("transcript.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), session->transcript_text());
    EXPECT_EQ(session->status().note, "Transcript saved in transcript.txt");
    // A folder cannot take it; without a file name (the page) it is offered as a download.
    front.text_path = dir;
    run_command(command::save_transcript, *session);
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_EQ(front.messages[0].rfind("The transcript could not be saved: ", 0), 0u);
    front.text_path.reset();
    run_command(command::save_transcript, *session);
    ASSERT_EQ(front.downloads.size(), 1u);
    EXPECT_EQ(front.downloads[0].name, "transcript.txt");
}
