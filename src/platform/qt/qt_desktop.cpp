/*
 * Each file dialog is built on the stack, set up and run with exec(), which holds the caller in a
 * nested event loop until the user answers. File names leave in the platform's file-name encoding
 * and clipboard text as UTF-8, while message texts come in as local 8-bit text. Errors are shown
 * in one of two ways, depending on closing_, which stays set once set_closing() has been called.
 */
#include "platform/qt/qt_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QMimeData>

std::optional<std::string> QT_DESKTOP::clipboard_text() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Nothing is returned when the clipboard holds no text, such as only an image, so the caller
    // can tell that from an empty text.
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toUtf8().toStdString();
}

std::optional<std::string> QT_DESKTOP::choose_tape_path(bool for_recording) {
    QFileDialog dialog(window_, "Data Recorder Tape");
    if (!tape_folder.empty()) dialog.setDirectory(QFile::decodeName(tape_folder.c_str()));
    // Each filter is shown by the text before its last parenthesis and lists the names of its
    // pattern: "*.*" would leave out names without a dot here, so "All Files" lists "*".
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({"Cassette Files (*.cas) (*.cas)", "All Files (*.*) (*)"});
    // Rec replaces the file it is given: the save dialog asks first.
    dialog.setFileMode(for_recording ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(for_recording ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A recording named without an extension gets ".cas", so that the dialogs list it.
    if (for_recording) dialog.setDefaultSuffix("cas");
    // Cancelling gives an empty optional, and first() below needs a list with at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

std::optional<std::string> QT_DESKTOP::choose_screenshot_path(const std::string& folder,
                                                              const std::string& name) {
    QFileDialog dialog(window_, "Save Screenshot");
    dialog.setNameFilters({"PNG Images (*.png)"});
    dialog.setDefaultSuffix("png");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(QFile::decodeName(folder.c_str()));
    // A name without a path is taken relative to the dialog's directory, so the folder is set
    // first.
    dialog.selectFile(QFile::decodeName(name.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void QT_DESKTOP::show_about(const std::string& text) {
    QMessageBox box(QMessageBox::Information, "About CANON X-07",
                    QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok, window_);
    box.exec();
}

bool QT_DESKTOP::confirm_video_options() {
    QDialog dialog(window_);
    dialog.setWindowTitle("Video Compression");
    // The dialog owns the layout and the widgets, so they go with it when the function returns.
    auto* layout = new QFormLayout(&dialog);
    auto* compressor = new QComboBox(&dialog);
    compressor->addItem("Full Frames (Uncompressed)");
    layout->addRow("Compressor:", compressor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The button box only emits signals; without these connections OK and Cancel would not end
    // exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // Escape and the window's close button also reject the dialog, so they count as Cancel.
    return dialog.exec() == QDialog::Accepted;
}

void QT_DESKTOP::report_error(const std::string& message) {
    const QString text = QString::fromLocal8Bit(message.c_str());
    if (closing_) {
        // This call blocks until the user dismisses the box, and it has no parent, so it does not
        // depend on the main window.
        QMessageBox::warning(nullptr, "CANON X-07", text);
        return;
    }
    // show() returns at once, so the box must outlive this call: it lives on the heap and deletes
    // itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, "CANON X-07", text, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
