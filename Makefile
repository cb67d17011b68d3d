# Front door for people: each target installs what is missing, then drives
# CMake through its presets. The program lands in build/release/driftdots.

CMAKE ?= cmake
CTEST ?= ctest

.PHONY: all deps build run test test-asan bench soak valgrind screenshot format clean

all: build

deps:
	@scripts/install-deps

build: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target driftdots

run: build
	build/release/driftdots

test: deps
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev
	$(CTEST) --preset dev

test-asan: deps
	$(CMAKE) --preset asan
	$(CMAKE) --build --preset asan
	$(CTEST) --preset asan

screenshot: build
	@scripts/install-deps imagemagick
	scripts/screenshot build/release/driftdots docs/screenshot.png

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build

bench: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target driftdots-bench
	QT_QPA_PLATFORM=offscreen build/release/driftdots-bench \
		--benchmark_out=build/bench.json --benchmark_out_format=json
	$(CMAKE) --build --preset release --target driftdots
	bench/measure_desktop.sh build/release/driftdots
