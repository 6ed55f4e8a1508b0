# The tests that need a POSIX system, named once for both builds: they make their fixtures with
# POSIX calls (FIFOs, sockets, pipe2, pwrite, hard links, mkfifo, mounts, fcntl, stat's fields),
# send signals or start processes (the real binary among them), read ncurses' terminal (or the
# terminal host's colours) or iconv's tables, or check the POSIX rules of path names
# (drive_paths_test has the Windows rules). A POSIX build puts them into a test program of their
# own, zrv_posix_tests, whose tests carry the label "posix"; a Windows build leaves them out,
# with the helpers only they use. Every other test runs on both.
set(POSIX_ONLY_TEST_NAMES
  aligned_view bad_input byte_patch command_line compare_report cp437 difference_map edits_mode
  file_access file_window load_new_file name_text pane_file paths pipe_input pipe_progress
  process_start report_console report_mode report_stream report_target signal_guard sparse_search
  stamp_restore startup terminal_colours terminal_keys terminal_mouse)
set(POSIX_ONLY_TEST_SOURCES)
foreach(name IN LISTS POSIX_ONLY_TEST_NAMES)
  list(APPEND POSIX_ONLY_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/${name}_test.cpp)
endforeach()
# The helpers that start processes (the real binary, tmux) and read stat's times; a Windows
# build has its own of the last (tests/support/win_*.cpp).
set(POSIX_ONLY_TEST_SUPPORT_SOURCES
  ${CMAKE_SOURCE_DIR}/tests/support/file_times.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/process_state.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/run_binary.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/tmux_session.cpp)
