# Thin wrapper: `make run` builds and starts vantelo on the simulated card,
# `make test` builds and runs every test. Both install what they need first.
# Warnings are errors here; a plain CMake build leaves them warnings.
#   BUILD       build folder                    (build)
#   BUILD_TYPE  Debug, Release, RelWithDebInfo  (RelWithDebInfo)
#   COMPILER    C++ compiler, e.g. clang++      (CMake's choice)
#   SANITIZE    ON: AddressSanitizer and UBSan  (OFF)
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
COMPILER ?=
SANITIZE ?= OFF
JOBS ?= $(shell nproc)

.PHONY: setup configure build test run bench

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSANITIZE=$(SANITIZE) \
	  -DWARNINGS_AS_ERRORS=ON $(if $(COMPILER),-DCMAKE_CXX_COMPILER=$(COMPILER)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j $(JOBS) --timeout 300

run: build
	@QUORVEX_PORTS=$${QUORVEX_PORTS:-sim} $(BUILD)/bin/vantelo

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b; done
