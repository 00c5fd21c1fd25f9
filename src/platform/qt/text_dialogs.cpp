/*
 * Asks for a text file to read or write, and puts text on the clipboard.
 */
#include "platform/qt/qt_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>

std::optional<std::string> QT_DESKTOP::choose_text_path(bool for_saving) {
    QFileDialog dialog(window_, for_saving ? "Save Transcript" : "Type Text File");
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (for_saving) {
        dialog.setNameFilters({"Text Files (*.txt) (*.txt)", "All Files (*.*) (*)"});
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix("txt");
        // Proposes a name, so that the user can accept at once; the dialog still asks before
        // replacing an existing file.
        dialog.selectFile("transcript.txt");
    } else {
        // One filter may hold several patterns, separated by spaces, so both extensions are listed
        // together.
        dialog.setNameFilters({"Program Texts (*.bas *.txt) (*.bas *.txt)", "All Files (*.*) (*)"});
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

// Takes UTF-8, the encoding clipboard_text returns, so text copied here reads back alike.
void QT_DESKTOP::copy_text(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
}
