# Thin wrapper over CMake: `make` builds build/tarquel, `make run` starts it,
# `make check` runs every test, then again under ASan and UBSan.
JOBS ?= $(shell nproc)
BUILD := build
SAN_BUILD := build/sanitize
FUZZ_BUILD := build/fuzz
BENCH_BUILD := build/bench
# Extra Google Benchmark options, such as --benchmark_filter=taylor.
BENCH_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGET ?= session
# Extra libFuzzer options, such as -jobs=2 or -runs=N.
FUZZ_FLAGS ?=

# `make install` puts the program, its manual page and the companions that
# stand in for the edit command's script and the graphing program under
# PREFIX; DESTDIR stages the whole tree elsewhere (for packaging).
PREFIX ?= /usr/local
BINDIR = $(PREFIX)/bin
MAN1DIR = $(PREFIX)/share/man/man1
COMPANIONDIR = $(PREFIX)/libexec/tarquel
COMPANIONS = amedit.bat comspec graph.exe
TARQUEL_BIN ?= $(BUILD)/tarquel

.PHONY: all run check test sanitize deps clean install install-built uninstall fuzz bench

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

# Builds the fuzz targets with clang and runs one (session or read) for
# FUZZ_SECONDS; the corpus grows in build/fuzz/corpus, findings land in
# build/fuzz/. Not part of check.
fuzz:
	@./scripts/ensure-deps --fuzz
	@cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@python3 fuzz/seed_corpus.py $(FUZZ_TARGET) tests/transcripts $(FUZZ_BUILD)/seeds/$(FUZZ_TARGET)
	@mkdir -p $(FUZZ_BUILD)/corpus/$(FUZZ_TARGET)
	@# Absolute paths: the target works in a temporary folder of its own.
	@$(CURDIR)/$(FUZZ_BUILD)/$(FUZZ_TARGET)_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=2 \
	    -dict=$(CURDIR)/fuzz/tarquel.dict -artifact_prefix=$(CURDIR)/$(FUZZ_BUILD)/ $(FUZZ_FLAGS) \
	    $(CURDIR)/$(FUZZ_BUILD)/corpus/$(FUZZ_TARGET) $(CURDIR)/$(FUZZ_BUILD)/seeds/$(FUZZ_TARGET)

# The line benchmarks, built in Release; bench/peers.sh times whole runs
# against other tools. Not part of check.
bench:
	@./scripts/ensure-deps --bench
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARQUEL_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target line_bench tarquel
	@$(BENCH_BUILD)/line_bench $(BENCH_FLAGS)

deps:
	@./scripts/ensure-deps

clean:
	rm -rf $(BUILD)

install: all
	@$(MAKE) --no-print-directory install-built

# Copies what is already built (TARQUEL_BIN) without building.
install-built:
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MAN1DIR) $(DESTDIR)$(COMPANIONDIR)
	install -m 0755 $(TARQUEL_BIN) $(DESTDIR)$(BINDIR)/tarquel
	install -m 0644 doc/tarquel.1 $(DESTDIR)$(MAN1DIR)/tarquel.1
	install -m 0755 $(addprefix companions/,$(COMPANIONS)) $(DESTDIR)$(COMPANIONDIR)

# Removes exactly what install put there, and the companions' own folder
# once it is empty.
uninstall:
	rm -f $(DESTDIR)$(BINDIR)/tarquel $(DESTDIR)$(MAN1DIR)/tarquel.1 \
	    $(addprefix $(DESTDIR)$(COMPANIONDIR)/,$(COMPANIONS))
	rmdir $(DESTDIR)$(COMPANIONDIR) 2>/dev/null || true
