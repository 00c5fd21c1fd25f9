#include "cpu/z80.h"
