# `make run` and `make test` do all the set-up on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
# Paths inside the checkout are hashed relative to it, so any clone shares the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_DRIVERS ?=
CLANG_BUILD ?= build-clang
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan

.PHONY: all deps configure build test test-clang test-asan test-tsan bench run fuzz clean

all: build

deps:
	scripts/install-deps

# Configured every time: folders join the build as they appear.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen dbus-run-session -- \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# The whole tree, tests included, built with clang (warnings are errors
# there too) and tested as `make test` does; not part of `make test`.
test-clang:
	scripts/install-deps scripts/packages-clang.txt
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && QT_QPA_PLATFORM=offscreen dbus-run-session -- \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# $(call sanitized-test,folder,cmake option,environment): the whole tree and
# its tests built with clang and a sanitizer, then tested as `make test` does.
define sanitized-test
	scripts/install-deps scripts/packages-fuzz.txt
	cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -D$(2)=ON >/dev/null
	cmake --build $(1) -j $(JOBS)
	cd $(1) && QT_QPA_PLATFORM=offscreen $(3) \
	  dbus-run-session -- ctest --output-on-failure -j $(JOBS) --timeout 1200
endef

# AddressSanitizer and UBSan; not part of `make test`.
test-asan:
	$(call sanitized-test,$(ASAN_BUILD),SUITE_SANITIZE,ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

# ThreadSanitizer: a data race fails the test that meets it. Qt and the
# system libraries are not built with it, so what they copy under their own
# locks is not checked (ignore_noninstrumented_modules), and the few races it
# still reports through them are suppressed in scripts/tsan-suppressions.txt.
# Every program of this build starts others through QProcess with a child of
# its own memory (cmake/threadsanitizerclone.cpp): clang 14's runtime fails
# its own check after the shared-memory clone Qt uses. Not part of `make test`.
test-tsan:
	$(call sanitized-test,$(TSAN_BUILD),SUITE_THREAD_SANITIZE,TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$(CURDIR)/scripts/tsan-suppressions.txt)

bench: build
	scripts/run-benchmarks $(BUILD)

# Builds the fuzz drivers with clang's libFuzzer, AddressSanitizer and UBSan, then
# fuzzes each (or those in FUZZ_DRIVERS) for FUZZ_SECONDS.
fuzz:
	scripts/install-deps scripts/packages-fuzz.txt
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZING=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_DRIVERS)

run: build
	scripts/run-main $(BUILD)

clean:
	rm -rf $(BUILD)
