# A thin front for CMake and Ninja. Every target installs and builds what it needs.

JOBS ?= $(shell nproc)

.PHONY: all run test bench format clean packages

all: build/release/build.ninja  ## the optimised programs, in build/bin
	ninja -C build/release -j$(JOBS) zodoz-tool zodoz-ivid zodoz-server zodoz-window-floor

run: all  ## play the game
	build/bin/zodoz-ivid

# A test runs again once when it fails: the leak checker's scan of the threads can crash as a test's process ends on a
# loaded machine, which is no fault of the test. A test that fails twice fails. The leak checker does not follow the
# thread-local blocks of loaded libraries: with the renderer's libraries loaded it could read a block's bounds from a
# stale entry and crash as a test ended.
test: build/sanitized/build.ninja  ## every test, under AddressSanitizer and UndefinedBehaviorSanitizer
	ninja -C build/sanitized -j$(JOBS) tests
	ASAN_OPTIONS="intercept_tls_get_addr=0$${ASAN_OPTIONS:+:$$ASAN_OPTIONS}" \
	    ctest --test-dir build/sanitized -j$(JOBS) --output-on-failure --no-tests=error --repeat until-pass:2

bench: build/release/build.ninja  ## the benchmarks
	ninja -C build/release -j$(JOBS) zodoz-tool zodoz-bench
	build/bin/zodoz-bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

packages:
	@scripts/install-packages

build/release/build.ninja: | packages
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZODOZ_PROGRAM_DIR=$(CURDIR)/build/bin

build/sanitized/build.ninja: | packages
	cmake -S . -B build/sanitized -G Ninja -DCMAKE_BUILD_TYPE=Sanitized
