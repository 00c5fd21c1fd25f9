// The desktop program's conveniences: safe tape dialogs, refused tape paths, the ROM message,
// the status line, the resizable window, the looks, the screenshot, About and x07.ini.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/config.h"
#include "common/version.h"
#include "host/menu/menu_commands.h"
#include "platform/qt/desktop_program.h"
#include "platform/qt/file_dialog_choice.h"
#include "platform/qt/shown_message.h"
#include "platform/qt/window_width.h"
#include "x07/io.h"
#include "x07/machine.h"

namespace {

// Answers the next modal dialog of type T once it shows (a dialog of another type, such as
// the file dialog behind a question, is left alone).
template <class T> void answer_next(std::function<void(T*)> answer) {
    // A modal dialog's exec runs its own event loop, and this timer fires inside it. The answer
    // must therefore be armed before the command that opens the dialog, because that command does
    // not return until the dialog closes.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before the answer runs, because an answer may itself open a nested
            // dialog whose event loop would fire the timer again. It is deleted later, not at
            // once, as the running lambda and the answer it holds belong to this timer's
            // connection.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(10);
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty contents
// also fails when the file is missing.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture that gives each test a temporary folder of its own as the program's directory. The
// program is not started in SetUp, so that a test can first put images, tapes or an ini file in
// place and then call start().
class Desk : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_default_config();
    }
    // A test that starts twice resets program first: the assignment alone would construct the new
    // program while the old one still existed.
    void start() {
        program = std::make_unique<DESKTOP_PROGRAM>(directory());
        program->window.handle_messages(); // the start-up mode and size
    }
    void TearDown() override { program.reset(); }
    std::string directory() const { return dir.path().toStdString() + "/"; }
    std::string file(const std::string& name) const { return directory() + name; }
    // Runs the command directly, without going through the menu. A command that opens a modal
    // dialog comes back after the dialog has closed, so results can be checked on the next line.
    void command(int32_t id) { run_command(id, program->session); }
    // Valid images of the right sizes, so that no ROM message shows.
    void write_images() {
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // before start() looks for it.
        std::ofstream(file("BASIC.ROM"), std::ios::binary) << std::string(20480, '\0');
        std::ofstream(file("FONT.ROM"), std::ios::binary) << std::string(2048, '\0');
    }
    // Gives the view, not the window, the wanted size. The window changes by the difference, which
    // leaves room for the menu bar and the other parts around the view: from a view 64 high,
    // asking for 200 makes the window 136 taller.
    void resize_view(int width, int height) {
        const QSize view = program->window.view()->size();
        program->window.resize(program->window.width() + width - view.width(),
                               program->window.height() + height - view.height());
        program->window.handle_messages();
    }

    // Declared before program so that the folder is removed after the program is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<DESKTOP_PROGRAM> program;
};

TEST_F(Desk, RecOnAnExistingFileAsksAndCancelLeavesItWhole) {
    write_images();
    std::ofstream(file("old.cas"), std::ios::binary) << "PROGRAM";
    start();
    // A different tape sits in the recent list beforehand, so the check at the end can tell that
    // the cancelled recording did not replace it.
    set_recent_tape(0, file("other.cas"));
    program->desktop.tape_folder = directory();
    std::string question;
    answer_next<QFileDialog>([&](QFileDialog* files) {
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(files->directory().absolutePath().toStdString() + "/", directory());
        // Choosing the file asks first; No keeps the dialog open, then the user cancels.
        answer_next<QMessageBox>([&](QMessageBox* box) {
            question = box->text().toStdString();
            // Armed before No is clicked: when the question closes, the file dialog is the active
            // modal widget again, and rejecting it is what ends the command.
            answer_next<QFileDialog>([](QFileDialog* still) { still->reject(); });
            box->button(QMessageBox::No)->click();
        });
        choose_file(files, file("old.cas"));
        // QFileDialog declares accept() protected, so it is called through QDialog, where it is
        // public. The call is virtual and still runs the file dialog's own version, which raises
        // the question.
        static_cast<QDialog*>(files)->accept();
    });
    command(command::tape_rec);
    EXPECT_NE(question.find("old.cas"), std::string::npos) << question;
    EXPECT_EQ(read_file(file("old.cas")), "PROGRAM");
    EXPECT_FALSE(program->session.host->machine->io->tape_recording);
    EXPECT_EQ(recent_tape(0), file("other.cas"));

    // Play asks for an existing file only.
    answer_next<QFileDialog>([&](QFileDialog* files) {
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
        files->reject();
    });
    command(command::tape_play);
}

