// The main window of the desktop program: menus, rules, commands, keys, screen, close sequence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>
#include <functional>
#include <vector>

#include "common/config.h"
#include "host/menu/menu_commands.h"
#include "platform/qt/desktop_program.h"
#include "platform/qt/file_dialog_choice.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/window_width.h"
#include "state/state_bytes.h"
#include "x07/io.h"
#include "x07/machine.h"

namespace {

// Answers the next modal dialog (file dialog, options dialog, message box) once it shows. An
// answer that leaves it open (a failed assertion returns early) has it rejected, so the test
// fails instead of waiting for ever.
void answer_next_dialog(std::function<void(QWidget*)> answer) {
    // A modal dialog holds up the command that opened it, so the answer has to come from a timer
    // that fires in the dialog's own event loop. Call this before the command. The timer is on the
    // heap because it outlives this function, and it frees itself.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before the answer runs: an answer that lets events through would otherwise
            // be called a second time for the same dialog. deleteLater() is used because the timer
            // is still inside its own signal.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
            auto* still_open = qobject_cast<QDialog*>(dialog);
            // After a proper answer the active modal widget is gone or is another one; if it is
            // still this dialog, nobody closed it.
            if (still_open && QApplication::activeModalWidget() == dialog) {
                ADD_FAILURE() << "the dialog was left open";
                still_open->reject();
            }
        }
    });
    // Looks again every 10 ms until a dialog is there, with no limit of its own.
    timer->start(10);
}

// The widget must be a QDialog, as the cast does not check it. File dialogs, option dialogs and
// message boxes all are.
void reject(QWidget* dialog) {
    static_cast<QDialog*>(dialog)->reject();
}
// Goes through QDialog, where accept() is public; QFileDialog makes its own version protected, but
// the virtual call still reaches it.
void accept(QWidget* dialog) {
    static_cast<QDialog*>(dialog)->accept();
}

// Writes a menu as one line, so a single comparison covers texts, numbers, order and separators.
// An item gives its text and number, a separator a dash: "Reset 40001 | -".
std::string menu_text(QMenu* menu) {
    std::string text;
    for (QAction* action : menu->actions()) {
        if (!text.empty()) text += " | ";
        if (action->isSeparator())
            text += "-";
        else
            text += action->text().toStdString() + " " + std::to_string(action->data().toInt());
    }
    return text;
}

// Finds the item as it stands, without refreshing the menu. Gives null for an unknown number, and
// most callers use the result directly, so the number has to be in that menu.
QAction* action_of(QMenu* menu, int32_t id) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == id) return action;
    return nullptr;
}

// Builds the program in an empty temporary folder, with no firmware images. Tests reach it by
// three ways: menu items, commands run directly, and events sent to its widgets.
class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = std::make_unique<DESKTOP_PROGRAM>(directory());
    }
    // Ends the program while its folder still exists, then empties the clipboard, which the whole
    // test process shares.
    void TearDown() override {
        program.reset();
        QApplication::clipboard()->clear();
    }
    // Ends in a slash, which file() relies on when it appends a name.
    std::string directory() const { return dir.path().toStdString() + "/"; }
    std::string file(const char* name) const { return directory() + name; }
    // The menu as it was last set up. Use opened() when checks or greyed items matter, since those
    // are applied when a menu is about to show.
    QMenu* popup(int position) { return program->window.popup_menu(position); }
    // The popup as it is shown when it opens.
    QMenu* opened(int position) {
        QMenu* menu = popup(position);
        emit menu->aboutToShow();
        return menu;
    }
    // Runs a command without its menu item, so a greyed item does not hold it back.
    void command(int32_t id) { run_command(id, program->session); }

    // A key as the window system delivers it: first the shortcut check, then the key itself,
    // to the open popup or else the widget with the keyboard focus.
    void deliver(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, uint32_t scan,
                 const char* text) {
        // The target is looked up for each event. When a press closes a popup, the release that
        // follows therefore goes to the widget that has the focus by then. The screen is the last
        // resort when nothing has the focus.
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        if (!target) target = program->window.view();
        // The shortcut check comes with presses alone; it lets a widget claim a key before it is
        // taken as a shortcut.
        if (type == QEvent::KeyPress) {
            QKeyEvent check(QEvent::ShortcutOverride, key, modifiers, scan, 0, 0, text);
            QApplication::sendEvent(target, &check);
        }
        QKeyEvent e(type, key, modifiers, scan, 0, 0, text);
        QApplication::sendEvent(target, &e);
    }
    void focus_screen() {
        // The window has to be active for its focus widget to count as the application's, and the
        // events must be processed for that to settle.
        program->window.activateWindow();
        program->window.view()->setFocus();
        QApplication::processEvents();
    }
    // Runs frames until the keyboard has handed everything to the machine.
    void run_keys() {
        // Twenty frames at most, so a key that never gets through fails a later check instead of
        // hanging the test.
        for (int i = 0; i < 20 && !program->session.host->keyboard.idle(); ++i)
            program->session.host->run_frame();
    }
    // The press carries the Alt modifier and the release no longer does, with no other key between
    // them. That is what sets a tap apart from Alt held for a combination.
    void tap_alt() {
        deliver(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, "");
        deliver(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, 64, "");
        run_keys();
    }
    // Types A; the code the machine posted.
    uint8_t type_a() {
        deliver(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, "a");
        deliver(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, "a");
        run_keys();
        // The latch keeps the last code posted, so a key that got lost would show the code of the
        // one before.
        return program->session.host->machine->io->in_latch[1];
    }

    // The program's directory; it is declared before the program so that it is still there when
    // the program is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<DESKTOP_PROGRAM> program;
};

