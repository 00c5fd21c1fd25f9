#pragma once

#include <QObject>
#include <functional>

// SIGTERM and SIGINT (a logout, kill, Ctrl+C in the terminal) end the program through its close
// sequence, so that the settings are saved and running captures finished.

// Blocks the two signals for every thread; call before any thread starts. Returns a descriptor
// that reads them, or -1.
int block_termination_signals();

// Calls `close` on the Qt event loop whenever one of the signals arrives.
void on_termination_signal(int descriptor, QObject* parent, std::function<void()> close);
