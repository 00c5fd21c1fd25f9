/*
 * Turns signals into reads on a descriptor watched by the Qt event loop, so `close` runs as
 * ordinary code, free of a signal handler's limits.
 */
#include "platform/qt/termination.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

int block_termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
    return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

void on_termination_signal(int descriptor, QObject* parent, std::function<void()> close) {
    if (descriptor < 0) return;
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [descriptor, close] {
        signalfd_siginfo info;
        // The descriptor does not block: the loop takes every pending signal and ends when a read
        // finds none.
        while (read(descriptor, &info, sizeof info) == sizeof info)
            close();
    });
}
