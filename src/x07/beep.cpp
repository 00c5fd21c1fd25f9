#include "x07/beep.h"

void BEEP::initialize_sound(int32_t, int32_t, int32_t) {}
