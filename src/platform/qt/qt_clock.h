#pragma once

#include <QElapsedTimer>

#include "host/platform.h"

// The wall clock of the frame pacing.
class QT_CLOCK : public PLATFORM_CLOCK {
  public:
    QT_CLOCK() { timer_.start(); }
    uint32_t milliseconds() override { return uint32_t(timer_.elapsed()); }
    void sleep(uint32_t ms) override;

  private:
    QElapsedTimer timer_;
};
