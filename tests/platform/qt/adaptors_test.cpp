// The same user actions through the desktop's window and through the page's adaptor give the
// same machine: both platforms only translate their events into the one session's calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "host/menu/menu_commands.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/desktop_program.h"
#include "platform/web/web_app.h"
#include "x07/machine.h"
#include "x07/memory.h"

namespace {

// The user's actions, as each platform receives them.
class ADAPTOR {
  public:
    // The test owns its adaptors through pointers to this base, so deleting them needs a virtual
    // destructor.
    virtual ~ADAPTOR() = default;
    // Gives the test and the shared helpers one way to the machine on either platform; the user's
    // actions themselves go through the platform's own events.
    virtual SESSION& session() = 0;
    virtual void drop(const std::string& path) = 0;
    // A key that types the character (the letters as capitals), or a named key.
    virtual void type(char c) = 0;
    virtual void page_key(bool up) = 0;
    virtual void paste(const std::string& text) = 0;

    // Calls the host directly instead of a platform's main loop, so both machines get exactly the
    // same number of frame calls.
    void frames(int n) {
        for (int i = 0; i < n; i++)
            session().host->run_frame();
    }
    // A character takes 12 frames: type() runs 3 after the press and 3 after the release, then 6
    // follow here. "10 REM FIRST\r" has 13 characters, so it takes 156 frames and the closing 30,
    // 186 in all. Both adaptors must keep the same pace, or their machines would differ at the
    // end.
    void type_text(const std::string& text) {
        for (char c : text) {
            type(c);
            frames(6);
        }
        frames(30);
    }
};

class DESKTOP : public ADAPTOR {
  public:
    explicit DESKTOP(const std::string& dir) : program(dir) {}
    SESSION& session() override { return program.session; }
    // Qt's events only point to the mime data. sendEvent delivers before it returns, so the local
    // object lives long enough for both events.
    void drop(const std::string& path) override {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        // A real drag enters the window before it drops, and a widget accepts or refuses it at
        // that point, so the drop is not sent alone.
        QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&program.window, &enter);
        QDropEvent dropped(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&program.window, &dropped);
    }
    void type(char c) override {
        // Qt's codes for letters and digits equal their ASCII capitals and digits, which is why
        // letters are typed as capitals. '\r' is no Qt key code and needs the mapping.
        const int key = c == '\r' ? int(Qt::Key_Return) : c;
        const QString text = QString(QChar(c));
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, key, Qt::NoModifier, text);
            QApplication::sendEvent(program.window.view(), &e);
            // Frames between press and release give the machine time to see the key held down.
            // PAGE::type runs the same number.
            frames(3);
        }
    }
    // No frame runs here or in PAGE::page_key, so a quick save or load adds no machine time to
    // either side.
    void page_key(bool up) override {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, up ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(program.window.view(), &e);
        }
    }
    void paste(const std::string& text) override {
        // The command carries no text of its own, so the clipboard has to be filled first.
        QApplication::clipboard()->setText(QString::fromStdString(text));
        program.window.command(command::paste); // as Control > Paste
    }

    DESKTOP_PROGRAM program;
};

class PAGE : public ADAPTOR {
  public:
    explicit PAGE(const std::string& dir) : app(dir, clock, window, sound, page()) { app.start(); }
    // The page's side, reduced to what the test needs: questions are answered with no, and a
    // message to the user fails the test. The other callbacks do nothing.
    static WEB_APP::PAGE page() {
        WEB_APP::PAGE p;
        p.ask = [](const std::string&) { return false; };
        p.tell = [](const std::string& message) { ADD_FAILURE() << "told: " << message; };
        p.download = [](const std::string&, const std::vector<uint8_t>&) {};
        p.present = [] {};
        p.set_look = [](SCREEN_LOOK) {};
        return p;
    }
    SESSION& session() override { return app.session; }
    void drop(const std::string& path) override {
        // The page hands a ROM image or a state over as bytes; a tape it writes to a file.
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        // open_file gets the bare file name and the bytes. When it returns false, as it must for
        // the tape here, the full path goes to play_tape, which is the path the test later finds
        // in the status.
        if (!app.open_file(std::filesystem::path(path).filename().string(), bytes))
            app.play_tape(path);
    }
    void type(char c) override {
        const std::string key = c == '\r' ? "Enter" : std::string(1, c);
        for (bool down : {true, false}) {
            // A character leaves the first argument empty and is known by the key alone; page_key
            // passes its name as both.
            app.key("", key, down, false, false, false);
            frames(3);
        }
    }
    void page_key(bool up) override {
        const std::string name = up ? "PageUp" : "PageDown";
        for (bool down : {true, false})
            app.key(name, name, down, false, false, false);
    }
    void paste(const std::string& text) override { app.paste(text); }

