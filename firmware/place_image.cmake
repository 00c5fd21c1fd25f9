# cmake -P place_image.cmake IMAGE TARGET
# Copies the open firmware IMAGE to TARGET unless TARGET is an image of the user's own.
# A record of the last copy placed (TARGET's name with ".open" beside IMAGE) tells our
# own earlier copy, which is replaced, from anything else, which is never touched.
set(image ${CMAKE_ARGV3})
set(target ${CMAKE_ARGV4})
get_filename_component(name ${target} NAME)
get_filename_component(image_dir ${image} DIRECTORY)
set(record ${image_dir}/${name}.open)

set(ours FALSE)
if(NOT EXISTS ${target})
    set(ours TRUE)
elseif(EXISTS ${record})
    file(SHA256 ${target} target_hash)
    file(SHA256 ${record} record_hash)
    if(target_hash STREQUAL record_hash)
        set(ours TRUE)
    endif()
endif()

if(ours)
    file(SHA256 ${image} image_hash)
    if(NOT EXISTS ${target} OR NOT image_hash STREQUAL target_hash)
        get_filename_component(target_dir ${target} DIRECTORY)
        file(MAKE_DIRECTORY ${target_dir})
        file(COPY_FILE ${image} ${target})
        file(COPY_FILE ${image} ${record})
        message(STATUS "Open firmware placed: ${target}")
    endif()
else()
    message(STATUS "${target} is not the open firmware; left as it is")
endif()
