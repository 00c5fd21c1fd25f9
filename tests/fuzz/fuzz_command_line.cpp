// x07-headless's command line, read in-process: arbitrary arguments are taken or refused with a
// message, and the script of what is taken is planned or refused with a message. Files to type
// are the fuzz host's own.
//
// Input: the arguments, separated by NUL bytes; the last part is also the file --type-file reads.

#include "fuzz_host.h"

#include "options.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_HOST host;
    std::vector<std::string> arguments{"x07-headless"};
    std::string part;
    for (std::size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            arguments.push_back(part);
            part.clear();
        } else {
            part += char(data[i]);
        }
    }
    host.write_file("typed.txt", reinterpret_cast<const uint8_t*>(part.data()), part.size());
    arguments.push_back(part);
    // A file to type is never one outside the fuzz host's folder.
    for (std::size_t i = 1; i + 1 < arguments.size(); i++)
        if (arguments[i] == "--type-file") arguments[i + 1] = host.path("typed.txt");
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    OPTIONS options;
    std::string error;
    if (!parse_options(int(arguments.size()), argv.data(), options, error)) {
        fuzz_check(!error.empty(), "a refused command line comes with a message");
        return 0;
    }
    for (const SCRIPT_STEP& step : options.steps)
        fuzz_check(step.kind != SCRIPT_STEP::type_file || step.value == host.path("typed.txt"),
                   "only the fuzz host's file is typed");
    std::vector<PLAN_STEP> plan;
    if (!prepare_script(options.steps, plan, error))
        fuzz_check(!error.empty(), "a refused script comes with a message");
    return 0;
}
