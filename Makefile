# The two everyday commands: `make run` and `make test`. Both install what is
# missing, configure and build into build/, and can be run again at any time.
BUILD_DIR := build
WINDOWS_BUILD_DIR := build-windows
JOBS := $(shell nproc)

.PHONY: run test test-desktops build windows windows-build deps-run deps-test deps-windows bench bench-long bench-startup sanitize sanitize-thread package
# Prerequisites are made one after the other, in the order they are listed,
# also under -j or MAKEFLAGS=-j: the packages must be in place before cmake
# configures. The builds themselves run in parallel through cmake --build.
.NOTPARALLEL:

run: deps-run build
	./$(BUILD_DIR)/kestrava

# The Windows program is built first: its tests in build/ run it under Wine.
test: deps-test windows-build build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout 600

# The desktop tests alone (every window manager, two monitors, Wayland),
# with each window manager's first case repeated: `make test` starts the
# program once per window manager. DESKTOP_STARTS sets how often.
DESKTOP_STARTS := 8
test-desktops: deps-test build
	cd $(BUILD_DIR) && KESTRAVA_DESKTOP_STARTS=$(DESKTOP_STARTS) \
	  ctest --output-on-failure --timeout 1200 -L desktops

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

# The Windows program, its installer and its MSI, cross-built with
# mingw-w64: build-windows/kestrava.exe, build-windows/kestrava-setup.exe and
# build-windows/kestrava.msi. Given a certificate, all three and the
# uninstaller are signed with Authenticode:
#   make windows SIGN_PKCS12=school.p12 SIGN_PASSWORD_FILE=password.txt \
#     [SIGN_TIMESTAMP_URL=http://timestamp.example]
# without one they are built unsigned.
SIGN_PKCS12 :=
SIGN_PASSWORD_FILE :=
SIGN_TIMESTAMP_URL :=
windows: deps-windows windows-build

windows-build:
	cmake -S windows -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_SIGN_PKCS12="$(abspath $(SIGN_PKCS12))" \
	  -DKESTRAVA_SIGN_PASSWORD_FILE="$(abspath $(SIGN_PASSWORD_FILE))" \
	  -DKESTRAVA_SIGN_TIMESTAMP_URL="$(SIGN_TIMESTAMP_URL)"
	cmake --build $(WINDOWS_BUILD_DIR) -j$(JOBS)

# The Debian package, build/kestrava_<version>_<arch>.deb.
package: deps-run build
	cd $(BUILD_DIR) && cpack -G DEB

deps-run:
	sh tools/install-deps.sh run

deps-test:
	sh tools/install-deps.sh test

deps-windows:
	sh tools/install-deps.sh windows

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRAVA_WINDOWS_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --timeout 600

# Start-up time and peak memory against a minimal Qt program.
bench-startup: deps-test build
	sh bench/startup.sh

# Every benchmark of bench/ but the fuzzer and the long run, in one table
# (about twenty minutes, most of it the Windows program under Wine; the
# machine should be otherwise idle).
bench: deps-test build
	sh bench/report.sh $(BUILD_DIR)

# Tick punctuality over a ten-minute exam in the real main window.
bench-long: deps-test build
	sh bench/report.sh --long $(BUILD_DIR)

# The clip player's tests again, under ThreadSanitizer; only that test is
# built. Qt and libpulse are not instrumented: their own accesses are left
# out (ignore_noninstrumented_modules), since TSan cannot see the
# synchronisation inside them, e.g. QtTest's watchdog thread being joined.
# -nocrashhandler keeps QtTest's signal handlers out of the way.
sanitize-thread: deps-test
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer"
	cmake --build build-tsan -j$(JOBS) --target tst_clip_player
	TSAN_OPTIONS=suppressions=$(CURDIR)/tests/tsan.supp:halt_on_error=1:ignore_noninstrumented_modules=1 \
	  ./build-tsan/tests/audio/tst_clip_player -nocrashhandler
