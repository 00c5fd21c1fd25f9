# cmake -DLISTINGS="a.rst;b.rst;..." -DOUT=labels -P listing_labels.cmake
# Writes the names of the linked BASIC as "name = 0xADDR" lines, from the listings the linker
# relocated: every C function and variable (without the '_' the compiler puts before it) and
# every label of the assembly files. A file's own (static) name that another file has too is
# written as "file.name". Numbered local labels and the compiler's string constants are left out.
cmake_minimum_required(VERSION 3.20)
set(label_line "^ +([0-9A-F]+) +[0-9]+ ([A-Za-z_][A-Za-z0-9_]*)(::?)")
set(names)
set(text "")
# First the names each file exports, then the others, so that an export keeps its plain name.
foreach(pass exported own)
    foreach(listing ${LISTINGS})
        get_filename_component(file ${listing} NAME_WE)
        file(STRINGS ${listing} lines REGEX "${label_line}( |;|$)")
        foreach(line ${lines})
            string(REGEX MATCH "${label_line}" _ "${line}")
            set(address ${CMAKE_MATCH_1})
            set(name ${CMAKE_MATCH_2})
            set(global FALSE)
            if(CMAKE_MATCH_3 STREQUAL "::")
                set(global TRUE)
            endif()
            if(name MATCHES "^___str_" OR (pass STREQUAL "exported" AND NOT global) OR
               (pass STREQUAL "own" AND global))
                continue()
            endif()
            string(REGEX REPLACE "^_" "" name ${name})
            if(name IN_LIST names)
                set(name ${file}.${name})
            endif()
            list(APPEND names ${name})
            string(REGEX REPLACE "^0+(....)$" "\\1" address ${address})
            string(APPEND text "${name} = 0x${address}\n")
        endforeach()
    endforeach()
endforeach()
file(WRITE ${OUT} "${text}")
