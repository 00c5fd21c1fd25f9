// Input recordings in the desktop program: Control > Record input... names the file in a dialog
// and Stop writes it, Play input... plays a chosen file back; a recording of a program typed into
// the BASIC, saved on a tape and loaded back plays back to the same screen, RAM, sound and tape
// bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "host/menu/menu_bar.h"
#include "host/menu/menu_commands.h"
#include "platform/qt/desktop_program.h"
#include "platform/qt/shown_message.h"
#include "time/recording.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/machine_face.h"
#include "x07/machine_observer.h"
#include "x07/memory.h"
#include "x07/transcript.h"

namespace {

// Answers the next file dialog once it has listed the folder it shows: a name chosen before the
// listing comes in can be lost when it does. A dialog that lists nothing in 20 s is rejected,
// failing the test.
class FILE_DIALOG_ANSWER : public QObject {
  public:
    // Watches the events of the whole application, so the object has to be created before the
    // command that opens the dialog. It is made with new and kept by nobody: the answer, the
    // timeout and the missing model each end in deleteLater().
    explicit FILE_DIALOG_ANSWER(std::function<void(QFileDialog*)> answer_)
        : answer(std::move(answer_)) {
        qApp->installEventFilter(this);
    }

  protected:
    // Returns false on each path, so the dialog still gets its Show event. The work is to spot the
    // first file dialog shown and to set up two competing ends for it: the listing that triggers
    // the answer, and the timeout.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* dialog = qobject_cast<QFileDialog*>(object);
        if (!dialog || event->type() != QEvent::Show) return false;
        // One object answers one dialog. Left installed, the filter would also catch a later
        // dialog that has its own answer waiting.
        qApp->removeEventFilter(this);
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (!model) {
            ADD_FAILURE() << "the file dialog has no folder model";
            // Rejected from a zero timer, once control is back in the event loop, because the
            // dialog is still in the middle of being shown here.
            QTimer::singleShot(0, dialog, &QDialog::reject);
            deleteLater();
            return false;
        }
        // The model can report several folders, and the same one again after a reload. The folder
        // the dialog shows is the one that counts, and answered lets it count once.
        connect(model, &QFileSystemModel::directoryLoaded, this,
                [this, dialog](const QString& path) {
                    if (QDir(path) != dialog->directory() || answered) return;
                    answered = true;
                    // The answer runs after the model has finished telling its other listeners
                    // about the listing. With the dialog as context, the call is dropped if the
                    // dialog is destroyed first.
                    QTimer::singleShot(0, dialog, [this, dialog] {
                        answer(dialog);
                        // An ASSERT that fails inside the answer returns from the answer alone, so
                        // the dialog would stay open and the command that opened it would never
                        // return.
                        if (dialog->isVisible()) {
                            ADD_FAILURE() << "the file dialog was left open";
                            dialog->reject();
                        }
                        deleteLater();
                    });
                });
        // The QPointer turns null when the dialog is destroyed, and with this object as context
        // the timer dies with it. Setting answered keeps a listing that comes in late from
        // answering a dialog already rejected.
        QTimer::singleShot(20000, this, [this, shown = QPointer<QFileDialog>(dialog)] {
            if (answered || !shown) return;
            answered = true;
            ADD_FAILURE() << "the file dialog never listed "
                          << shown->directory().path().toStdString();
            shown->reject();
            deleteLater();
        });
        return false;
    }

  private:
    std::function<void(QFileDialog*)> answer;
    // Set by whichever comes first, the listing or the timeout; the other one then does nothing.
    bool answered = false;
};

