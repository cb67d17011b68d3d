# Front door for people: each target installs the packages it uses that are
# missing (scripts/install-deps names the sets), then drives CMake through its
# presets. The program lands in build/release/driftdots.

CMAKE ?= cmake
CTEST ?= ctest
DEPS = @scripts/install-deps

.PHONY: all deps build run test test-model test-asan bench soak valgrind screenshot format clean \
	package-build install uninstall package test-package windows test-windows test-fresh \
	bench-windows package-arm64 test-package-arm64 test-arm64 web run-web test-web bench-web \
	windows-release web-release arm64-release

all: build

# Every set, for working on any part.
deps:
	$(DEPS) make build model test package bench valgrind screenshot format windows fresh arm64 web

# The release configuration without its benchmarks, so that building and
# running need no Google Benchmark.
define release-program
	$(CMAKE) --preset release -DDRIFTDOTS_BENCH=OFF
	$(CMAKE) --build --preset release --target driftdots
endef

build:
	$(DEPS) build
	$(release-program)

run: build
	build/release/driftdots

test:
	$(DEPS) build test package
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev
	$(CTEST) --preset dev
	$(MAKE) --no-print-directory test-package

# The model alone, configured without Qt, as a check that it needs none.
test-model:
	$(DEPS) model
	$(CMAKE) --preset model-only
	$(CMAKE) --build --preset model-only
	$(CTEST) --preset model-only

test-asan:
	$(DEPS) build test
	$(CMAKE) --preset asan
	$(CMAKE) --build --preset asan
	$(CTEST) --preset asan

# The event storm at length on the debug build, one run per seed; a failing
# run prints the seed and the actions that led up to it.
SOAK_SEEDS ?= 1 2 3 4
SOAK_ACTIONS ?= 100000

soak:
	$(DEPS) build test
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev --target event_storm_test
	for seed in $(SOAK_SEEDS); do \
		QT_QPA_PLATFORM=offscreen DRIFTDOTS_STORM_SEED=$$seed DRIFTDOTS_STORM_ACTIONS=$(SOAK_ACTIONS) \
			build/dev/window/event_storm_test || exit 1; \
	done

# The window tests under memcheck on the debug build: any invalid access, use
# of an uninitialised value or definite leak fails it. Nothing is suppressed.
VALGRIND_TESTS = form1_test dot_stamp_test canvas_test event_storm_test accessibility_test \
	focus_style_test fitted_caption_test
VALGRIND_STORM_ACTIONS ?= 1000

valgrind:
	$(DEPS) build test valgrind
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev --target $(VALGRIND_TESTS)
	for test in $(VALGRIND_TESTS); do \
		QT_QPA_PLATFORM=offscreen DRIFTDOTS_STORM_ACTIONS=$(VALGRIND_STORM_ACTIONS) \
			valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
				--show-leak-kinds=definite --errors-for-leak-kinds=definite \
				build/dev/window/$$test || exit 1; \
	done

# The program as it is installed and packaged: optimised, with Debian's
# hardening flags as dpkg-buildflags gives them, and its reproducible-build
# flags: -ffile-prefix-map=<this folder>=. keeps the paths of the sources and
# of build/package, inside it, out of the program.
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all" dpkg-buildflags --get
PREFIX ?= /usr/local

# The time a reproducible build writes wherever it would write the current
# one: CPack for every file in the package, and any tool of the build that
# would write the current time. Unless one is given, it is the release
# date in NEWS.md, which configuring the build folder $(1) wrote down.
with-epoch = epoch="$${SOURCE_DATE_EPOCH:-$$(cat $(1)/source-date-epoch)}" && SOURCE_DATE_EPOCH=$$epoch

package-build:
	$(DEPS) build package
	$(CMAKE) --preset package \
		-DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)"
	$(call with-epoch,build/package) $(CMAKE) --build --preset package

# Installs under $(DESTDIR)$(PREFIX); install_manifest.txt lists what it put
# there. Run as root (sudo make install) in a clone that is someone else's,
# it builds as that owner, and the manifest is theirs: a build folder left to
# root would refuse the owner's next build.
owner := $(shell stat -c %U .)
as-owner = $(if $(filter root,$(shell id -un)),$(if $(filter-out root,$(owner)),runuser -u $(owner) --))

install:
	$(as-owner) $(MAKE) --no-print-directory package-build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install build/package --prefix "$(PREFIX)"
	chown --reference=build/package build/package/install_manifest.txt

# Removes exactly what the last `make install` put there, from its manifest.
uninstall:
	DESTDIR="$(DESTDIR)" scripts/uninstall build/package/install_manifest.txt