// Compares the six menus in full, so a command that is added, moved or renumbered has to be
// changed here too.
TEST_F(Window, MenuBarHoldsEveryPopupLabelAndIdentifier) {
    const std::vector<std::string> expected = {
        "Reset 40001 | Cold start 40280 | Undo 40270 | - | CPU x1 40003 | CPU x2 40004 | CPU x4 "
        "40005 | CPU x8 40006 "
        "| "
        "CPU x16 40007 | - | Paste 40118 | Stop 40119 | - | Exit 40008 | - | Pause 40200 | - | "
        "Save state\u2026 40240 | Load state\u2026 40241 | Quick save 1\tPgUp 40242 | "
        "Quick load 1\tPgDown 40243 | Quick save 2\tShift+PgUp 40244 | "
        "Quick load 2\tShift+PgDown 40245 | - | Keep machine on exit 40246 | - | "
        "Fast paste 40300 | Type text file\u2026 40301 | Letters as typed 40302 | - | "
        "Record input\u2026 40271 | Play input\u2026 40272 | Stop input 40273",
        "Play 40059 | Rec 40060 | Close 40061 | Rewind 40070 | - | Recent 1 40062 | "
        "Recent 2 40063 | "
        "Recent 3 40064 | Recent 4 40065 | Recent 5 40066 | Recent 6 40067 | Recent 7 40068 | "
        "Recent 8 40069",
        "Rec 30fps 40080 | Rec 15fps 40081 | Rec 10fps 40082 | Stop 40083 | - | "
        "Window x1 40084 | Window x2 40085 | Fullscreen 640x480 40086 | "
        "Fullscreen 320x240 40087 | - | Plain look 40201 | LCD look 40202 | - | "
        "Save screenshot... 40203 | Copy screen text\tCtrl+Shift+C 40303 | Save "
        "transcript...\tCtrl+Shift+S "
        "40304",
        "Rec 40093 | Stop 40094 | - | 2000Hz 40095 | 4000Hz 40096 | 8000Hz 40097 | "
        "11025Hz 40098 | 22050Hz 40099 | 44100Hz 40100 | 48000Hz 40101 | - | 100msec 40102 | "
        "200msec 40103 | 300msec 40104 | 400msec 40105",
        "Debugger 40260 | Load binary... 40261",
        "Keyboard 40230 | About 40204",
    };
    // Titles and popups share their positions: bar entry i opens popup i.
    const QList<QAction*> bar = program->window.menuBar()->actions();
    ASSERT_EQ(bar.size(), 6);
    const char* titles[] = {"Control", "Tape", "Screen", "Sound", "Tools", "Help"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bar[i]->text().toStdString(), titles[i]);
        EXPECT_EQ(menu_text(popup(i)), expected[i]);
    }
    EXPECT_EQ(program->window.windowTitle().toStdString(), "CANON X-07");
    EXPECT_TRUE(program->session.host->sound_ready()); // SDL's silent driver in the tests
    EXPECT_EQ(program->window.client_width(), x1_width(program->window));
    // The screen has 32 rows, drawn at scale 2 in the x1 window. The width is asked from
    // x1_width() instead of being written as a number.
    EXPECT_EQ(program->window.client_height(), 64);
}

