add_executable(io_tests
    ${CMAKE_CURRENT_LIST_DIR}/io_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/io_ports_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sub_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/display_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tape_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/io_machine_test.cpp)
target_link_libraries(io_tests PRIVATE x07core GTest::gtest_main)
gtest_discover_tests(io_tests)
