# The menu bar, its rules, the recent-tape list and the command table of the desktop program.
set(X07_MENU_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/menu_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menu_dispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menu_recent.cpp)
if(TARGET x07host)
    target_sources(x07host PRIVATE ${X07_MENU_SOURCES})
else()
    add_library(x07host STATIC ${X07_MENU_SOURCES})
    target_link_libraries(x07host PUBLIC x07core)
endif()
