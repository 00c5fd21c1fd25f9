#include "x07/memory.h"
