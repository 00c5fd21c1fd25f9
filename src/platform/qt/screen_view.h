#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "host/screen/screen_look.h"

// The client area of the main window: the machine's 120 x 32 display magnified by an integer
// scale without smoothing, in the plain or the LCD look, black around it.
class SCREEN_VIEW : public QWidget {
  public:
    explicit SCREEN_VIEW(QWidget* parent = nullptr);

    // Takes a copy of the bitmap (16-bit 5-5-5 pixels, rows bottom-up) and repaints at once
    // when the picture or its place changed.
    void show_bitmap(const uint16_t* bitmap, int scale, int x, int y);
    const QImage& image() const { return image_; }
    // Repaints in the look from now on.
    void set_look(SCREEN_LOOK look);
    SCREEN_LOOK look() const { return look_; }

    // Called with every key event that reaches the view (Tab included); no shortcut or menu bar
    // navigation takes a key first.
    std::function<void(QKeyEvent*)> key_event;
    // Called when the view loses the keyboard focus.
    std::function<void()> focus_lost;
    // Called when the size changes.
    std::function<void(int width, int height)> resized;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void render();

    QImage image_;
    // The LCD look is drawn at the scale by the renderer; the plain look is magnified by Qt.
    SCREEN_LOOK look_ = SCREEN_LOOK::plain;
    uint16_t bitmap_[120 * 32] = {};
    QImage rendered_;
    int scale_ = 2;
    int x_ = 0;
    int y_ = 0;
};
