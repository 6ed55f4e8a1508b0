# Sanitizer and fuzzer instrumentation for every target of the build, chosen when a build folder
# is configured (make sanitize and make fuzz configure their own folders with these on).
#
# GEMELON_SANITIZE: all code is compiled and linked with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first finding ends the program (-fno-sanitize-recover=all), so a
# test that meets one fails.
# GEMELON_BUILD_FUZZERS (clang only): the same sanitizers plus libFuzzer's coverage
# instrumentation for all code; fuzz/fuzzers.cmake then adds the fuzz targets and their runs.
option(GEMELON_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GEMELON_BUILD_FUZZERS "Build the libFuzzer targets (needs clang; make fuzz)" OFF)

if(GEMELON_SANITIZE OR GEMELON_BUILD_FUZZERS)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(GEMELON_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GEMELON_BUILD_FUZZERS needs clang (libFuzzer); this folder uses "
                        "${CMAKE_CXX_COMPILER_ID}: configure it with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
