#include "platform/qt/screen_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {
constexpr int display_width = 120;
constexpr int display_height = 32;
} // namespace

SCREEN_VIEW::SCREEN_VIEW(QWidget* parent)
    : QWidget(parent), image_(display_width, display_height, QImage::Format_RGB555) {
    image_.fill(Qt::white);
    std::fill(std::begin(bitmap_), std::end(bitmap_), uint16_t(0x7FFF));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void SCREEN_VIEW::show_bitmap(const uint16_t* bitmap, int scale, int x, int y) {
    // The same picture at the same place: what is on the screen stays (the window system asks
    // for a paint of its own when it needs one).
    if (scale == scale_ && x == x_ && y == y_ && std::memcmp(bitmap, bitmap_, sizeof bitmap_) == 0)
        return;
    // The bitmap's first row is the bottom line of the display.
    for (int row = 0; row < display_height; ++row)
        std::memcpy(image_.scanLine(display_height - 1 - row), bitmap + row * display_width,
                    display_width * sizeof(uint16_t));
    std::memcpy(bitmap_, bitmap, sizeof bitmap_);
    scale_ = scale;
    x_ = x;
    y_ = y;
    if (look_ == SCREEN_LOOK::lcd) render();
    repaint();
}

void SCREEN_VIEW::set_look(SCREEN_LOOK look) {
    look_ = look;
    if (look_ == SCREEN_LOOK::lcd) render();
    update();
}

void SCREEN_VIEW::render() {
    if (rendered_.width() != display_width * scale_ ||
        rendered_.height() != display_height * scale_)
        rendered_ =
            QImage(display_width * scale_, display_height * scale_, QImage::Format_RGBA8888);
    render_screen(bitmap_, scale_, look_, rendered_.bits());
}

bool SCREEN_VIEW::event(QEvent* e) {
    // Every key is the machine's: no shortcut, and no menu bar navigation on Alt (its
    // graph key) or F10, takes it first.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && key_event) {
        key_event(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QWidget::event(e);
}

void SCREEN_VIEW::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect target(x_, y_, display_width * scale_, display_height * scale_);
    const QRegion around = QRegion(rect()) - QRegion(target);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::black);
    if (look_ == SCREEN_LOOK::lcd)
        painter.drawImage(target.topLeft(), rendered_);
    else
        painter.drawImage(target, image_);
}

void SCREEN_VIEW::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (resized) resized(width(), height());
}

void SCREEN_VIEW::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    if (focus_lost) focus_lost();
}