# The Debian package, build/package/driftdots_<version>_<arch>.deb. CPack
# gives the archive's members the permissions its umask leaves, so the umask
# is set to the usual one. The arm64 package may sit beside it.
package: package-build
	rm -f build/package/driftdots_*_$$(cat build/package/debian-architecture).deb
	umask 0022 && $(call with-epoch,build/package) cpack --preset package

# lintian on the package, its contents against the install rules, and a
# second build from a copy elsewhere that must give the same bytes.
test-package: package
	platforms/debian/package_test.sh build/package
	platforms/debian/reproducible_test.sh build/package package

# The Debian releases each cross build is made and tested on. On another,
# its targets stop at once, saying so in one line, before they install
# anything.
windows-release:
	@scripts/on-release "The Windows build" 12
web-release:
	@scripts/on-release "The browser's build" 12
arm64-release:
	@scripts/on-release "The arm64 build" 12 13

# arm64, cross-built with Debian's cross compilers against the arm64 Qt that
# multiarch installs beside the machine's own (scripts/install-deps arm64),
# and tested under qemu-user. The package is built in build/package-arm64, as
# `make package` builds its own, with the hardening flags dpkg-buildflags
# gives for arm64, and then put beside the amd64 one:
# build/package/driftdots_<version>_arm64.deb.
ARM64_BUILDFLAGS = DEB_HOST_ARCH=arm64 $(BUILDFLAGS)

package-arm64: arm64-release
	$(DEPS) build package arm64
	$(CMAKE) --preset package-arm64 \
		-DCMAKE_CXX_FLAGS="$$($(ARM64_BUILDFLAGS) CPPFLAGS) $$($(ARM64_BUILDFLAGS) CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(ARM64_BUILDFLAGS) LDFLAGS)"
	$(call with-epoch,build/package-arm64) $(CMAKE) --build --preset package-arm64
	rm -f build/package-arm64/driftdots_*.deb build/package/driftdots_*_arm64.deb
	umask 0022 && $(call with-epoch,build/package-arm64) cpack --preset package-arm64
	mkdir -p build/package
	cp build/package-arm64/driftdots_*_arm64.deb build/package/

# As test-package, and the arm64 package holds the same files as the amd64 one.
test-package-arm64: arm64-release package package-arm64
	platforms/debian/package_test.sh build/package-arm64 build/package
	platforms/debian/reproducible_test.sh build/package-arm64 package-arm64

# The suite, optimised, under qemu-user, the staged program's window on Xvfb
# included. program_start_test cannot run under qemu-user, so the machine's
# own build of it, in build/dev, starts the arm64 program through qemu.
test-arm64: arm64-release
	$(DEPS) build test arm64
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev --target program_start_test
	$(CMAKE) --preset arm64
	$(CMAKE) --build --preset arm64
	$(CTEST) --preset arm64

# Windows, cross-built: Qt for Windows from the cache, built there the first
# time (`scripts/build-qt windows`), then the program, its tests and the two
# packages, build/driftdots-<version>-win64.zip and .exe. Every file in them
# carries the release date's time, as in the Debian package; a zip records
# local times, so CPack runs in UTC.

# WINDOWS_TESTS=OFF builds the program and its packages without the tests.
WINDOWS_TESTS ?= ON
windows: windows-release
	$(DEPS) build windows
	qt="$$(scripts/build-qt windows)" && \
	    $(CMAKE) --preset windows -DDRIFTDOTS_QT_WINDOWS="$$qt" -DDRIFTDOTS_TESTS=$(WINDOWS_TESTS)
	$(call with-epoch,build/windows) $(CMAKE) --build --preset windows
	rm -f build/windows/driftdots-*-win64.* build/driftdots-*-win64.*
	umask 0022 && $(call with-epoch,build/windows) TZ=UTC cpack --preset windows
	cp build/windows/driftdots-*-win64.zip build/windows/driftdots-*-win64.exe build/

# Under Wine, on a private X server with fresh Wine prefixes: the model and
# window suites, the program from the zip, and the installer. Beside them,
# the packages are built once more elsewhere, which is all CPU where Wine
# mostly waits; what that build said is shown when both have ended.
test-windows: windows
	platforms/windows/reproducible_test.sh build/windows >build/windows/reproducible.log 2>&1 & again=$$!; \
	platforms/windows/test_windows.sh build/windows build/driftdots-*-win64.zip build/driftdots-*-win64.exe; \
	tested=$$?; wait $$again; reproduced=$$?; cat build/windows/reproducible.log; \
	[ $$tested -eq 0 ] && [ $$reproduced -eq 0 ]

# The README's quick start on a fresh Debian 13 and on a fresh Debian 12
# (platforms/debian/fresh_test.sh), which needs root to make its chroot.
# FRESH_RELEASES=trixie tries one.
FRESH_RELEASES ?= trixie bookworm
test-fresh:
	$(DEPS) fresh
	for release in $(FRESH_RELEASES); do \
		$(if $(filter 0,$(shell id -u)),,sudo) platforms/debian/fresh_test.sh build/test-fresh $$release \
			|| exit 1; \
	done