// Sets the configuration directly and checks that opening a menu picks the matching items.
TEST_F(Window, OpeningAPopupAppliesItsRules) {
    // The settings are indexes into their groups of items. Speed 2 is the third, CPU x4 (40005),
    // and latency 1 the second, 200msec (40103). There are seven rates, 0 to 6, so 9 is out of
    // range.
    config.cpu_speed = 2;
    config.sound_rate = 9;
    config.sound_latency = 1;
    QMenu* control = opened(menu_position::control);
    EXPECT_TRUE(action_of(control, 40005)->isChecked());
    EXPECT_FALSE(action_of(control, 40003)->isChecked());
    EXPECT_TRUE(action_of(control, 40118)->isEnabled());
    // Nothing is being pasted, so there is nothing to stop.
    EXPECT_FALSE(action_of(control, 40119)->isEnabled());

    QMenu* sound = opened(menu_position::sound);
    EXPECT_TRUE(action_of(sound, 40101)->isChecked()); // out of range: the last rate
    EXPECT_TRUE(action_of(sound, 40103)->isChecked());
    EXPECT_FALSE(action_of(sound, 40094)->isEnabled());

    // With an empty list the first recent item is kept as a greyed "None" and the other seven
    // disappear.
    EXPECT_EQ(menu_text(opened(menu_position::tape)),
              "Play 40059 | Rec 40060 | Close 40061 | Rewind 40070 | - | None 40062");
    EXPECT_FALSE(action_of(popup(menu_position::tape), 40062)->isEnabled());
    // Qt takes a single & in a menu text as the mark of a shortcut letter, so the name is shown
    // with the & doubled. The stored path keeps one.
    set_recent_tape(0, "/tmp/a&b.cas");
    set_recent_tape(1, "/tmp/c.cas");
    QMenu* tape = opened(menu_position::tape);
    EXPECT_EQ(menu_text(tape), "Play 40059 | Rec 40060 | Close 40061 | Rewind 40070 | - | "
                               "/tmp/a&&b.cas 40062 | /tmp/c.cas 40063");
    EXPECT_TRUE(action_of(tape, 40062)->isEnabled());
}

// Paste and Stop take turns: while text is being typed in, Paste is greyed and Stop can be chosen.
TEST_F(Window, PasteTakesTheClipboardAndGreysItsItems) {
    QApplication::clipboard()->setText("10 PRINT\n");
    action_of(popup(menu_position::control), 40118)->trigger();
    ASSERT_TRUE(program->session.host->pasting());
    QMenu* control = opened(menu_position::control);
    EXPECT_FALSE(action_of(control, 40118)->isEnabled());
    EXPECT_TRUE(action_of(control, 40119)->isEnabled());
    action_of(control, 40119)->trigger();
    EXPECT_FALSE(program->session.host->pasting());
}

// Starting a video recording also starts the sound capture. Cancelling the video options drops the
// video alone, and the sound goes on until it is stopped.
TEST_F(Window, VideoOptionsCancelledLeavesOnlyTheSoundCapture) {
    answer_next_dialog(reject);
    action_of(popup(menu_position::screen), 40081)->trigger();
    EXPECT_FALSE(program->session.host->recording_video());
    EXPECT_TRUE(program->session.host->capturing_sound());
    QMenu* screen = opened(menu_position::screen);
    // Without a video the recording items stay available and the Screen menu's Stop is greyed,
    // while Rec in the Sound menu is greyed because sound is being captured.
    EXPECT_TRUE(action_of(screen, 40080)->isEnabled());
    EXPECT_FALSE(action_of(screen, 40083)->isEnabled());
    EXPECT_FALSE(action_of(opened(menu_position::sound), 40093)->isEnabled());
    // Screen Stop ends the sound capture that runs alone.
    command(40083);
    // The command takes effect although its item was greyed above, because it is run directly and
    // not through the menu.
    EXPECT_FALSE(program->session.host->capturing_sound());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file("sound.wav"))));
}

// Closing the window in the middle of a recording must leave a usable video and sound file,
// without Stop being chosen first.
TEST_F(Window, ClosingWhileRecordingFinishesBothFiles) {
    answer_next_dialog(accept);
    command(40082);
    ASSERT_TRUE(program->session.host->recording_video());
    QMenu* screen = opened(menu_position::screen);
    EXPECT_FALSE(action_of(screen, 40082)->isEnabled());
    EXPECT_TRUE(action_of(screen, 40083)->isEnabled());
    // Twelve frames are 0.2 s, long enough for pictures at 10 a second.
    for (int i = 0; i < 12; ++i)
        program->session.loop.run_frame();
    program->window.close(); // the close button
    // The host is gone once the window has closed, so the file sizes below are final.
    EXPECT_FALSE(program->session.host);
    EXPECT_GT(QFileInfo(QString::fromStdString(file("video.avi"))).size(), 7680);
    // 44 bytes is the usual header of a WAV file, so this holds even when no sample was written.
    EXPECT_GE(QFileInfo(QString::fromStdString(file("sound.wav"))).size(), 44);
}

