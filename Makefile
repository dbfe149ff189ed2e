# make test: install what is missing, build, run every test (then again
# under AddressSanitizer and UndefinedBehaviorSanitizer).
# make run:  install what is missing, build, start the demo window.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: deps build test test-main test-asan run clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDIZEVAR_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-main test-asan

# The demo window needs a display: without one, say so before building.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the demo window needs one" >&2; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory build
	$(BUILD)/app/DIZEvarDemo

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
