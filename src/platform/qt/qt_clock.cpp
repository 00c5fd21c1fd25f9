/*
 * Waits by suspending the calling thread; zero milliseconds only yields it.
 */
#include "platform/qt/qt_clock.h"

#include <QThread>

void QT_CLOCK::sleep(uint32_t ms) {
    if (ms == 0)
        QThread::yieldCurrentThread();
    else
        QThread::msleep(ms);
}
