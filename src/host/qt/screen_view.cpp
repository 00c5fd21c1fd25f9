/*
 * Keeps a copy of the 120 x 32 display and paints it magnified, with black around it. show_bitmap
 * stores picture, scale and position, and paintEvent draws from those alone, so the window can be
 * redrawn at any time without a new bitmap. Keys, size changes and loss of focus go out through
 * callbacks, each skipped while unset.
 */
#include "host/qt/screen_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <cstring>

namespace {
constexpr int display_width = 120;
constexpr int display_height = 32;
} // namespace

SCREEN_VIEW::SCREEN_VIEW(QWidget* parent)
    : QWidget(parent), image_(display_width, display_height, QImage::Format_RGB555) {
    image_.fill(Qt::white);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background with this attribute, so paintEvent must cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void SCREEN_VIEW::show_bitmap(const uint16_t* bitmap, int scale, int x, int y) {
    // The bitmap's first row is the bottom line of the display.
    for (int row = 0; row < display_height; ++row)
        std::memcpy(image_.scanLine(display_height - 1 - row), bitmap + row * display_width,
                    display_width * sizeof(uint16_t));
    scale_ = scale;
    x_ = x;
    y_ = y;
    // repaint draws before it returns, whereas update would only queue the drawing.
    repaint();
}

bool SCREEN_VIEW::event(QEvent* e) {
    // Every key is the machine's: no shortcut, and no menu bar navigation on Alt (its
    // graph key) or F10, takes it first.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress next, which the
        // branch below hands on.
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
    // Only the border is filled: a 500 x 200 widget at scale 4 with offsets 10 and 36 has a 480 x
    // 128 target, leaving strips 10 wide and 36 high.
    const QRegion around = QRegion(rect()) - QRegion(target);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::black);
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