# The browser: Qt for WebAssembly from the cache, built there the first time
# (`scripts/build-qt web`), then the program, the model's tests and the page.
# build/web/ holds index.html and all it loads, for any static web server;
# build/driftdots-<version>-web.zip holds the same folder.
web: web-release
	$(DEPS) build web
	qt="$$(scripts/build-qt web)" && tools="$$(platforms/web/web-tools)" && \
		$(CMAKE) --preset wasm -DDRIFTDOTS_QT_WASM="$$qt" -DDRIFTDOTS_WEB_TOOLS="$$tools"
	$(call with-epoch,build/wasm) $(CMAKE) --build --preset wasm
	rm -rf build/web build/wasm/driftdots-*-web.zip build/driftdots-*-web.zip
	$(CMAKE) --install build/wasm --prefix build/web
	umask 0022 && $(call with-epoch,build/wasm) TZ=UTC cpack --preset wasm
	cp build/wasm/driftdots-*-web.zip build/

# Serves build/web on this machine alone, at the address it prints.
WEB_PORT ?= 8000
run-web: web
	@echo "driftdots in the browser: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web $(WEB_PORT)

# The model's suite under node; the page in headless chromium; the page
# judged by Lighthouse and axe-core; in firefox-esr on a private X desktop;
# and heard through Orca in chromium, and in firefox-esr, each on one of its
# own. Each suite runs to its end whatever the others do, and those that
# failed are named at the end.
test-web: web
	tools="$$(platforms/web/web-tools)" && platforms/web/run_suites.sh \
		"model: $(CTEST) --preset wasm" \
		"page: /usr/bin/python3 platforms/web/page_test.py build/web build/driftdots-*-web.zip \
			build/wasm/test-web build/wasm/window-layout.txt build/wasm/page-newer" \
		"audits: /usr/bin/python3 platforms/web/audit_test.py build/web $$tools \
			build/wasm/test-web" \
		"firefox: tests/x_session.sh --screen 1024x768x24 -- /usr/bin/python3 \
			platforms/web/firefox_test.py build/web build/wasm/window-layout.txt build/wasm/test-web" \
		"orca-chromium: tests/session/atspi_session.sh /usr/bin/python3 \
			platforms/web/orca_test.py chromium build/web build/wasm/window-layout.txt" \
		"orca-firefox: tests/session/atspi_session.sh /usr/bin/python3 \
			platforms/web/orca_test.py firefox build/web build/wasm/window-layout.txt"

# Bytes on the wire, the time to the first frame, a first and a second visit
# on Lighthouse's slow 4G, and Lighthouse's scores, in headless chromium; then
# the page's CPU beside a bare canvas page, in headless chromium and in
# firefox-esr, which runs on the private X desktop this is started in.
bench-web: web
	tools="$$(platforms/web/web-tools)" && WINDOW_LAYOUT=build/wasm/window-layout.txt \
		tests/x_session.sh --screen 1024x768x24 -- \
		/usr/bin/python3 bench/measure_web.py build/web "$$tools"

screenshot:
	$(DEPS) build screenshot
	$(release-program)
	scripts/screenshot build/release/driftdots docs/screenshot.png

format:
	$(DEPS) format
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build

bench:
	$(DEPS) build bench
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target driftdots-bench
	QT_QPA_PLATFORM=offscreen build/release/driftdots-bench \
		--benchmark_repetitions=5 --benchmark_display_aggregates_only=true \
		--benchmark_out=build/bench.json --benchmark_out_format=json
	@# Repetitions in one process leave the allocator's earlier pages behind,
	@# so the memory that a million dots take is read in a process of its own.
	@QT_QPA_PLATFORM=offscreen build/release/driftdots-bench \
		--benchmark_filter='BM_AnimationTick/1000000$$' --benchmark_min_time=0.01 \
		--benchmark_format=json 2>/dev/null | grep '"table_MB"' \
		| awk '{ printf "memory for 1,000,000 dots in a fresh process: %.1f MB\n", $$2 }'
	$(CMAKE) --build --preset release --target driftdots driftdots-plain-form
	bench/measure_desktop.sh build/release/driftdots build/release/driftdots-plain-form

# The desktop measurements under Wine: the program from the zip beside the
# plain form cross-built the same way.
bench-windows: windows
	$(DEPS) bench
	qt="$$(scripts/build-qt windows)" && $(CMAKE) --preset windows -DDRIFTDOTS_QT_WINDOWS="$$qt" -DDRIFTDOTS_BENCH=ON
	$(CMAKE) --build --preset windows --target driftdots-plain-form
	bench/measure_windows.sh build/driftdots-*-win64.zip build/windows/driftdots-plain-form.exe
