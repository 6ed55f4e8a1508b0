# The tests of a Windows build: the console host's decoding and its Win32 file calls
# (tests/win_*_test.cpp), and every headless test that needs no POSIX system
# (cmake/posix_only_tests.cmake names those that do). Cross-compiled, ctest runs them under the
# toolchain's emulator (wine), and lists each program's tests when ctest starts rather than at
# build time, so that a build needs no wine prefix; `make windows-test` prepares one first.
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
include(cmake/posix_only_tests.cmake)

# The tests' shared helpers, but those that start processes, with the Windows form of the one
# that reads and sets file times (tests/support/win_*.cpp).
file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
list(REMOVE_ITEM TEST_SUPPORT_SOURCES ${POSIX_ONLY_TEST_SUPPORT_SOURCES})
add_library(zrv_test_support STATIC ${TEST_SUPPORT_SOURCES})
target_include_directories(zrv_test_support PUBLIC tests)
target_link_libraries(zrv_test_support PUBLIC zrv_core zrv_keyscript GTest::gtest)
target_compile_definitions(zrv_test_support PUBLIC ZRV_BINARY="$<TARGET_FILE:zrv>")

file(GLOB TEST_SOURCES CONFIGURE_DEPENDS tests/*_test.cpp)
list(FILTER TEST_SOURCES EXCLUDE REGEX "tests/(e2e_[^/]*|win_console_round_trip_test)\\.cpp$")
list(REMOVE_ITEM TEST_SOURCES ${POSIX_ONLY_TEST_SOURCES})
add_executable(zrv_win_tests ${TEST_SOURCES})
target_link_libraries(zrv_win_tests PRIVATE ${TEST_LINK} zrv_test_support GTest::gtest
  GTest::gtest_main)
target_compile_definitions(zrv_win_tests PRIVATE ZRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(zrv_win_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# The console host on a real console: labelled "console", run inside a terminal (tools/
# windows-test runs them under script(1)); without a console they skip.
add_executable(zrv_win_console_tests tests/win_console_round_trip_test.cpp)
target_link_libraries(zrv_win_console_tests PRIVATE zrv_console GTest::gtest GTest::gtest_main)
gtest_discover_tests(zrv_win_console_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS console)
