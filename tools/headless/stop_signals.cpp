/*
 * Blocks the stop signals so that they stay pending until the run polls for them, and can later
 * end the process by the same signal.
 */
#include "stop_signals.h"

#include <csignal>
#include <cstdlib>
#include <ctime>

namespace {

sigset_t stop_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

STOP_SIGNALS::STOP_SIGNALS() {
    sigset_t set = stop_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int STOP_SIGNALS::take() {
    sigset_t set = stop_set();
    // A zero timeout makes this a poll: it returns at once when nothing is pending.
    timespec now{0, 0};
    int signal = sigtimedwait(&set, nullptr, &now);
    return signal > 0 ? signal : 0;
}

void STOP_SIGNALS::end_by(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // While blocked, the raised signal only becomes pending; unblocking delivers it and ends the
    // process. _Exit covers the case where it does not.
    std::raise(signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::_Exit(128 + signal);
}
