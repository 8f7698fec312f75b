# `make run` and `make test` do all the set-up on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench run fuzz clean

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

bench: build
	scripts/run-benchmarks $(BUILD)

run: build
	scripts/run-main $(BUILD)

clean:
	rm -rf $(BUILD)
