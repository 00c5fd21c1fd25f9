#pragma once

#include <string>
#include <vector>

// The one rule for a file the user drops on the machine or opens with it: a ROM image by its
// name (BASIC.ROM, FONT.ROM, TV.ROM, APP.ROM, in any case), a save state by its extension
// (.state, in any case), and any other file a tape to play.
enum class FILE_KIND { rom_image, state, tape };

// The kind of the file at a path (only its name counts).
FILE_KIND file_kind(const std::string& path);

// The machine's image names, as the machine looks for them.
const std::vector<std::string>& rom_image_names();

// The file name of a path, upper-cased ("basic.rom" -> "BASIC.ROM").
std::string image_name_of(const std::string& path);
