# make test:  install what is missing, check the formatting, build, run every
#             test, then again
#             under AddressSanitizer and UndefinedBehaviorSanitizer, the
#             thread tests under ThreadSanitizer (make test-tsan), then
#             each fuzz target for a bounded time, then every test against
#             the shared library (make test-shared).
# make run:   install what is missing, build, start the demo window.
# make fuzz:  fuzz for as long as asked (FUZZ_SECONDS).
# make bench: the benchmark against the peers.
# make test-windows: cross-build the store, the tool and their tests for
#             Windows (MinGW-w64) and run the tests under Wine.
# make package: the Debian packages (build-package/packages/*.deb), checked
#             by lintian.
# make format: format every C++ source as .clang-format asks.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

# Libraries go into Debian's multiarch folder (lib/x86_64-linux-gnu), where
# the packages must have them and where pkg-config and CMake look.
MULTIARCH  := $(shell dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
LIBDIR_ARG := $(if $(MULTIARCH),-DCMAKE_INSTALL_LIBDIR=lib/$(MULTIARCH))

.PHONY: deps build test test-main test-asan run clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LIBDIR_ARG)
	cmake --build $(BUILD) -j $(JOBS)

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDIZEVAR_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The same tests against the library built shared (libdizevar.so.1, only the
# public API exported); the tests of internal functions link a static copy.
SHARED_BUILD ?= build-shared

.PHONY: test-shared

test-shared: deps
	cmake -S . -B $(SHARED_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON $(LIBDIR_ARG)
	cmake --build $(SHARED_BUILD) -j $(JOBS)
	ctest --test-dir $(SHARED_BUILD) --output-on-failure -j $(JOBS)

# The store's const queries from several threads, under ThreadSanitizer: only
# the store and that test are built.
TSAN_BUILD ?= build-tsan

.PHONY: test-tsan

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIZEVAR_SANITIZE_THREAD=ON \
	  -DDIZEVAR_BUILD_APP=OFF -DDIZEVAR_BUILD_CLI=OFF -DDIZEVAR_BUILD_BENCH=OFF -DDIZEVAR_BUILD_FUZZ=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target store_threads_tests
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R '^StoreThreads\.'

test: format-check test-main test-asan test-tsan test-fuzz test-shared test-windows

# Fuzzing: the libFuzzer targets of fuzz/, built with clang in a folder of
# their own. make test runs each for FUZZ_TEST_SECONDS from its seeds;
# make fuzz runs each for FUZZ_SECONDS (e.g. make fuzz FUZZ_SECONDS=600).
FUZZ_BUILD        ?= build-fuzz
FUZZ_TEST_SECONDS ?= 30
FUZZ_SECONDS      ?= 600

.PHONY: fuzz-build test-fuzz fuzz

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DDIZEVAR_BUILD_FUZZ=ON -DDIZEVAR_BUILD_TESTS=OFF -DDIZEVAR_BUILD_APP=OFF -DDIZEVAR_BUILD_CLI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: fuzz-build
	fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)

fuzz: fuzz-build
	fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Windows: the store, the tool and their tests cross-built with MinGW-w64
# into $(WIN_BUILD) and run under Wine, in a prefix inside that folder
# (made once, on first use, by cmake/wine-run.sh). The demo window is not
# built: Debian has no Qt for MinGW.
WIN_BUILD     ?= build-windows
WIN_TOOLCHAIN ?= cmake/mingw-w64-x86_64.cmake

.PHONY: test-windows

test-windows: deps
	cmake/wine-run.sh $(WIN_BUILD)/wineprefix
	cmake -S . -B $(WIN_BUILD) -G Ninja --toolchain $(WIN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDIZEVAR_BUILD_APP=OFF -DDIZEVAR_BUILD_BENCH=OFF -DDIZEVAR_BUILD_FUZZ=OFF
	cmake --build $(WIN_BUILD) -j $(JOBS)
	ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS)

# The demo window needs a display: without one, say so before building.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the demo window needs one" >&2; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory build
	$(BUILD)/app/DIZEvarDemo

# Benchmark: the store against the floor, SimpleIni and inih on generated
# files (in $(BENCH_BUILD)/corpus, not committed). Not part of make test.
BENCH_BUILD ?= build-bench
BENCH_REPS  ?= 5

.PHONY: bench

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIZEVAR_BUILD_BENCH=ON \
	  -DDIZEVAR_BUILD_APP=OFF -DDIZEVAR_BUILD_CLI=ON -DDIZEVAR_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target dizevar_bench
	$(BENCH_BUILD)/bench/dizevar_bench --reps $(BENCH_REPS) --corpus $(BENCH_BUILD)/corpus

# Debian packages: a release build of its own with Debian's hardening flags,
# without the tests; cpack writes the packages into $(PACKAGE_BUILD)/packages.
PACKAGE_BUILD ?= build-package
DEB_FLAGS      = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

.PHONY: package

package: deps
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(LIBDIR_ARG) \
	  -DDIZEVAR_BUILD_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/packages/*.deb
	cd $(PACKAGE_BUILD) && cpack -G DEB
	lintian --fail-on error $(PACKAGE_BUILD)/packages/*.deb
	@ls -l $(PACKAGE_BUILD)/packages/*.deb

# Formatting: .clang-format (app/ and tests/app/ have their own, in Qt's
# layout). make test fails on a file that is not formatted and names it.
.PHONY: format format-check

format: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i --style=file

format-check: deps
	scripts/check-format.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(SHARED_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) $(WIN_BUILD)