TEST_F(Window, ACloseDuringADialogWaitsForItsCommand) {
    // The answer does not reject the dialog itself. If the close request did not cancel it, the
    // helper would report a dialog left open.
    answer_next_dialog([&](QWidget*) { program->close(); }); // say, SIGTERM meanwhile
    command(40080);
    ASSERT_TRUE(program->session.host); // the command ran on to its end with the dialog cancelled
    EXPECT_FALSE(program->session.host->recording_video());
    // The postponed close is carried out here, and false tells the main loop to end.
    EXPECT_FALSE(program->window.handle_messages());
    EXPECT_FALSE(program->session.host);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file("x07.cfg"))));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file("sound.wav"))));
}

TEST_F(Window, ACloseWhileFullScreenIsEnteredWaitsForTheMode) {
    // The window handles events while it waits for the window system: say, SIGTERM meanwhile.
    QTimer::singleShot(0, [&] { program->close(); });
    command(command::toggle_full_screen);
    // The command was still running when the close came in, so the host must outlive it: full
    // screen is entered first, and the next handling of messages ends the program.
    ASSERT_TRUE(program->session.host);
    EXPECT_TRUE(program->window_mode.full_screen);
    EXPECT_FALSE(program->window.handle_messages());
    EXPECT_FALSE(program->session.host);
}

// Drops text, a web address, a tape and a folder in turn, and checks what each does to the tape
// and to the list of recent ones.
TEST_F(Window, ADroppedTapeIsPlayedAndGoesToTheTopOfTheList) {
    const std::string tape = file("drop.cas");
    {
        // The block closes the file before it is dropped, so its contents are on the disk.
        QFile out(QString::fromStdString(tape));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("tape");
    }
    // Plays the window system's part: a drag that is refused on entering is never dropped. Gives
    // true when both steps are accepted, which says nothing about whether the file could be used.
    auto drop = [&](const QList<QUrl>& urls, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isEmpty()) data.setText(text);
        QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&program->window, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&program->window, &dropped);
        return dropped.isAccepted();
    };
    EXPECT_FALSE(drop({}, "10 PRINT")); // text is not a tape
    // An address that is not a local file is turned away as the drag enters.
    EXPECT_FALSE(drop({QUrl("https://example.com/a.cas")}));
    ASSERT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(tape))}));
    EXPECT_EQ(recent_tape(0), tape);
    EXPECT_TRUE(program->session.host->machine->io->tape_playing);
    // A folder is refused with a message and stays out of the list; the tape plays on.
    ASSERT_TRUE(drop({QUrl::fromLocalFile(dir.path())}));
    EXPECT_EQ(recent_tape(0), tape);
    // The second place is still empty, so the folder was neither put on top nor added below.
    EXPECT_EQ(recent_tape(1), "");
    EXPECT_TRUE(program->session.host->machine->io->tape_playing);
    // The box does not block the test, so it is looked up among the open windows after the drop.
    QMessageBox* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->text().toStdString().find("it is a folder"), std::string::npos);
    // Closed here so that it is not found by a later test that looks for a message.
    shown->close();
}

// A dropped state file is loaded, not played.
TEST_F(Window, ADroppedStateIsLoaded) {
    // The kana lock serves as a marker: saved as on, switched off, and on again only if the file
    // was really loaded. The same reference is read afterwards, so the load has to fill the
    // machine that exists.
    IO& io = *program->session.host->machine->io;
    io.kana_lock = true;
    const std::string state = file("dropped.state");
    std::string error;
    ASSERT_TRUE(program->session.host->machine->save_state_file(state, &error)) << error;
    io.kana_lock = false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(state))});
    QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&program->window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&program->window, &dropped);
    EXPECT_TRUE(io.kana_lock);
    // A file taken for a tape would have started playing.
    EXPECT_FALSE(io.tape_playing);
}