TEST_F(Desk, TheFirstWindowShowsAllItsMenus) {
    write_images(); // no message bar widens the window
    start();
    ASSERT_EQ(program->window.message(), "");
    for (int mode : {-1, 0, 1}) { // as it starts, Window x1, x2
        // The ids of the window sizes follow one another, so mode 1 gives x2. Mode -1 sends no
        // command and checks the window as it started.
        if (mode >= 0) command(command::window_x1 + mode);
        for (int i = 0; i < 3; ++i)
            program->window.handle_messages();
        QMenuBar* bar = program->window.menuBar();
        for (QAction* menu : bar->actions()) {
            // Both checks are needed: an empty rectangle means the menu got no place in the bar,
            // while a right edge beyond the bar's width means it is cut off.
            const QRect place = bar->actionGeometry(menu);
            EXPECT_FALSE(place.isEmpty()) << menu->text().toStdString() << " at x" << mode + 1;
            EXPECT_LE(place.right(), bar->width())
                << menu->text().toStdString() << " at x" << mode + 1;
        }
        // The display whole at the mode's scale, in the middle of a view that may be wider.
        const VIEW& view = program->session.host->view();
        // Window x1 already draws each dot as 2 by 2 pixels, so the 120 by 32 display takes 240 by
        // 64, and x2 takes 480 by 128. In a view 300 wide at x1 the left margin would be (300 -
        // 240) / 2 = 30.
        EXPECT_EQ(view.scale, mode == 1 ? 4 : 2) << "x" << mode + 1;
        EXPECT_EQ(view.client_height, 32 * view.scale) << "x" << mode + 1;
        EXPECT_EQ(view.offset_x, (view.client_width - 120 * view.scale) / 2) << "x" << mode + 1;
    }
}

TEST_F(Desk, AFifoAsATapeIsRefusedWithoutBlocking) {
    write_images();
    ASSERT_EQ(mkfifo(file("pipe").c_str(), 0600), 0);
    start();
    // The recent list leads to the pipe without a file dialog, so the refusal has to come from the
    // playing of the tape itself.
    set_recent_tape(0, file("pipe"));
    // If the open did block, SIGALRM would end the test process after 20 seconds instead of
    // leaving it hanging. The alarm(0) afterwards cancels it so that it cannot strike a later
    // test.
    alarm(20); // opening the pipe would wait for a writer for ever
    command(command::recent_first);
    alarm(0);
    EXPECT_EQ(shown_message(), "cannot play tape " + file("pipe") + ": it is a pipe");
    EXPECT_FALSE(program->session.host->machine->io->tape_playing);
    program->session.loop.run_frame(); // and the machine runs on
}

TEST_F(Desk, MissingImageIsToldOnceInTheWindow) {
    start();
    const std::string message = program->window.message();
    EXPECT_NE(message.find("BASIC.ROM"), std::string::npos) << message;
    EXPECT_NE(message.find("FONT.ROM"), std::string::npos) << message;
    EXPECT_NE(message.find("Looked in: " + directory()), std::string::npos) << message;
    EXPECT_NE(message.find("docs/user-guide.md"), std::string::npos) << message;
    // The machine runs all the same; a reset does not bring the dismissed message back.
    program->session.loop.run_frame();
    // The message goes before the reset, so an empty text afterwards shows that the reset did not
    // raise it again.
    program->window.dismiss_message();
    command(command::reset);
    EXPECT_EQ(program->window.message(), "");
    EXPECT_EQ(program->window.client_width(), x1_width(program->window)); // shrank back
    EXPECT_EQ(program->window.client_height(), 64);
}

TEST_F(Desk, EachWrongImageIsNamedAndRightOnesGiveNoMessage) {
    struct CASE {
        // A size of 0 still creates the file, which tests an empty image and not a missing one.
        std::size_t basic, font; // sizes; 0 for an empty file
        const char* line;        // nullptr: no message
        const char* image;
    };
    const CASE cases[] = {
        {20480, 2048, nullptr, nullptr},
        {0, 2048, "BASIC.ROM is empty", "BASIC.ROM"},
        {100, 2048, "BASIC.ROM holds 100 bytes, not 20480", "BASIC.ROM"},
        {20480, 4096, "FONT.ROM holds 4096 bytes, not 2048", "FONT.ROM"},
    };
    for (const CASE& c : cases) {
        // Opening for output truncates, so each case replaces the images of the one before in the
        // same folder.
        std::ofstream(file("BASIC.ROM"), std::ios::binary) << std::string(c.basic, '\0');
        std::ofstream(file("FONT.ROM"), std::ios::binary) << std::string(c.font, '\0');
        start();
        const std::string message = program->window.message();
        // Just the first line of the message is compared, since more text may follow it. Without a
        // line break, find gives npos and substr returns the whole message.
        if (c.line)
            EXPECT_EQ(message.substr(0, message.find('\n')),
                      std::string(c.line) + " (" + file(c.image) + ")");
        else
            EXPECT_EQ(message, "");
        // The old program goes before the next case rewrites the image files.
        program.reset();
    }
}

