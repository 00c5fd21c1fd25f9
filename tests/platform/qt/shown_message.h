#pragma once

// The text of the message box shown over the window, which is closed once its text is taken;
// empty when none is shown.
#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <string>

inline std::string shown_message() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            std::string text = box->text().toStdString();
            box->close();
            return text;
        }
    return {};
}
