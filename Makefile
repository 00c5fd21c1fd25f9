# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages, configure and build first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ZEX_DIR    ?= $(abspath ../shared/testdata/zex)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local

.PHONY: all deps build build-asan run test test-release test-asan install clean format

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DX07_ZEX_DIR=$(ZEX_DIR) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DX07_SANITIZE=ON -DX07_ZEX_DIR=$(ZEX_DIR) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/bin

test: test-release test-asan

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizer build skips only the long processor-exerciser runs.
test-asan: build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE long

# The desktop program into $(PREFIX)/bin and the open firmware into $(PREFIX)/share/x07
# (DESTDIR is honoured for staged installs).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	find src tools tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