// Types the file's name into the next file dialog (which shows the file's folder) and accepts.
void choose_in_next_file_dialog(const std::string& path) {
    // Not stored: the object deletes itself after the answer.
    new FILE_DIALOG_ANSWER([path](QFileDialog* dialog) {
        const QFileInfo file(QString::fromStdString(path));
        // Just the bare file name is typed, so the file lands in the right place only if the
        // dialog opened in its folder.
        EXPECT_EQ(dialog->directory(), file.absoluteDir());
        // Found by the object name that Qt's own file dialog gives its name field.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(file.fileName());
        // QFileDialog makes accept() protected while it is public in QDialog. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// A file that cannot be opened gives an empty vector rather than an error, so callers compare the
// contents or check the size.
std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sound each frame makes, and the bytes of each tape recorded when it is closed.
class OUTPUTS : public MACHINE_OBSERVER {
  public:
    // Appends, so the vector holds the sound of all frames run while the observer is attached, in
    // order.
    void after_frame(MACHINE& machine, bool) override {
        sound.insert(sound.end(), machine.frame_sound().begin(), machine.frame_sound().end());
    }
    // A tape opened for playing clears the path, so closing it later leaves the bytes of the tape
    // recorded before it in place.
    void tape_opened(MACHINE&, const std::string& path, bool recording) override {
        recorded_path = recording ? path : std::string();
    }
    void tape_closed(MACHINE&) override {
        // Read at the moment of closing, because the test removes the file or has it written again
        // later.
        if (!recorded_path.empty()) tape = bytes_of(recorded_path);
    }
    std::vector<int16_t> sound;
    std::vector<uint8_t> tape;
    std::string recorded_path;
};

// Gives each test a fresh program in a temporary folder that holds copies of the firmware images.
// Tapes and recordings go to the same folder, which is where the file dialogs are expected to
// open.
class RecordingWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The settings are global and outlast a test, so they are put back before the program is
        // built from them.
        set_default_config();
        for (const char* name : {"BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM"})
            std::filesystem::copy_file(std::string(X07_FIRMWARE_DIR) + "/" + name, file(name));
        // An empty name gives the folder with its closing slash.
        program = std::make_unique<DESKTOP_PROGRAM>(file(""));
        program->desktop.recording_folder = dir.path().toStdString();
        program->desktop.tape_folder = dir.path().toStdString();
        program->session.loop.start();
        program->window.handle_messages();
    }
    // The clipboard belongs to the application, not to the fixture, so pasted text would otherwise
    // reach the next test.
    void TearDown() override { QApplication::clipboard()->clear(); }

    std::string file(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }
    MACHINE& machine() { return *program->session.host->machine; }
    // The item of the menu bar with this command, as the user sees it when opening its menu.
    QAction* item(int32_t id) {
        // Each menu is told that it is about to show before it is searched, since that is when
        // texts and enabled states are brought up to date.
        for (int position = menu_position::control; position <= menu_position::help; ++position) {
            QMenu* menu = program->window.popup_menu(position);
            emit menu->aboutToShow();
            // Commands are recognized by the number in the action's data. Separators are passed
            // over, as they stand for no command.
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->data().toInt() == id) return action;
        }
        ADD_FAILURE() << "no menu item " << id;
        return nullptr;
    }
    // Checks the item first because trigger() on a disabled action does nothing, and the test
    // would go on as if the command had run. A failed ASSERT here ends this helper, not the test
    // that called it.
    void choose(int32_t id) {
        QAction* action = item(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }
    // A frame, without waiting for its time.
    void round() {
        program->window.handle_messages();
        program->session.host->run_frame();
    }
    std::string screen() { return screen_copy_text(machine().screen_codes()); }
    // Runs frames until the screen shows the text (at most a minute of emulated time).
    bool run_until_shown(const std::string& text) {
        // 3600 frames at 60 a second are the 60 seconds allowed.
        for (int frame = 0; frame < 3600; ++frame) {
            // The text can appear while characters are still waiting to be typed, so the paste
            // must be over too. The check comes before the frame: text already on the screen
            // returns at once, so callers wait for text that only the new input can produce.
            if (screen().find(text) != std::string::npos && !program->session.host->pasting())
                return true;
            round();
        }
        return false;
    }
    // Types through Control > Paste and lets the machine take it all.
    void paste(const char* text, const std::string& shown) {
        QApplication::clipboard()->setText(text);
        choose(command::paste);
        EXPECT_TRUE(run_until_shown(shown)) << screen();
    }
    // Main RAM followed by the second RAM in one vector. The sizes come from sizeof, which is
    // right as long as both members are arrays and not pointers.
    std::vector<uint8_t> ram() {
        const MEMORY& m = *machine().memory;
        std::vector<uint8_t> bytes(m.main_ram, m.main_ram + sizeof m.main_ram);
        bytes.insert(bytes.end(), m.second_ram, m.second_ram + sizeof m.second_ram);
        return bytes;
    }
    std::vector<uint8_t> display() {
        const IO& io = *machine().io;
        return {io.display, io.display + sizeof io.display};
    }
    std::string status() {
        // Lets the window work off what is queued, so that the status line read next is up to
        // date.
        program->window.handle_messages();
        return program->window.status();
    }

    // Declared before the program, so it is destroyed after it: the folder still exists while the
    // program shuts down.
    QTemporaryDir dir;
    std::unique_ptr<DESKTOP_PROGRAM> program;
};

// Records a session that types, saves, loads and lists, keeps the end state, disturbs the machine,
// then plays the recording and compares screen, RAM, sound and tape with what was kept.
TEST_F(RecordingWindow, ATapeSavedAndLoadedByTheBasicPlaysBackToTheSameMachine) {
    // Waits for the prompt, so that the recording starts on a BASIC ready to take typing.
    ASSERT_TRUE(run_until_shown("\n>\n")) << screen();
    OUTPUTS recorded;
    // Typed without an extension; the file is later found as typing.x07rec.
    choose_in_next_file_dialog(file("typing"));
    choose(command::input_record);
    ASSERT_TRUE(program->session.time.recording());
    // Attached before another frame runs and removed right after the stop, so the sound collected
    // covers the recorded frames. The playback is observed in the same way, which makes the two
    // comparable.
    machine().add_observer(&recorded);
    EXPECT_NE(status().find("Rec input 0:00"), std::string::npos) << status();
    EXPECT_FALSE(item(command::input_play)->isEnabled());

    choose_in_next_file_dialog(file("program.cas"));
    choose(command::tape_rec);
    ASSERT_EQ(machine().face().tape, MACHINE_FACE::recording);
    // Each \r is a Return. The prompt on the line after SAVE shows that the BASIC has finished
    // writing, not just that the command was typed.
    paste("10 PRINT \"HI\"\r20 GOTO 10\rSAVE \"P\"\r", "SAVE \"P\"\n>\n");
    // Closed before the same file is opened for playing; closing is also when the observer takes
    // its copy of the bytes.
    choose(command::tape_close);
    choose_in_next_file_dialog(file("program.cas"));
    choose(command::tape_play);
    ASSERT_EQ(machine().face().tape, MACHINE_FACE::playing);
    paste("NEW\rLOAD \"P\"\rLIST\r", "20 GOTO 10\n>\n");
    choose(command::input_stop);
    machine().remove_observer(&recorded);
    ASSERT_FALSE(program->session.time.recording());
    EXPECT_NE(status().find("into typing.x07rec"), std::string::npos) << status();

    const std::vector<uint8_t> tape = bytes_of(file("program.cas"));
    EXPECT_EQ(recorded.tape, tape);
    EXPECT_GT(tape.size(), 20u);
    // Taken before the reset below changes both; the playback has to arrive at exactly these
    // bytes.
    const std::vector<uint8_t> ram_recorded = ram(), display_recorded = display();
    RECORDING made;
    std::string error;
    ASSERT_TRUE(read_recording_file(file("typing.x07rec"), &made, &error)) << error;

    // Played back on a machine that has gone on meanwhile, without the tape file.
    choose(command::reset);
    for (int frame = 0; frame < 30; ++frame)
        round();
    // With the file gone, the LOAD in the playback cannot be fed from what the first session left
    // on the disk.
    std::filesystem::remove(file("program.cas"));
    choose_in_next_file_dialog(file("typing.x07rec"));
    choose(command::input_play);
    ASSERT_TRUE(program->session.time.playing());
    OUTPUTS played;
    machine().add_observer(&played);
    EXPECT_NE(status().find("Play input 0:00 of"), std::string::npos) << status();
    // Allows one round more than the recording has frames: for 100 frames, rounds 0 to 100.
    // Playback normally ends the loop, and the count keeps a playback that never ends from hanging
    // the test.
    for (uint32_t frame = 0; frame <= made.frames && program->session.time.playing(); ++frame)
        round();
    machine().remove_observer(&played);
    EXPECT_FALSE(program->session.time.playing());
    EXPECT_NE(status().find("Played the recording to its end, the machine as recorded"),
              std::string::npos)
        << status();
    EXPECT_EQ(display(), display_recorded);
    // Compared inside EXPECT_TRUE, so a difference prints the short note instead of memory
    // contents.
    EXPECT_TRUE(ram() == ram_recorded) << "the RAM differs";
    // The length is checked apart from the contents, which tells a playback of the wrong length
    // from one that sounds different.
    EXPECT_EQ(played.sound.size(), recorded.sound.size());
    EXPECT_TRUE(played.sound == recorded.sound) << "the sound differs";
    EXPECT_EQ(played.tape, tape);
    EXPECT_NE(screen().find("10 PRINT \"HI\"\n20 GOTO 10\n>\n"), std::string::npos) << screen();
}

TEST_F(RecordingWindow, CancelledDialogsLeaveTheMachineAsItIs) {
    new FILE_DIALOG_ANSWER([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Record Input");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix().toStdString(), "x07rec");
        dialog->reject();
    });
    choose(command::input_record);
    EXPECT_FALSE(program->session.time.recording());
    // A greyed Stop input shows that the cancelled command left nothing running.
    EXPECT_FALSE(item(command::input_stop)->isEnabled());

    // Play input asks for an existing file; cancelled, nothing plays.
    new FILE_DIALOG_ANSWER([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Play Input");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->reject();
    });
    choose(command::input_play);
    EXPECT_FALSE(program->session.time.playing());
    EXPECT_FALSE(item(command::input_stop)->isEnabled());
}

// Changes one bit in a good recording and expects the refusal to leave the machine's state byte
// for byte as it was.
TEST_F(RecordingWindow, ADamagedRecordingIsRefusedInTheWindowAndTheMachineRunsOn) {
    for (int frame = 0; frame < 90; ++frame)
        round();
    choose_in_next_file_dialog(file("short"));
    choose(command::input_record);
    // Gives the recording some length, so that its middle lies well inside the file.
    for (int frame = 0; frame < 70; ++frame)
        round();
    choose(command::input_stop);
    std::vector<uint8_t> bytes = bytes_of(file("short.x07rec"));
    ASSERT_GT(bytes.size(), 100u);
    // Flips the lowest bit of the middle byte, say 0x41 to 0x40 at offset 60 of 120. The size
    // stays the same, so it is the checksum that has to notice.
    bytes[bytes.size() / 2] ^= 1;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is played.
    std::ofstream(file("short.x07rec"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // No frame runs between this copy and the comparison, so any difference would come from the
    // refused playback.
    const std::vector<uint8_t> before = program->session.state_bytes();
    choose_in_next_file_dialog(file("short.x07rec"));
    choose(command::input_play);
    EXPECT_FALSE(program->session.time.playing());
    EXPECT_EQ(program->session.state_bytes(), before);
    // Fetching the text also closes the box, so it does not stay open for later tests.
    EXPECT_EQ(shown_message(), "cannot load " + file("short.x07rec") +
                                   ": it is damaged (its checksum does not match)");
}

} // namespace
