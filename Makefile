# The two commands of the README: `make run` and `make test`.
# Missing Debian packages are installed when run as root; otherwise the one
# install line to run is printed.

JOBS     ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
PACKAGES := $(shell cat .ci/packages)
FUZZ_SECONDS ?= 10
FUZZ_JOBS ?= 4

.PHONY: all deps build build-clang build-asan build-fuzz run test test-normal test-clang test-asan fuzz fuzz-long include-cycles format format-check bench clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install $$missing"; exit 1; \
	  fi; \
	fi

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

# The same build with the other compiler: the tree must build and pass its
# tests with clang as well as with g++.
build-clang: deps
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

run: build
	@./build/bin/tovrin

test-normal: build
	@ctest --preset default -j $(JOBS)

test-clang: build-clang
	@ctest --preset clang -j $(JOBS)

test-asan: build-asan
	@ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --preset asan -j $(JOBS)

# A short run of every fuzz target (FUZZ_SECONDS each, FUZZ_JOBS at a time)
# over its corpus folder (fuzz/corpus/NAME), with its dictionary
# (fuzz/dict/NAME.dict) when it has one.
fuzz: build-fuzz
	@fuzz/run_targets.sh $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The long run, outside `make test`: 600 s a target unless FUZZ_SECONDS says.
fuzz-long: build-fuzz
	@fuzz/run_targets.sh $(if $(filter file,$(origin FUZZ_SECONDS)),600,$(FUZZ_SECONDS)) $(FUZZ_JOBS)

# The include graph between the modules of app/, runtime/ and platform/ has
# no cycle: the script prints any it finds and fails.
include-cycles:
	@tools/include_cycles

# Every C and C++ file as .clang-format lays it out: format-check fails on a
# file clang-format would change (and names it), format rewrites them.
SOURCES = $(shell find app runtime platform tests bench fuzz -name '*.cpp' -o -name '*.h' -o -name '*.c')

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES)

format: deps
	@clang-format -i $(SOURCES)

test: include-cycles format-check test-normal test-clang test-asan fuzz

bench: build
	@for b in build/bin/*_bench; do [ -x "$$b" ] && $$b; done

clean:
	rm -rf build build-clang build-asan build-fuzz