// Crafted states that pass every check of their parts taken alone (the next event an empty
// slot; a beeper saved at a sample rate of 1 Hz), dropped on the window, are refused with a
// message; the machine is as it was and runs on.
TEST_F(Window, DroppedCraftedStatesAreRefusedAndTheMachineRunsOn) {
    MACHINE& machine = *program->session.host->machine;
    // Both bad states are made from a good one of this machine, so they differ from a loadable
    // state only in the crafted part.
    const std::vector<uint8_t> good = machine.save_state();
    struct CASE {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const CASE& c : {CASE{"next-event.state", next_event_on_an_empty_slot(good)},
                          CASE{"beeper.state", beeper_from_a_tiny_rate(good)}}) {
        // Names the file in failure messages, as both cases go through the same checks.
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        const std::vector<uint8_t> before = machine.save_state();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&program->window, &enter);
        // Accepted on entering although the contents are bad: those are looked at once the file is
        // dropped and loaded.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&program->window, &dropped);
        // Looked up among the window's children. Each case closes its box, so the next one finds
        // its own and not an old one.
        QMessageBox* shown = nullptr;
        for (QMessageBox* box : program->window.findChildren<QMessageBox*>())
            if (box->isVisible()) shown = box;
        ASSERT_NE(shown, nullptr);
        const std::string text = shown->text().toStdString();
        EXPECT_NE(text.find("cannot load"), std::string::npos) << text;
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        shown->close();
        // The whole state is compared, so a load that failed halfway and left parts behind would
        // show.
        EXPECT_EQ(machine.save_state(), before);
        // One more frame has to raise the counter by exactly one, which shows that the machine
        // still runs after the refusal.
        const uint32_t frames = machine.io->frame_counter;
        program->session.host->run_frame();
        EXPECT_EQ(machine.io->frame_counter, frames + 1);
    }
}

TEST_F(Window, HelpKeyboardShowsWhichHostKeyGivesEachMachineKey) {
    focus_screen();
    action_of(popup(menu_position::help), command::help_keyboard)->trigger();
    QApplication::processEvents();
    // Found by its title among the visible windows, as the page is opened by the menu item and not
    // handed to the test.
    QDialog* page = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Keyboard" && w->isVisible()) page = qobject_cast<QDialog*>(w);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isModal()); // the machine runs on
    auto* text = page->findChild<QTextBrowser*>();
    ASSERT_NE(text, nullptr);
    const std::string shown = text->toPlainText().toStdString();
    // A sample from both sides of the table: keys of the machine such as GRPH and KANA, and host
    // keys such as Escape and F7.
    for (const char* key : {"BREAK", "Escape", "BackSpace", "GRPH", "KANA", "Alt+Enter", "F7"})
        EXPECT_NE(shown.find(key), std::string::npos) << key;
    page->close();
    QApplication::processEvents();
    EXPECT_EQ(type_a(), 0x41); // the screen has the keyboard again
}

// Checks the dialog from inside while the command waits for it, then chooses a tape and checks
// that it heads the recent list.
TEST_F(Window, TapeDialogPathGoesToTheTopOfTheListAndIsRecorded) {
    const std::string tape = file("prog.cas");
    // The dialog opens in the test's own folder: one that other programs keep changing (the
    // working folder, /tmp) keeps reloading, and a reload can drop the name chosen.
    program->desktop.tape_folder = directory();
    // Capturing by reference is fine here, because the command does not return before the dialog
    // has been answered and closed.
    answer_next_dialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        // A failed ASSERT leaves just this answer; the helper then rejects the open dialog.
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle().toStdString(), "Data Recorder Tape");
        // What the user sees, and which names each choice lists: "All Files" lists names
        // without a dot too.
        auto* types = files->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0).toStdString(), "Cassette Files (*.cas)");
        EXPECT_EQ(types->itemText(1).toStdString(), "All Files (*.*)");
        EXPECT_EQ(types->currentIndex(), 0);
        auto* model = files->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // One file name under one of the two filters, and whether the dialog should list it.
        struct CASE {
            int filter;
            const char* name;
            bool listed;
        };
        for (const CASE& c :
             {CASE{0, "prog.cas", true}, CASE{0, "tape", false}, CASE{1, "prog.cas", true},
              CASE{1, "tape", true}, CASE{1, "notes.txt", true}}) {
            // Choosing a filter passes its patterns to the folder model, and those patterns are
            // what decides. The pattern *.* would miss "tape", which has no dot, so "All Files"
            // has to reach the model as something wider than its label.
            files->selectNameFilter(files->nameFilters().at(c.filter));
            EXPECT_EQ(QDir::match(model->nameFilters(), c.name), c.listed)
                << c.name << " with filter " << c.filter;
        }
        choose_file(files, tape);
        // Accepted with "All Files" still selected from the last case; the chosen name already
        // ends in .cas.
        static_cast<QDialog*>(files)->accept();
    });
    command(command::tape_rec);
    EXPECT_EQ(recent_tape(0), tape);
    EXPECT_EQ(menu_text(opened(menu_position::tape)),
              "Play 40059 | Rec 40060 | Close 40061 | Rewind 40070 | - | " + tape + " 40062");
}

