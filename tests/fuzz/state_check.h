#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FUZZ_HOST;
class MACHINE;

// A machine as the host sets it up, for the state targets: the images of the fuzz host (their
// fill), sound at 8000 Hz in blocks of 400 samples.
std::unique_ptr<MACHINE> state_machine(FUZZ_HOST& host);

// Gives a state to a running machine and checks what every state must satisfy: the check and
// the load agree; a refused state leaves the machine's saved bytes as they were; an accepted one
// saves a state that loads into a fresh machine and saves the same bytes again, and runs a frame
// after which it saves a state that loads.
void check_state_load(FUZZ_HOST& host, MACHINE& machine, const uint8_t* bytes, std::size_t size);
