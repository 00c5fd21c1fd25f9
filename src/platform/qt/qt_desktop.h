#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "host/platform.h"

// The clipboard, the dialogs and the error messages of the desktop program.
class QT_DESKTOP : public PLATFORM_DESKTOP {
  public:
    explicit QT_DESKTOP(QWidget* window) : window_(window) {}

    std::optional<std::string> clipboard_text() override;
    // Play asks for an existing file; Rec for a name, asking before it replaces a file. Both
    // start in tape_folder when it is set.
    std::optional<std::string> choose_tape_path(bool for_recording) override;
    // A name for a PNG screenshot, starting in `folder` with `name` proposed; asks before it
    // replaces a file.
    std::optional<std::string> choose_screenshot_path(const std::string& folder,
                                                      const std::string& name);
    // Help > About.
    void show_about(const std::string& text);
    // The video options dialog: the compressor (frames are stored uncompressed), OK or Cancel.
    bool confirm_video_options() override;
    // A message box over the window; it does not stop the machine. While the program closes,
    // the message waits for the user, as nothing would be left to show it afterwards.
    void report_error(const std::string& message) override;
    void set_closing() { closing_ = true; }

    std::string tape_folder;
    // Where the input recording dialogs start: the folder of the last recording chosen.
    std::string recording_folder;

    // Save states (state_dialogs.cpp): the file dialog, and a question answered yes or no.
    std::optional<std::string> choose_state_path(bool for_saving);
    std::optional<std::string> choose_recording_path(bool for_saving);
    bool ask(const std::string& question);

    // Text in and out (text_dialogs.cpp): a text file to type, or where to save a transcript
    // (asking before it replaces a file); a text put on the clipboard.
    std::optional<std::string> choose_text_path(bool for_saving);
    void copy_text(const std::string& text);

  private:
    QWidget* window_;
    bool closing_ = false;
};