TEST_F(Window, ARecordingNamedWithoutAnExtensionGetsCas) {
    // The save dialog adds the suffix before it asks about replacing a file.
    program->desktop.tape_folder = directory();
    std::string suffix;
    answer_next_dialog([&](QWidget* dialog) {
        // If some other dialog came up, the suffix would stay empty and the comparison after the
        // command would fail.
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            suffix = files->defaultSuffix().toStdString();
        reject(dialog);
    });
    command(command::tape_rec);
    EXPECT_EQ(suffix, "cas");
}

TEST_F(Window, ATapeThatCannotBeCreatedIsReportedInTheWindow) {
    // The folder does not exist, so the file cannot be created. The call goes past the dialog,
    // which would not offer such a path.
    program->session.rec_tape(file("missing/dir/x.cas"));
    QMessageBox* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
    ASSERT_NE(shown, nullptr);
    // The message must name the file, so the user can see which path was wrong.
    EXPECT_NE(shown->text().toStdString().find("missing/dir/x.cas"), std::string::npos);
    shown->close();
}

// Sends one key at a time and reads the code the machine was given. The table covers letters,
// digits, keys without text, punctuation and a dead key.
TEST_F(Window, TypedKeysReachTheMachineAsItsCharacterCodes) {
    struct CASE {
        int key;
        const char* text;
        uint32_t scan; // X11 key code, 0 for none
        uint8_t posted;
    };
    // A lower case "a" arrives as the capital 0x41. The arrows have no text and are known by their
    // key, and entries with scan 0 have to work without a key position.
    const CASE cases[] = {
        {Qt::Key_A, "a", 38, 0x41},
        {Qt::Key_Q, "q", 0, 0x51},
        {Qt::Key_5, "5", 14, 0x35},
        {Qt::Key_Return, "\r", 36, 0x0d},
        {Qt::Key_Left, "", 113, 0x1d},
        {Qt::Key_Up, "", 111, 0x1e},
        {Qt::Key_Colon, ":", 0, 0x3a},
        {Qt::Key_At, "@", 0, 0x40},
        {Qt::Key_Asterisk, "*", 0, 0x2a},
        {Qt::Key_Underscore, "_", 0, 0x5f},
        {Qt::Key_AsciiCircum, "^", 0, 0x5e},
        {Qt::Key_Dead_Acute, "", 48, 0x3a}, // no character: the Japanese key at that place
    };
    for (const CASE& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.scan, 0, 0, c.text);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier, c.scan, 0, 0, c.text);
        QApplication::sendEvent(program->window.view(), &press);
        // Press and release both arrive before the frame runs, so the key has to be remembered
        // until then even though it is already up.
        QApplication::sendEvent(program->window.view(), &release);
        program->session.host->run_frame();
        const IO* io = program->session.host->machine->io;
        EXPECT_EQ(io->in_latch[1], c.posted) << "key " << std::hex << c.key;
        EXPECT_EQ(io->in_latch[0], 0x00);
        // Characters that may need Shift on the host, such as * and _, arrive as finished codes
        // and leave the machine's own shift flag alone.
        EXPECT_FALSE(io->shift_down);
    }
}

TEST_F(Window, AltIsTheGraphKeyAndLeavesTheMenuBarAlone) {
    focus_screen();
    const IO* io = program->session.host->machine->io;
    tap_alt();
    EXPECT_TRUE(io->graph_lock);
    // A lone Alt can also move the keyboard to the menu bar; here it must stay with the machine.
    EXPECT_EQ(program->window.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(type_a(), 0x88); // the graphic character, not a menu key
    // The lock is a toggle, so the second tap brings the plain letters back.
    tap_alt();
    EXPECT_FALSE(io->graph_lock);
    EXPECT_EQ(type_a(), 0x41);
}

TEST_F(Window, EscapeOutOfAMenuGivesTheKeyboardBackToTheScreen) {
    focus_screen();
    // The sequence matters: open a menu, close it with Escape, then type. Each step checks where
    // the keyboard has gone.
    QMenuBar* bar = program->window.menuBar();
    QMenu* control = popup(menu_position::control);
    bar->setActiveAction(control->menuAction()); // as a click on "Control" opens it
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), control);
    deliver(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, "\x1b");
    // The press has closed the popup, so this release goes to the screen, which never saw the
    // press that belongs to it.
    deliver(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9, "\x1b");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), program->window.view());
    // The Escape that closed the menu is not the machine's BREAK (its lone release is dropped).
    run_keys();
    EXPECT_FALSE(program->session.host->machine->io->break_pending);
    // Typing reaches the machine, and two Returns do not open Control and pick Reset.
    EXPECT_EQ(type_a(), 0x41);
    // Clears the code left by the A, so the value read below must come from the Returns.
    program->session.host->machine->io->in_latch[1] = 0;
    // On a menu bar that still held the keyboard, the first Return would open the menu and the
    // second choose its first item.
    for (int i = 0; i < 2; ++i) {
        deliver(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, "\r");
        deliver(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36, "\r");
        QApplication::processEvents();
    }
    run_keys();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(program->session.host->machine->io->in_latch[1], 0x0d);
    EXPECT_EQ(bar->activeAction(), nullptr);
    // A dialog that closes gives the keyboard back to the screen too.
    answer_next_dialog(reject);
    // Tape play opens a file dialog, which the waiting answer cancels at once.
    action_of(popup(menu_position::tape), command::tape_play)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), program->window.view());
}