TEST_F(Desk, StatusLineTellsLocksTapeSpeedPauseAndFastForward) {
    write_images();
    std::ofstream(file("demo.cas"), std::ios::binary) << "DATA";
    start();
    DESKTOP_PROGRAM& p = *program;
    p.window.handle_messages();
    // With no lock and no tape, those parts are left out together with their separators.
    EXPECT_EQ(p.window.status(), "CPU x1");

    p.session.host->machine->io->kana_lock = true;
    // The ids count the speeds in order and not by their factor: two after x1 is x4.
    command(command::cpu_x1 + 2);
    p.session.play_tape(file("demo.cas"));
    p.window.handle_messages();
    EXPECT_EQ(p.window.status(), "KANA  |  Play demo.cas: 0 bytes  |  CPU x4");

    command(command::pause);
    p.window.handle_messages();
    EXPECT_EQ(p.window.status(), "KANA  |  Play demo.cas: 0 bytes  |  CPU x4  |  Paused");
    EXPECT_EQ(p.window.windowTitle().toStdString(), "CANON X-07 - paused");
    // The loop is checked as well as the text, so a status line that says paused while the machine
    // runs on would fail.
    EXPECT_TRUE(p.session.loop.held());
    command(command::pause);
    EXPECT_FALSE(p.session.loop.held());

    // Tab held down runs flat out; letting go (or losing the focus) ends it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(p.window.view(), &tab);
    p.window.handle_messages();
    // Fast forward takes the place of the CPU speed and is not added after it.
    EXPECT_EQ(p.window.status(), "KANA  |  Play demo.cas: 0 bytes  |  Fast forward");
    QKeyEvent untab(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(p.window.view(), &untab);
    EXPECT_FALSE(p.session.loop.fast_forward());
}

// Saving and loading a state say so for a moment; the line then names the tape the loaded state
// brought back.
TEST_F(Desk, StateCommandsSayWhatTheyDidAndTheLoadedTapeShows) {
    write_images();
    std::ofstream(file("demo.cas"), std::ios::binary) << "DATA";
    std::ofstream(file("other.cas"), std::ios::binary) << "DATA";
    start();
    DESKTOP_PROGRAM& p = *program;
    p.session.play_tape(file("demo.cas"));
    // The slot is saved while demo.cas plays. Changing to other.cas before the load makes it
    // certain that the name shown at the end came out of the saved state.
    p.session.quick_save(1);
    EXPECT_EQ(p.window.status(), "Play demo.cas: 0 bytes  |  CPU x1  |  Saved in quick slot 1");
    p.session.play_tape(file("other.cas"));
    p.window.handle_messages();
    // rfind with position 0 tests for a prefix. The end of the line is left open because the
    // notice about the save may still be there.
    EXPECT_EQ(p.window.status().rfind("Play other.cas: 0 bytes  |  CPU x1", 0), 0u)
        << p.window.status();
    p.session.quick_load(1);
    EXPECT_EQ(p.window.status(), "Play demo.cas: 0 bytes  |  CPU x1  |  Loaded quick slot 1");
}

// The scale is the smaller of width / 120 and height / 32 in whole numbers, and the rest is split
// evenly. For 500 by 200 that is min(4, 6) = 4, with margins (500 - 480) / 2 = 10 and (200 - 128)
// / 2 = 36. In 700 by 120 the height decides: min(5, 3) = 3.
TEST_F(Desk, DraggingTheWindowLargerPicksTheLargestWholeScaleCentred) {
    write_images();
    start();
    struct CASE {
        int width, height, scale, x, y;
    };
    for (const CASE& c :
         {CASE{500, 200, 4, 10, 36}, CASE{700, 120, 3, 170, 12}, CASE{130, 40, 1, 5, 4}}) {
        resize_view(c.width, c.height);
        // These are assertions because the expected margins hold for exactly this view size.
        ASSERT_EQ(program->window.client_width(), c.width);
        ASSERT_EQ(program->window.client_height(), c.height);
        EXPECT_EQ(program->session.host->view().scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(program->session.host->view().offset_x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(program->session.host->view().offset_y, c.y) << c.width << "x" << c.height;
    }
    // Window x1 and x2 still set their exact sizes.
    command(command::window_x2);
    EXPECT_EQ(program->window.client_width(), 480);
    EXPECT_EQ(program->window.client_height(), 128);
    EXPECT_EQ(program->session.host->view().scale, 4);
    command(command::window_x1);
    EXPECT_EQ(program->window.client_width(), x1_width(program->window));
    EXPECT_EQ(program->window.client_height(), 64);
    EXPECT_EQ(program->session.host->view().scale, 2);
}

TEST_F(Desk, ScreenshotIsAPngInTheLookAtTheCurrentScale) {
    write_images();
    start();
    command(command::look_lcd);
    command(command::window_x2);
    program->session.host->update_screen();
    answer_next<QFileDialog>([&](QFileDialog* files) {
        EXPECT_EQ(files->directory().absolutePath().toStdString() + "/", directory());
        choose_file(files, file("shot"));
        static_cast<QDialog*>(files)->accept();
    });
    command(command::save_screenshot);
    const std::string png = read_file(file("shot.png")); // the suffix is added
    // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes
    // each. The width is thus at byte 16 and the height at 20, both big-endian, and reading them
    // takes 24 bytes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        // Each char goes through uint8_t first, since a signed char of 0x80 or more would spread
        // its sign over the higher bytes. The width 480 is 00 00 01 e0, or 256 + 224.
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 480u);
    EXPECT_EQ(be32(20), 128u);
    // The view shows the same look.
    EXPECT_EQ(program->window.view()->look(), SCREEN_LOOK::lcd);
}

TEST_F(Desk, AboutTellsTheVersionImagesAndFolders) {
    write_images();
    start();
    std::string text;
    answer_next<QMessageBox>([&](QMessageBox* box) {
        // The text is copied while the box is open, because the checks run after the command has
        // closed it.
        text = box->text().toStdString();
        box->accept();
    });
    command(command::about);
    EXPECT_NE(text.find(std::string("version ") + program_version), std::string::npos) << text;
    EXPECT_NE(text.find("BASIC.ROM: " + file("BASIC.ROM") + " (20480 bytes)"), std::string::npos)
        << text;
    // write_images makes no TV.ROM, so the box has to say that there is none.
    EXPECT_NE(text.find("TV.ROM: none"), std::string::npos) << text;
    EXPECT_NE(text.find("Settings: " + directory()), std::string::npos) << text;
}

TEST_F(Desk, IniKeepsLookSizeAndTapeFolderAcrossRuns) {
    write_images();
    std::filesystem::create_directory(file("tapes"));
    std::ofstream(file("tapes/a.cas"), std::ios::binary) << "A";
    start();
    command(command::look_lcd);
    resize_view(600, 200);
    program->session.play_tape(file("tapes/a.cas"));
    // The exit command itself writes the settings: the files are read below while the program
    // object still exists.
    command(command::exit_program);
    const std::string ini = read_file(file("x07.ini"));
    // The whole file is compared, so an added key or a changed order fails here too. The tape
    // folder comes from the path of the tape played and ends in a slash.
    EXPECT_EQ(ini, "screen_look = lcd\nwindow_width = 600\nwindow_height = 200\n"
                   "tape_folder = " +
                       file("tapes/") + "\n");
    EXPECT_EQ(read_file(file("x07.cfg")).size(), 2100u);

    program.reset();
    start();
    EXPECT_EQ(program->window.view()->look(), SCREEN_LOOK::lcd);
    EXPECT_EQ(program->window.client_width(), 600);
    EXPECT_EQ(program->window.client_height(), 200);
    // 600 / 120 = 5 and 200 / 32 = 6, so the restored size gives scale 5.
    EXPECT_EQ(program->session.host->view().scale, 5);
    EXPECT_EQ(program->desktop.tape_folder, file("tapes/"));
}

TEST_F(Desk, DamagedIniGivesDefaultsAndKeepsOthersKeys) {
    write_images();
    // Each line is bad in its own way: bytes without an equals sign, an unknown look, a width that
    // is no number, a key this test expects to survive, and a value without a key.
    std::ofstream(file("x07.ini"), std::ios::binary)
        << std::string("\x89garbage\x01\n", 10) << "screen_look = sepia\nwindow_width = wide\n"
        << "window_height = 300\nkeep_machine = yes\n= lost\n";
    start();
    EXPECT_EQ(program->window.view()->look(), SCREEN_LOOK::plain);
    const int width = x1_width(program->window);
    EXPECT_EQ(program->window.client_width(), width);
    // The height of 300 is a proper number but is not used alone: with the width unreadable, the
    // window opens at its x1 size.
    EXPECT_EQ(program->window.client_height(), 64);
    command(command::exit_program);
    // On exit the known keys are written with the values in use and keep_machine is carried over,
    // while the garbage and the line without a key are dropped. No tape was played, and there is
    // no tape_folder line.
    EXPECT_EQ(read_file(file("x07.ini")),
              "screen_look = plain\nwindow_width = " + std::to_string(width) +
                  "\nwindow_height = 64\nkeep_machine = yes\n");
}

} // namespace
