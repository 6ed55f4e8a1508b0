# The two commands of the README: `make run` and `make test`.
BUILD := build
ARGS ?= examples/firmware-1.0.bin examples/firmware-1.1.bin
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure run test bench clean

all: configure
	cmake --build $(BUILD) --target zrv -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: all
	./$(BUILD)/zrv $(ARGS)

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) --target zrv zrv_bench zrv_headless -j $(JOBS)

clean:
	rm -rf $(BUILD)
