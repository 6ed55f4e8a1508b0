# The libFuzzer targets and their runs (included when GEMELON_BUILD_FUZZERS is on; make fuzz).
#
# Each target zrv_fuzz_NAME is built from fuzz/NAME_fuzzer.cpp and registered as the CTest test
# fuzz_NAME, which runs it through fuzz/run-fuzzer from the checked-in corpus fuzz/corpus/NAME
# with a fixed seed and the given number of runs; a crash or a failed check fails the test. The
# runs are sized so that all of them take about a minute on two cores. The target zrv_fuzzers
# builds them all.
enable_testing()

# The targets' own code (input reading, checks) takes no coverage instrumentation: its loops
# would cost most of the run time and only the program's code should steer the fuzzer.
add_library(zrv_fuzz_support STATIC fuzz/fuzz_support.cpp fuzz/fuzz_host.cpp fuzz/key_input.cpp
  fuzz/mouse_model.cpp fuzz/title_model.cpp)
target_link_libraries(zrv_fuzz_support PUBLIC zrv_core)
target_include_directories(zrv_fuzz_support PUBLIC fuzz)
target_compile_options(zrv_fuzz_support PUBLIC -fno-sanitize=fuzzer-no-link)

add_custom_target(zrv_fuzzers)

# gemelon_fuzzer(NAME RUNS MAX_LEN LIBRARY): MAX_LEN bounds the inputs the run makes up; LIBRARY
# is the program's library the target needs besides zrv_core ("" for none).
function(gemelon_fuzzer name runs max_len library)
  add_executable(zrv_fuzz_${name} fuzz/${name}_fuzzer.cpp)
  target_link_libraries(zrv_fuzz_${name} PRIVATE zrv_fuzz_support ${library})
  target_link_options(zrv_fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(zrv_fuzzers zrv_fuzz_${name})
  add_test(NAME fuzz_${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run-fuzzer $<TARGET_FILE:zrv_fuzz_${name}>
            ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz-runs/${name}
            ${runs} ${max_len})
endfunction()

if(TARGET zrv_terminal)
  gemelon_fuzzer(key_decoding 320000 256 zrv_terminal)
endif()
gemelon_fuzzer(paths 360000 512 "")
gemelon_fuzzer(search_fields 28000 256 "")
gemelon_fuzzer(line_editor 40000 256 "")
