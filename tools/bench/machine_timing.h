#pragma once

class MACHINE;

// Host CPU seconds used by this process so far.
double cpu_seconds();

// Host CPU seconds that one emulated second of the machine costs, frame by frame as the host
// runs it (the frame, the screen, a sound block every 100 ms), measured over frames after
// warm_up frames.
double cpu_per_emulated_second(MACHINE& machine, int warm_up, int frames);
