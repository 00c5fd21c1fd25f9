# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages, configure and build first.
# `make web` builds the page into build-web/, `make run-web` serves it on 127.0.0.1.

BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8007
JOBS       ?= $(shell nproc)
ZEX_DIR    ?= $(abspath ../shared/testdata/zex)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
# A test that hangs fails after this many seconds (those with a limit of their own keep it).
TEST_TIMEOUT ?= 600
# A failed test runs again, up to this many times in all: two of the page's browser cases
# (web_page.tape_rec_and_play, web_page.sound_rests_while_silent) now and then fail under a
# loaded parallel run. A test that fails every time still fails the run.
TEST_RUNS ?= 3

# Debian's emscripten optimizer finds its JavaScript parser only through NODE_PATH.
EM_ENV     := NODE_PATH=/usr/share/nodejs

.PHONY: all deps deps-web deps-all configure build build-asan run test test-release test-asan web run-web bench-web \
        bench-desktop \
        install package clean format

all: build

# Each command installs what it needs: the native set for a build, everything for the tests.
deps:
	@bash scripts/install-deps.sh build

deps-web:
	@bash scripts/install-deps.sh web

deps-all:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DX07_ZEX_DIR=$(ZEX_DIR) \
	      -DX07_WEB_SITE=$(abspath $(WEB_BUILD)) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The page: the open firmware comes from the native build, the rest from emscripten.
web: deps-web configure
	cmake --build $(BUILD) -j $(JOBS) --target open_firmware
	$(EM_ENV) emcmake cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=Release \
	      -DX07_WEB_FIRMWARE_DIR=$(abspath $(BUILD))/firmware -DX07_WEB_SITE=$(abspath $(WEB_BUILD))
	$(EM_ENV) cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

run-web: web
	@echo "The X-07 page is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	cd $(WEB_BUILD) && exec python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# Figures, not a test: CPU use of the page in headless Chromium and its download size.
bench-web: web
	node tests/web/web_bench.js $(WEB_BUILD)

# Figures, not a test: CPU use of the desktop program at rest, beside the machine's own.
bench-desktop: build
	bash tools/bench/desktop_idle.sh $(BUILD)/bin

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DX07_SANITIZE=ON -DX07_ZEX_DIR=$(ZEX_DIR) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/bin

test: test-release test-asan

# The page and its browser tests come along when emscripten is there.
test-release: deps-all build
	@if command -v emcmake >/dev/null 2>&1; then $(MAKE) --no-print-directory web; fi
	cd $(BUILD) && ctest --output-on-failure --timeout $(TEST_TIMEOUT) --repeat until-pass:$(TEST_RUNS) -j $(JOBS)

# The sanitizer build skips only the long processor-exerciser runs.
test-asan: deps-all build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure --timeout $(TEST_TIMEOUT) --repeat until-pass:$(TEST_RUNS) -j $(JOBS) -LE long

# The desktop program into $(PREFIX)/bin and the open firmware into $(PREFIX)/share/x07
# (DESTDIR is honoured for staged installs).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the programs, the open firmware, the manual pages and the desktop
# files: build/package/x07_VERSION_ARCH.deb.
package: deps-all build
	cd $(BUILD) && cpack -G DEB

format:
	find src tools tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
