#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/shortcuts.h"
#include "host/input/keyboard.h"
#include "host/menu/menu_bar.h"
#include "host/platform.h"
#include "platform/qt/screen_view.h"

// The main window "CANON X-07": the menu bar of the menu model, the screen view as its client
// area, a message bar under it (shown only when there is something to say), the status line,
// and the key routing. The window can be resized: the view takes the room there is. It knows
// nothing of the machine: what it needs comes through the hooks below, which the program sets
// once.
class MAIN_WINDOW : public QMainWindow, public PLATFORM_WINDOW {
  public:
    MAIN_WINDOW();

    // Hooks.
    std::function<void(int32_t id)> command; // a menu item or Alt+Enter (104)
    std::function<MENU_STATE()> menu_state;  // what the menu rules depend on
    std::function<void()> mute;              // a menu opens or the window moves
    std::function<void()> close_requested;   // the close button or the window manager
    std::function<void(int width, int height)> view_resized;
    std::function<void()> messages_handled; // after each round of handle_messages
    std::function<KEYBOARD*()> keyboard;    // where the key events go; null while none
    // A key that is a shortcut of the session; true when the machine is not to get it.
    std::function<bool(const SHORTCUT& key, bool down, bool repeat)> shortcut;
    std::function<void()> keys_lost; // the screen lost the keyboard (its keys are released)
    std::function<void(const std::string& path)> file_dropped;

    // PLATFORM_WINDOW.
    void set_title(const std::string& title) override;
    void paint(const uint16_t* bitmap, int scale, int x, int y) override;
    bool set_full_screen(bool on) override;
    void set_client_size(int width, int height) override;
    int client_width() override { return view_->width(); }
    int client_height() override { return view_->height(); }
    bool handle_messages() override;

    // The status line's text (set only when it changed).
    void set_status(const std::string& text);
    std::string status() const { return status_->text().toStdString(); }
    // Shows a message in the bar under the screen until the user dismisses it; the window grows
    // to hold it and shrinks back after.
    void show_message(const std::string& text);
    void dismiss_message();
    std::string message() const;

    // Brings a popup up to date (as when it is about to open) and shows it in its QMenu.
    void update_popup(int position);
    // Ends the window after the close sequence: handle_messages reports the quit from now on.
    void destroy();
    bool destroyed() const { return destroyed_; }

    SCREEN_VIEW* view() { return view_; }
    QMenu* popup_menu(int position) { return menus_.at(position); }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void show_popup(int position);
    void key_event(QKeyEvent* e);
    void return_focus();
    void centre();
    // Makes the window just large enough for a view of that size, leaving the view free to
    // grow and shrink with the window afterwards.
    void fit_view(int width, int height);

    SCREEN_VIEW* view_;
    QWidget* message_bar_;
    QLabel* message_;
    QLabel* status_;
    QSize view_before_message_;
    std::vector<MENU_POPUP> popups_;
    std::vector<QMenu*> menus_;
    bool full_screen_ = false;
    QPoint windowed_position_; // where the window returns to when full screen ends
    bool restore_position_ = false;
    bool destroyed_ = false;
};
