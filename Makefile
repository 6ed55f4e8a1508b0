# The two commands of the README, `make run` and `make test`, and `make bench`, `make sanitize`,
# `make fuzz`, `make portable-check`, `make format-check`, `make windows` and
# `make windows-test`.
# Each target first installs the Debian packages it needs that are missing (tools/install-deps
# holds the lists), then configures its build folder when that is due (tools/configure-build).
# `make` and `make run` configure $(BUILD) without the tests, so they need no test or benchmark
# libraries; `make test` turns the tests on in the same folder. `make sanitize` builds everything
# with AddressSanitizer and UndefinedBehaviorSanitizer in $(SANITIZE_BUILD) and runs the whole
# test suite there, end-to-end tests included (they run the sanitized zrv); `make fuzz` builds
# the libFuzzer targets in $(FUZZ_BUILD) and runs each from its corpus (fuzz/fuzzers.cmake).
# `make portable-check` configures nothing: it runs the MinGW-w64 cross compiler's syntax pass
# over the sources that are not the POSIX platform's own (tools/portable-check), so that the
# core keeps compiling for Windows. `make format-check` configures nothing either: it checks that
# every source and header is laid out as .clang-format says (tools/format-check). `make windows`
# cross-compiles $(WINDOWS_BUILD)/zrv.exe with MinGW-w64 (cmake/mingw-w64-posix.cmake),
# statically; `make windows-test` builds the Windows tests there and runs them under wine in a
# wine prefix of their own (tools/windows-test).

# The sub-makes of CMake's builds say nothing of the folders they enter and leave.
MAKEFLAGS += --no-print-directory

BUILD := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
WINDOWS_BUILD := build-win
ARGS ?= examples/firmware-1.0.bin examples/firmware-1.1.bin
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Every sanitizer finding fails the program that met it, and with it the test: leaks included,
# with a stack trace.
ASAN_CHECKS := detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
ASAN_CHECKS := $(ASAN_CHECKS):check_initialization_order=1:strict_init_order=1
SANITIZER_ENV := ASAN_OPTIONS=$(ASAN_CHECKS) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# $(call prepare,PACKAGE SETS,BUILD FOLDER AND FEATURES): install what is missing, then configure.
prepare = tools/install-deps $(1) && tools/configure-build $(2)

.PHONY: all configure run test bench sanitize fuzz portable-check format-check windows \
	windows-test clean

all: configure
	cmake --build $(BUILD) --target zrv -j $(JOBS)

configure:
	@$(call prepare,build,$(BUILD))

run: all
	$(BUILD)/zrv $(ARGS)

test:
	@$(call prepare,build tests bench,$(BUILD) tests)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	@$(call prepare,build bench,$(BUILD) bench)
	cmake --build $(BUILD) --target zrv zrv_bench zrv_headless -j $(JOBS)

sanitize:
	@$(call prepare,build tests clang,$(SANITIZE_BUILD) tests sanitize)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

fuzz:
	@$(call prepare,build clang,$(FUZZ_BUILD) fuzz)
	cmake --build $(FUZZ_BUILD) --target zrv_fuzzers -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS)

portable-check:
	@tools/install-deps portable
	tools/portable-check $(JOBS)

format-check:
	@tools/install-deps clang
	tools/format-check

windows:
	@$(call prepare,build windows,$(WINDOWS_BUILD) windows)
	cmake --build $(WINDOWS_BUILD) --target zrv -j $(JOBS)

windows-test:
	@$(call prepare,build tests windows,$(WINDOWS_BUILD) tests windows)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	tools/windows-test $(WINDOWS_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
