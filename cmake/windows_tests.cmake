# The tests of a Windows build: the console host's decoding, the command tail, and (once the core
# builds here) the headless tests that need no POSIX system. Cross-compiled, ctest runs them under
# the toolchain's emulator (wine), and lists each program's tests when ctest starts rather than
# at build time, so that a build needs no wine prefix; `make windows-test` prepares one first.
#
# GoogleTest is built from its sources for the target: Debian's libgtest-dev installs them in
# /usr/src/googletest (GEMELON_GTEST_SOURCE elsewhere); without them, an installed GoogleTest
# for the target is looked for. Without pthreads, which a Windows build of it does not need.
enable_testing()
include(GoogleTest)
set(GEMELON_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(EXISTS ${GEMELON_GTEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GEMELON_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

# The Windows-only tests (win_*_test.cpp: the console's records and cells) and the neutral tests
# that need none of the core.
file(GLOB WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS tests/win_*_test.cpp)
list(FILTER WINDOWS_TEST_SOURCES EXCLUDE REGEX "tests/win_console_round_trip_test\\.cpp$")
add_executable(zrv_win_tests ${WINDOWS_TEST_SOURCES} tests/command_tail_test.cpp
  tests/drive_paths_test.cpp)
target_link_libraries(zrv_win_tests PRIVATE zrv_console GTest::gtest GTest::gtest_main)
gtest_discover_tests(zrv_win_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# The console host on a real console: labelled "console", run inside a terminal (tools/
# windows-test runs them under script(1)); without a console they skip.
add_executable(zrv_win_console_tests tests/win_console_round_trip_test.cpp)
target_link_libraries(zrv_win_console_tests PRIVATE zrv_console GTest::gtest GTest::gtest_main)
gtest_discover_tests(zrv_win_console_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS console)
