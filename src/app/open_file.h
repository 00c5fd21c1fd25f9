#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The one rule for a file the user drops on the machine or opens with it: a ROM image by its
// name (BASIC.ROM, FONT.ROM, TV.ROM, APP.ROM, in any case, also with the number a browser or a
// file manager adds to a second copy: "FONT (1).ROM", "BASIC-2.rom"), a save state by its
// extension (.state, in any case), a text to type as a paste by its extension (.txt, .bas), a
// tape by a tape's extension (.cas, .k7, .tap) or none; any other file is unknown, and used only
// if the user says it is the ROM image its size fits.
enum class FILE_KIND { rom_image, state, text, tape, unknown };

// The kind of the file at a path (only its name counts).
FILE_KIND file_kind(const std::string& path);

// The machine's image names, as the machine looks for them.
const std::vector<std::string>& rom_image_names();

// The image a ROM image's file stands for ("/x/font (1).rom" -> "FONT.ROM"); for any other file
// its name, upper-cased.
std::string image_name_of(const std::string& path);

// The image that an unknown file ending in .rom or .bin may be, by its size (BASIC.ROM 20480
// bytes, FONT.ROM 2048, TV.ROM 4096, APP.ROM 8192); empty when it fits none. A guess: the user
// is asked before it is used.
std::string image_by_size(const std::string& path, std::size_t size);

// The file's name without its folders, as the user named it.
std::string file_name_of(const std::string& path);