TEST_F(Window, AfterEscapeClosedAMenuAClickOnATitleOpensItsMenu) {
    focus_screen();
    QMenuBar* bar = program->window.menuBar();
    bar->setActiveAction(popup(menu_position::control)->menuAction());
    QApplication::processEvents();
    deliver(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, "\x1b");
    deliver(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9, "\x1b");
    QApplication::processEvents();
    // The menu is closed at this point; the rest checks that the bar knows it too.
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // The pointer passing over "Screen" opens nothing; a click on it opens its menu (once, the
    // bar still took itself for open: the pointer opened the menu and the click shut it).
    QMenu* screen = popup(menu_position::screen);
    // Mouse events carry the position twice, within the bar and on the whole desktop, and both
    // must point at the same title.
    const QPoint title = bar->actionGeometry(screen->menuAction()).center();
    const QPoint global = bar->mapToGlobal(title);
    QMouseEvent move(QEvent::MouseMove, title, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, title, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, title, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // The menu has to be still open after the release, as a real click sends both.
    QApplication::sendEvent(bar, &release);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), screen);
    // Closes the popup so that it does not go on taking the keyboard and mouse from what follows.
    screen->hide();
}

// Alt is both the graph key and half of Alt+Enter. Both settings of the lock are tried, since a
// wrong toggle has to show up in either.
TEST_F(Window, AltEnterLeavesTheGraphModeAsItWas) {
    focus_screen();
    const IO* io = program->session.host->machine->io;
    for (bool graph : {false, true}) {
        // The first pass finds the lock off already; the second needs a tap to switch it on.
        if (io->graph_lock != graph) tap_alt();
        ASSERT_EQ(io->graph_lock, graph);
        const bool full_screen = program->window_mode.full_screen;
        // Return goes down and up while Alt is held, so the Alt release at the end finishes a
        // combination and must not count as a tap.
        deliver(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, "");
        deliver(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, 36, "\r");
        deliver(QEvent::KeyRelease, Qt::Key_Return, Qt::AltModifier, 36, "\r");
        deliver(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, 64, "");
        run_keys();
        // Each pass switches the mode over, so the second one undoes what the first did.
        EXPECT_NE(program->window_mode.full_screen, full_screen);
        EXPECT_EQ(io->graph_lock, graph);
        EXPECT_EQ(type_a(), graph ? 0x88 : 0x41);
    }
}

// Posts ten events before the machine runs at all. The two Ls in a row show that a repeated key is
// not merged into one.
TEST_F(Window, FiveKeyPressesInOneBatchReachTheMachineInOrder) {
    const struct {
        int key;
        const char* text;
        uint32_t scan;
    } keys[] = {{Qt::Key_H, "h", 43},
                {Qt::Key_E, "e", 26},
                {Qt::Key_L, "l", 46},
                {Qt::Key_L, "l", 46},
                {Qt::Key_O, "o", 32}};
    // All of them wait in the window system's queue until the loop handles its messages.
    for (const auto& k : keys) {
        // Posted events belong to Qt, which deletes them after delivery, so they are made with new
        // and not freed here.
        QApplication::postEvent(
            program->window.view(),
            new QKeyEvent(QEvent::KeyPress, k.key, Qt::NoModifier, k.scan, 0, 0, k.text));
        QApplication::postEvent(
            program->window.view(),
            new QKeyEvent(QEvent::KeyRelease, k.key, Qt::NoModifier, k.scan, 0, 0, k.text));
    }
    program->window.handle_messages();
    // One key per frame: what each frame posted.
    std::string posted;
    // The latch holds one code at a time, so it has to be read after each frame. Two keys in one
    // frame would lose a letter, and a late one would repeat the letter before.
    for (int frame = 0; frame < 5; ++frame) {
        program->session.host->run_frame();
        posted += char(program->session.host->machine->io->in_latch[1]);
    }
    EXPECT_EQ(posted, "HELLO");
    // Nothing is left over, so the five frames were enough for the five keys.
    EXPECT_TRUE(program->session.host->keyboard.idle());
}

