# Thin wrapper over CMake: `make` builds build/tarquel, `make run` starts it,
# `make check` runs every test, then again under ASan and UBSan.
JOBS ?= $(shell nproc)
BUILD := build
SAN_BUILD := build/sanitize

# `make install` puts the program, its manual page and the companions that
# stand in for the edit command's script and the graphing program under
# PREFIX; DESTDIR stages the whole tree elsewhere (for packaging).
PREFIX ?= /usr/local
BINDIR = $(PREFIX)/bin
MAN1DIR = $(PREFIX)/share/man/man1
COMPANIONDIR = $(PREFIX)/libexec/tarquel
COMPANIONS = amedit.bat comspec graph.exe
TARQUEL_BIN ?= $(BUILD)/tarquel

.PHONY: all run check test sanitize deps clean install install-built uninstall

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
