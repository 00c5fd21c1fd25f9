add_executable(memory_beep_tests memory_test.cpp beep_test.cpp)
target_include_directories(memory_beep_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(memory_beep_tests PRIVATE x07core GTest::gtest_main)
gtest_discover_tests(memory_beep_tests)
