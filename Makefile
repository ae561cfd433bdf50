# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
JOBS := $(shell nproc)

.PHONY: run test bench fuzz deps build-release build-test

deps:
	scripts/install-deps

build-release: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/release -j $(JOBS)

build-test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DSANDIKAR_SANITIZE=ON -DSANDIKAR_WERROR=ON
	cmake --build build/test -j $(JOBS)

run: build-release
	./build/release/sandikar

# Sanitizer settings for the tests and the programs they start.
test: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
test: export ASAN_OPTIONS = detect_stack_use_after_return=1:strict_string_checks=1
test: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
test: build-test
	scripts/with-xvfb ctest --test-dir build/test --output-on-failure -j $(JOBS)

bench: build-release
	scripts/with-xvfb ./build/release/sandikar_bench

# Runs every fuzz target for FUZZ_SECONDS, at most FUZZ_JOBS at a time.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)
fuzz:
	scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DSANDIKAR_FUZZ=ON -DSANDIKAR_SANITIZE=ON
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	scripts/run-fuzz build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)
