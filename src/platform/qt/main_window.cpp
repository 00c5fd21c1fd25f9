#include "platform/qt/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "host/menu/menu_commands.h"
#include "platform/qt/key_translation.h"

namespace {
// The smallest view: one dot per pixel.
constexpr int smallest_width = 120;
constexpr int smallest_height = 32;

// The first local file of a drag, in the file system's encoding.
std::optional<std::string> dragged_file(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
    return std::nullopt;
}

} // namespace

MAIN_WINDOW::MAIN_WINDOW()
    : view_(new SCREEN_VIEW), message_bar_(new QWidget), message_(new QLabel), status_(new QLabel),
      popups_(build_menu_bar()) {
    setWindowTitle("CANON X-07");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_, 1);
    column->addWidget(message_bar_);
    auto* bar = new QHBoxLayout(message_bar_);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* dismiss = new QPushButton("Dismiss");
    dismiss->setFocusPolicy(Qt::NoFocus);
    connect(dismiss, &QPushButton::clicked, this, [this] { dismiss_message(); });
    bar->addWidget(message_, 1);
    bar->addWidget(dismiss, 0, Qt::AlignTop);
    message_bar_->hide();
    setCentralWidget(body);
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(true);
    for (int position = 0; position < int(popups_.size()); ++position) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(popups_[position].title.c_str()));
        menus_.push_back(menu);
        show_popup(position);
        connect(menu, &QMenu::aboutToShow, this, [this, position] {
            if (mute) mute();
            update_popup(position);
        });
    }
    view_->key_event = [this](QKeyEvent* e) { key_event(e); };
    view_->focus_lost = [this] {
        if (KEYBOARD* keys = keyboard ? keyboard() : nullptr) keys->release_all();
        if (keys_lost) keys_lost();
    };
    view_->resized = [this](int w, int h) {
        if (view_resized) view_resized(w, h);
    };
    // The keyboard belongs to the machine: whenever another part of the window takes it (the
    // menu bar after a menu closed with Escape, or after a dialog), the screen takes it back
    // once no menu is open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != view_ && now->window() == this)
            QTimer::singleShot(0, this, [this] { return_focus(); });
    });
    view_->setFocus();
    set_client_size(240, 64);
}

void MAIN_WINDOW::return_focus() {
    if (destroyed_ || QApplication::activePopupWidget()) return;
    // The bar lets go of its highlighted title as it loses the focus. (setActiveAction(nullptr)
    // would leave it taking itself for open: the pointer passing over a title would open its
    // menu, and the click on it then shut it.)
    view_->setFocus();
}

void MAIN_WINDOW::update_popup(int position) {
    update_menu(popups_[position], position, menu_state ? menu_state() : MENU_STATE{});
    show_popup(position);
}

void MAIN_WINDOW::show_popup(int position) {
    QMenu* menu = menus_[position];
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    QActionGroup* group = nullptr;
    for (const MENU_ITEM& item : popups_[position].items) {
        if (item.id == 0) {
            menu->addSeparator();
            group = nullptr;
            continue;
        }
        // Labels are 8-bit: recent entries are paths in the file system's encoding.
        QString label = QFile::decodeName(QByteArray::fromStdString(item.label));
        QAction* action = menu->addAction(label.replace('&', "&&"));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        if (item.radio || item.toggle) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (item.radio) {
            if (!group) group = new QActionGroup(menu);
            group->addAction(action);
        } else {
            group = nullptr;
        }
        const int32_t id = item.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (command) command(id);
            // The command may have shown a dialog: the window and its screen get the keyboard
            // back (without a window manager nobody else would hand it back).
            const QWidget* active = QApplication::activeWindow();
            if (!destroyed_ && isVisible() && (!active || active == this)) {
                activateWindow();
                return_focus();
            }
        });
    }
}

