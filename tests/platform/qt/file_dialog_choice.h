#pragma once

// A test's answer to a file dialog: a name chosen as a user typing it would.
#include <QFileDialog>
#include <QString>
#include <QWidget>
#include <string>

// Puts the path into the dialog's file name box. QFileDialog::selectFile leaves that box as it
// is while it has the keyboard focus (so as not to overwrite what the user types), and the
// dialog gives it the focus once its window is active: on a loaded machine that can happen
// before the test's answer runs, and the name chosen would be lost. The focus is taken away
// first.
inline void choose_file(QFileDialog* dialog, const std::string& path) {
    if (QWidget* focus = dialog->focusWidget()) focus->clearFocus();
    dialog->selectFile(QString::fromStdString(path));
}
