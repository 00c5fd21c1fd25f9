#pragma once

#include "options.h"
#include "outputs.h"
#include "result_file.h"
#include "script.h"
#include "stop_signals.h"

#include <string>

struct RECORDING;
#include <vector>

// How a run ended.
struct RUN_OUTCOME {
    int status = exit_done; // exit_done, exit_test_failed, exit_failed or exit_text_missing
    int signal = 0;         // the stop signal that ended it early, or 0
    std::string message;
    RUN_REPORT report; // for --result, once the machine has run
};

// Runs the machine: the script (typing, waiting for texts), or the recording played back when
// one is given, then the --frames count, writing the outputs to the files OUTPUTS gives for
// them. Captures and the tape are finished before it returns; putting the outputs in place is
// the caller's. A recording played to a machine that differs ends with exit_differs.
RUN_OUTCOME run_machine(const OPTIONS& options, const std::string& rom_dir,
                        const std::vector<PLAN_STEP>& plan, const RECORDING* recording,
                        const OUTPUTS& outputs, STOP_SIGNALS& signals);
