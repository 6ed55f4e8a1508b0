# The two commands of the README, `make run` and `make test`, and `make bench`.
# Each target first installs the Debian packages it needs that are missing (tools/install-deps
# holds the lists), then configures $(BUILD) when that is due (tools/configure-build). `make`
# and `make run` configure without the tests, so they need no test or benchmark libraries;
# `make test` turns the tests on in the same folder.
BUILD := build
ARGS ?= examples/firmware-1.0.bin examples/firmware-1.1.bin
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# $(call prepare,PACKAGE SETS,BUILD FEATURES): install what is missing, then configure.
prepare = tools/install-deps $(1) && tools/configure-build $(BUILD) $(2)

.PHONY: all configure run test bench clean

all: configure
	cmake --build $(BUILD) --target zrv -j $(JOBS)

configure:
	@$(call prepare,build)

run: all
	$(BUILD)/zrv $(ARGS)

test:
	@$(call prepare,build tests bench,tests)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	@$(call prepare,build bench,bench)
	cmake --build $(BUILD) --target zrv zrv_bench zrv_headless -j $(JOBS)

clean:
	rm -rf $(BUILD)
