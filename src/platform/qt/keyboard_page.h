#pragma once

#include <QDialog>

// Help > Keyboard: a window with the table of the machine's keys and the host keys that give
// them, and the emulator's own keys. It does not stop the machine.
class KEYBOARD_PAGE : public QDialog {
  public:
    explicit KEYBOARD_PAGE(QWidget* parent);

  protected:
    // Hands the keyboard back to the main window (without a window manager nobody would).
    void hideEvent(QHideEvent* e) override;
};
