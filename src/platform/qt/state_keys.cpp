/*
 * Maps two page keys to menu commands; Shift is the only modifier examined, so Ctrl or Alt changes
 * nothing.
 */
#include "platform/qt/state_keys.h"

#include "host/menu/menu_commands.h"

int32_t state_key_command(const QKeyEvent& e) {
    const bool shift = e.modifiers() & Qt::ShiftModifier;
    switch (e.key()) {
    case Qt::Key_PageUp: return shift ? command::quick_save_2 : command::quick_save_1;
    case Qt::Key_PageDown: return shift ? command::quick_load_2 : command::quick_load_1;
    default: return 0;
    }
}
