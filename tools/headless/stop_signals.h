#pragma once

// SIGINT, SIGTERM and SIGHUP, held back for the whole run so that the run sees them between
// frames, removes its temporaries and only then ends as the signal asks. SIGPIPE is ignored:
// a closed standard output is a failed write like any other.
class STOP_SIGNALS {
  public:
    STOP_SIGNALS();
    STOP_SIGNALS(const STOP_SIGNALS&) = delete;
    STOP_SIGNALS& operator=(const STOP_SIGNALS&) = delete;

    // The signal that arrived (taking it), or 0.
    int take();
    // Ends the process by the signal, with its default action (the status 128 + signal that a
    // shell reports).
    [[noreturn]] static void end_by(int signal);
};
