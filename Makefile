# Thin wrapper over CMake: `make` builds build/tarquel, `make run` starts it,
# `make check` runs every test, then again under ASan and UBSan.
JOBS ?= $(shell nproc)
BUILD := build
SAN_BUILD := build/sanitize

.PHONY: all run check test sanitize deps clean

all: deps $(BUILD)/Makefile
	@cmake --build $(BUILD) -j $(JOBS) --target tarquel

$(BUILD)/Makefile: CMakeLists.txt
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

run: all
	@$(BUILD)/tarquel

test: deps $(BUILD)/Makefile
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARQUEL_SANITIZE=ON \
	    -DTARQUEL_INTERNAL_CHECKS=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

check: test sanitize

deps:
	@./scripts/ensure-deps

clean:
	rm -rf $(BUILD)
