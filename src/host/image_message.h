#pragma once

#include <string>
#include <vector>

// The message shown once in the window when a ROM or font image is missing or has the wrong
// size: the machine's own lines (one per image), where the images were looked for, and what to
// do: put one's own images into the first folder, or get the open firmware back (built again
// beside the program, or installed again). Empty when there is nothing to say.
std::string image_message(const std::vector<std::string>& warnings,
                          const std::vector<std::string>& folders, bool installed);