TEST_F(Window, BackSpaceTypesTheMachinesDelKey) {
    deliver(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 22, "\b");
    deliver(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier, 22, "\b");
    run_keys();
    EXPECT_EQ(program->session.host->machine->io->in_latch[1], 0x16);
}

TEST_F(Window, AltEnterEntersFullScreenAndComesBackToTheWindowAsItWas) {
    command(command::window_x2);
    // The screen is 120 by 32 dots; at scale 4 that gives 480 by 128.
    EXPECT_EQ(program->window.client_width(), 480);
    EXPECT_EQ(program->window.client_height(), 128);
    EXPECT_EQ(program->session.host->view().scale, 4);
    // Kept to check that leaving full screen also puts the window back in its place.
    const QPoint windowed = program->window.pos();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    QApplication::sendEvent(program->window.view(), &press);
    EXPECT_TRUE(program->window_mode.full_screen);
    EXPECT_TRUE(program->window.isFullScreen());
    // Full screen is stored as mode 2 and the x2 window as mode 1, so the mode to come back to has
    // to be remembered elsewhere.
    EXPECT_EQ(config.screen_mode, 2);
    const int w = program->window.client_width(), h = program->window.client_height();
    EXPECT_GT(w, 480);
    // The largest whole scale at which both sides fit. On 640 by 480 that is the smaller of 5 and
    // 15, so 5, and the picture is centred with (640 - 600) / 2 = 20 pixels to its left.
    const int scale = std::min(w / 120, h / 32);
    EXPECT_EQ(program->session.host->view().scale, scale);
    EXPECT_EQ(program->session.host->view().offset_x, (w - 120 * scale) >> 1);

    command(command::full_screen_320); // greyed and ignored in full screen
    EXPECT_EQ(config.screen_mode, 2);

    // The same press once more, with no release between: each press of Alt+Enter switches over.
    QApplication::sendEvent(program->window.view(), &press);
    EXPECT_FALSE(program->window_mode.full_screen);
    EXPECT_EQ(config.screen_mode, 1);
    EXPECT_EQ(program->window.client_width(), 480);
    EXPECT_EQ(program->window.client_height(), 128);
    EXPECT_EQ(program->session.host->view().scale, 4);
    EXPECT_EQ(program->window.pos(), windowed); // back where it was before full screen
}

TEST_F(Window, CloseSequenceSavesTheSettingsAndEndsTheLoop) {
    command(command::window_x2);
    // CPU x2, stored as speed 1 because the speeds count from 0.
    command(40004);
    command(command::exit_program);
    EXPECT_FALSE(program->session.host);
    // False tells the main loop that the program has ended.
    EXPECT_FALSE(program->window.handle_messages());
    QFile saved(QString::fromStdString(file("x07.cfg")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The layout of the settings file is fixed: a change of size or position would make these
    // offsets read something else.
    ASSERT_EQ(bytes.size(), 2100);
    EXPECT_EQ(bytes[2084], 1); // cpu_speed
    EXPECT_EQ(bytes[2088], 1); // screen_mode: window x2 comes back next time
}

// Works without the fixture because the settings file has to be in the folder before the program
// is built.
TEST(WindowStartUp, StoredScreenModeIsAppliedOnceTheLoopRuns) {
    QTemporaryDir dir;
    set_default_config();
    config.screen_mode = 1;
    ASSERT_TRUE(save_config(dir.path().toStdString() + "/"));
    DESKTOP_PROGRAM program(dir.path().toStdString() + "/");
    // Building the program leaves the window at x1; the stored mode is applied with the first
    // handling of messages.
    EXPECT_EQ(program.window.client_width(), x1_width(program.window));
    program.window.handle_messages();
    EXPECT_EQ(program.window.client_width(), 480);
    EXPECT_EQ(program.session.host->view().scale, 4);
}

TEST(WindowCloseFailure, SettingsThatCannotBeSavedAreReported) {
    // The folder does not exist, so the settings file cannot be written when the program closes.
    DESKTOP_PROGRAM program("/nonexistent-x07-directory/");
    QString message;
    // Set up before close(), which waits in the message box until it is answered. Any other dialog
    // would leave the text empty and fail the check.
    answer_next_dialog([&](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) message = box->text();
        static_cast<QDialog*>(dialog)->accept();
    });
    program.close();
    EXPECT_NE(message.toStdString().find("x07.cfg"), std::string::npos);
    // The failed save is reported but does not keep the program open.
    EXPECT_FALSE(program.window.handle_messages());
}

} // namespace
