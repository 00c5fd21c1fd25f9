# Platform-free host logic: HOST, pacing, screen, sound output and capture, paste, video capture.
find_package(PNG REQUIRED)
add_library(x07host STATIC
    ${CMAKE_CURRENT_LIST_DIR}/avi_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capture_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/local_time.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_loop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paste.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_bitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wav_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_mode.cpp
)
target_link_libraries(x07host PUBLIC x07core PRIVATE PNG::PNG)