void MAIN_WINDOW::key_event(QKeyEvent* e) {
    KEYBOARD* keys = keyboard ? keyboard() : nullptr;
    const bool down = e->type() == QEvent::KeyPress;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (down && enter && (e->modifiers() & Qt::AltModifier)) {
        // Alt+Enter: the full-screen toggle; neither this Enter press nor the Alt is the
        // machine's. Held down, it toggles once: the window system's repeats would flip the
        // mode back and forth.
        if (keys) keys->host_shortcut();
        if (command && !e->isAutoRepeat()) command(command::toggle_full_screen);
        return;
    }
    const Qt::KeyboardModifiers others = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Letters by their key (Qt's codes of the letter keys are their capitals).
    const bool letter = e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z;
    const SHORTCUT key = shortcut_of(letter ? uint8_t(e->key()) : named_key_code(e->key()),
                                     e->modifiers() & Qt::ShiftModifier, e->modifiers() & others,
                                     (e->modifiers() & others) == Qt::ControlModifier);
    if (key.action != SHORTCUT::none && shortcut && shortcut(key, down, e->isAutoRepeat())) return;
    if (!down && e->isAutoRepeat()) return;
    if (std::optional<KEY_EVENT> event = key_event_of(*e); event && keys) keys->key(*event);
}

void MAIN_WINDOW::set_title(const std::string& title) {
    setWindowTitle(QString::fromLatin1(title.c_str()));
}

void MAIN_WINDOW::paint(const uint16_t* bitmap, int scale, int x, int y) {
    view_->show_bitmap(bitmap, scale, x, y);
}

bool MAIN_WINDOW::set_full_screen(bool on) {
    if (on == full_screen_) return true;
    full_screen_ = on;
    if (!on) {
        showNormal();
        restore_position_ = true; // set_client_size puts the window back in its place
        return true;
    }
    windowed_position_ = pos();
    view_->setMinimumSize(0, 0);
    view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    // The window system resizes the window on its own time: wait a little for the real size,
    // so that the view is computed from it (later changes reach view_resized).
    const QRect whole = screen() ? screen()->geometry() : QRect();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 500 && geometry() != whole)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // Without a window manager nobody acts on the request: take the whole screen directly.
    if (geometry() != whole && whole.isValid()) {
        setGeometry(whole);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    return true;
}

void MAIN_WINDOW::set_client_size(int width, int height) {
    fit_view(width, height);
    if (restore_position_)
        move(windowed_position_);
    else
        centre();
    restore_position_ = false;
}

void MAIN_WINDOW::fit_view(int width, int height) {
    view_->setFixedSize(width, height);
    // The layout sees the fixed view at once, so that the window's size follows from it.
    centralWidget()->layout()->activate();
    layout()->activate();
    resize(sizeHint());
    view_->setMinimumSize(smallest_width, smallest_height);
    view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A window narrower than its menu bar would hide the last menus behind a chevron (at x1
    // with most fonts): it is made as wide as its menus, the display centred in the view.
    if (const int menus = menuBar()->sizeHint().width(); this->width() < menus)
        resize(menus, this->height());
}

void MAIN_WINDOW::set_status(const std::string& text) {
    const QString label = QString::fromLocal8Bit(text.c_str());
    if (status_->text() != label) status_->setText(label);
}

void MAIN_WINDOW::show_message(const std::string& text) {
    message_->setText(QString::fromLocal8Bit(text.c_str()));
    if (message_bar_->isHidden()) view_before_message_ = view_->size();
    message_bar_->show();
    if (!full_screen_) fit_view(view_before_message_.width(), view_before_message_.height());
}

void MAIN_WINDOW::dismiss_message() {
    if (message_bar_->isHidden()) return;
    message_bar_->hide();
    // The window may have widened for the message: the view gets its size back.
    if (!full_screen_) fit_view(view_before_message_.width(), view_before_message_.height());
    view_->setFocus();
}

std::string MAIN_WINDOW::message() const {
    return message_bar_->isHidden() ? std::string() : message_->text().toStdString();
}

void MAIN_WINDOW::centre() {
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (!screen) return;
    const QRect display = screen->geometry();
    const QSize outer = frameGeometry().size().expandedTo(size());
    const int x = std::max(0, (display.width() - outer.width()) / 2);
    const int y = std::max(0, (display.height() - outer.height()) / 2);
    move(display.x() + x, display.y() + y);
}

bool MAIN_WINDOW::handle_messages() {
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (messages_handled) messages_handled();
    return !destroyed_;
}

void MAIN_WINDOW::destroy() {
    destroyed_ = true;
    hide();
}

void MAIN_WINDOW::closeEvent(QCloseEvent* e) {
    // The close button: the program's close sequence decides; it ends with destroy().
    e->ignore();
    if (!destroyed_ && close_requested) close_requested();
}

void MAIN_WINDOW::dragEnterEvent(QDragEnterEvent* e) {
    if (dragged_file(e->mimeData())) e->acceptProposedAction();
}

void MAIN_WINDOW::dropEvent(QDropEvent* e) {
    const std::optional<std::string> path = dragged_file(e->mimeData());
    if (!path) return;
    e->acceptProposedAction();
    if (file_dropped) file_dropped(*path);
}

void MAIN_WINDOW::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (mute) mute();
}