    // These three stand before app because its initializer uses them: members are built in the
    // order of declaration and destroyed in reverse.
    MANUAL_CLOCK clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    WEB_APP app;
};

TEST(Adaptors, TheSameActionsOnTheDesktopAndThePageGiveTheSameMachine) {
    // Each program gets a folder of its own, so neither finds files the other has saved.
    QTemporaryDir desktop_dir, page_dir, files;
    ASSERT_TRUE(desktop_dir.isValid() && page_dir.isValid() && files.isValid());
    const std::string tape = files.path().toStdString() + "/lines.cas";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is dropped.
    std::ofstream(tape, std::ios::binary) << "X07TDROPPED\r\x1a";
    for (const QTemporaryDir* d : {&desktop_dir, &page_dir})
        for (const char* name : {"BASIC.ROM", "TV.ROM", "APP.ROM", "FONT.ROM"})
            std::filesystem::copy_file(std::string(X07_FIRMWARE_DIR) + "/" + name,
                                       d->path().toStdString() + "/" + name);

    // Set before either program is built, so both start from the same configuration.
    set_default_config();
    std::vector<std::unique_ptr<ADAPTOR>> adaptors;
    adaptors.push_back(std::make_unique<DESKTOP>(desktop_dir.path().toStdString() + "/"));
    adaptors.push_back(std::make_unique<PAGE>(page_dir.path().toStdString() + "/"));
    for (auto& a : adaptors) {
        // The adaptors run one after the other, so the real time would differ between them; a
        // fixed start keeps it out of the comparison.
        a->session().host->set_local_time_start(1700000000);
        a->frames(60);
        a->drop(tape);
        a->type_text("10 REM FIRST\r");
        a->page_key(true); // quick save
        a->type_text("20 REM SECOND\r");
        a->page_key(false); // quick load
        // Pasted after the quick load, so this line stays, while the second one was typed after
        // the save and is lost.
        a->paste("30 REM PASTED\r");
        // The host feeds pasted text to the machine over several frames; comparing earlier would
        // catch it half typed.
        while (a->session().host->pasting())
            a->frames(1);
        a->frames(30);
    }
    const MACHINE& desktop = *adaptors[0]->session().host->machine;
    const MACHINE& page = *adaptors[1]->session().host->machine;
    // EXPECT_TRUE on the comparison keeps a failure from printing both whole states.
    EXPECT_TRUE(desktop.save_state() == page.save_state());
    // And the actions did what they say: the quick load took the second text back.
    for (const MACHINE* m : {&desktop, &page}) {
        const uint8_t* ram = m->memory->main_ram;
        // sizeof gives the size of the whole RAM only as long as main_ram is an array member; with
        // a pointer the search would cover a few bytes.
        const uint8_t* end = ram + sizeof m->memory->main_ram;
        const auto holds = [&](const std::string& text) {
            return std::search(ram, end, text.begin(), text.end()) != end;
        };
        EXPECT_TRUE(holds("PASTED"));
        EXPECT_TRUE(holds("FIRST"));
        EXPECT_FALSE(holds("SECOND"));
    }
    // Read after the quick load, so this also checks that loading a state leaves the dropped
    // tape's path in the status.
    EXPECT_EQ(adaptors[0]->session().status().tape_path, tape);
    EXPECT_EQ(adaptors[1]->session().status().tape_path, tape);
}

} // namespace
