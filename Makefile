# Thin wrapper: `make run` builds and starts vantelo on the simulated card,
# `make test` builds and runs every test. Both install what they need first.
BUILD ?= build
SANITIZE ?= OFF
JOBS ?= $(shell nproc)

.PHONY: setup configure build test run bench

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DSANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

run: build
	@QUORVEX_PORTS=$${QUORVEX_PORTS:-sim} $(BUILD)/bin/vantelo

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b; done
