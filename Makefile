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
# make soak:  four editor processes and two readers on one file for
#             SOAK_SECONDS (make test runs the same for at most 50 s).
# make kill-test: KILL_ROUNDS edits killed at random moments while a
#             reader loads the file (make test runs 300).
# make package: the Debian packages (build-package/packages/*.deb), checked
#             by lintian.
# make format: format every C++ source as .clang-format asks.
# make docs:  the API reference of the public headers (Doxygen), in
#             build/docs/api/html; make test fails on a Doxygen warning.

# Each build is a preset of CMakePresets.json (its folder, build type and
# options); the targets here set up what a preset cannot say and call
# cmake --preset, cmake --build --preset and ctest --preset. The folder
# names below are the presets' own, for what is run or read there.
BUILD      := build
JOBS       ?= $(shell nproc)

# Libraries go into Debian's multiarch folder (lib/x86_64-linux-gnu), where
# the packages must have them and where pkg-config and CMake look.
MULTIARCH  := $(shell dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
LIBDIR_ARG := $(if $(MULTIARCH),-DCMAKE_INSTALL_LIBDIR=lib/$(MULTIARCH))

.PHONY: deps build test test-main test-asan run clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset main $(LIBDIR_ARG)
	cmake --build --preset main -j $(JOBS)

test-main: build
	ctest --preset main -j $(JOBS)

.PHONY: docs

docs: build
	cmake --build --preset main --target docs
	@echo "The API reference: $(BUILD)/docs/api/html/index.html"

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The same tests against the library built shared (libdizevar.so.1, only the
# public API exported); the tests of internal functions link a static copy.
.PHONY: test-shared

test-shared: deps
	cmake --preset shared $(LIBDIR_ARG)
	cmake --build --preset shared -j $(JOBS)
	ctest --preset shared -j $(JOBS)

# The store's const queries from several threads, under ThreadSanitizer: only
# the store and that test are built.
.PHONY: test-tsan

test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

test: format-check test-main test-asan test-tsan test-fuzz test-shared test-windows

# Fuzzing: the libFuzzer targets of fuzz/, built with clang in a folder of
# their own. make test runs each for FUZZ_TEST_SECONDS from its seeds;
# make fuzz runs each for FUZZ_SECONDS (e.g. make fuzz FUZZ_SECONDS=600).
FUZZ_BUILD        := build-fuzz
FUZZ_TEST_SECONDS ?= 30
FUZZ_SECONDS      ?= 600

.PHONY: fuzz-build test-fuzz fuzz

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

test-fuzz: fuzz-build
	fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)

fuzz: fuzz-build
	fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Windows: the store, the tool and their tests cross-built with MinGW-w64
# into $(WIN_BUILD) (the preset's folder) and run under Wine, in a prefix
# inside that folder (made once, on first use, by cmake/wine-run.sh). The
# demo window is not built: Debian has no Qt for MinGW.
WIN_BUILD     := build-windows

.PHONY: test-windows

test-windows: deps
	cmake/wine-run.sh $(WIN_BUILD)/wineprefix
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	ctest --preset windows -j $(JOBS)

# The long runs of two fault tests (Linux only), in the main build: the
# soak without a limit on its edits, and the killed edits with thousands
# of rounds.
SOAK_SECONDS ?= 600
KILL_ROUNDS  ?= 5000

.PHONY: soak kill-test

soak: build
	DIZEVAR_SOAK_SECONDS=$(SOAK_SECONDS) DIZEVAR_SOAK_EDITS=1000000000 \
	  ctest --preset main --verbose -R 'EditSoak\.' --timeout $$(( $(SOAK_SECONDS) + 300 ))

kill-test: build
	DIZEVAR_KILL_ROUNDS=$(KILL_ROUNDS) ctest --preset main --verbose -R 'EditKilled\.' --timeout 7200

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
BENCH_BUILD := build-bench
BENCH_REPS  ?= 5

.PHONY: bench

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	$(BENCH_BUILD)/bench/dizevar_bench --reps $(BENCH_REPS) --corpus $(BENCH_BUILD)/corpus

# Debian packages: a release build of its own with Debian's hardening flags,
# without the tests; cpack writes the packages into $(PACKAGE_BUILD)/packages.
PACKAGE_BUILD := build-package
DEB_FLAGS      = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

.PHONY: package

package: deps
	cmake --preset package $(LIBDIR_ARG) \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build --preset package -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/packages/*.deb
	cpack --preset package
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
	rm -rf $(BUILD) build-asan build-tsan build-shared $(FUZZ_BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) $(WIN_BUILD)
