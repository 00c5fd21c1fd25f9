#pragma once

#include "platform/qt/main_window.h"

#include <QMenuBar>
#include <algorithm>

// The view's width at Window x1: the mode's 240 pixels, or the whole width of the menu bar where
// the font makes that wider (the window shows all its menus).
inline int x1_width(MAIN_WINDOW& window) {
    return std::max(240, window.menuBar()->sizeHint().width());
}
