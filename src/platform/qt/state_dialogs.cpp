/*
 * Asks for a save-state file, or puts a yes-or-no question, and waits for the answer.
 */
#include "platform/qt/qt_desktop.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

std::optional<std::string> QT_DESKTOP::choose_state_path(bool for_saving) {
    QFileDialog dialog(window_, for_saving ? "Save State" : "Load State");
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({"Save States (*.state) (*.state)", "All Files (*.*) (*)"});
    if (for_saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Added to a name typed without an extension, so that the first filter lists the saved
        // file.
        dialog.setDefaultSuffix("state");
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Loading accepts only a file that exists, while saving may name a new one.
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

// No is the default button, so pressing Enter straight away declines; Escape does too, and only an
// explicit Yes returns true.
bool QT_DESKTOP::ask(const std::string& question) {
    return QMessageBox::question(window_, "CANON X-07", QString::fromLocal8Bit(question.c_str()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
