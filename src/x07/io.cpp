#include "x07/io.h"
