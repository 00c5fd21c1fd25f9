/*
 * Asks for the file of an input recording and remembers its folder for the next time.
 */
#include "platform/qt/qt_desktop.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

std::optional<std::string> QT_DESKTOP::choose_recording_path(bool for_saving) {
    QFileDialog dialog(window_, for_saving ? "Record Input" : "Play Input");
    if (!recording_folder.empty()) dialog.setDirectory(QFile::decodeName(recording_folder.c_str()));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({"Input Recordings (*.x07rec) (*.x07rec)", "All Files (*.*) (*)"});
    if (for_saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets this one, so that the first filter lists the
        // file.
        dialog.setDefaultSuffix("x07rec");
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // An empty name: the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
    const QString chosen = dialog.selectedFiles().first();
    // Stored only after an accepted choice, so cancelling keeps the old folder. Saving and loading
    // share it: choosing /a/b.x07rec makes the next dialog start in /a.
    recording_folder = QFile::encodeName(QFileInfo(chosen).absolutePath()).toStdString();
    return QFile::encodeName(chosen).toStdString();
}
