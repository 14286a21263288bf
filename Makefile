# The two commands of the README, and the installing ones:
#
#   make run       build the program alone and start it in this terminal
#   make test      check the source (include cycles, layout), build everything,
#                  run every test (g++, clang and sanitizer builds, short fuzz
#                  runs), end with "N passed, N failed"
#   make install   the program and the runtime into PREFIX (/usr/local; DESTDIR too)
#   make package   a Debian package, build/tovrin_1.0_amd64.deb
#
# Missing Debian packages are installed when run as root; otherwise the one
# install line to run is printed. `make run` and `make install` need only
# what the program needs (.ci/run-packages); the tools of the tests,
# benchmarks, fuzzers and the package (.ci/packages) come with the others.

JOBS     ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
RUN_PACKAGES  := $(shell grep -hv '^\#' .ci/run-packages)
TEST_PACKAGES := $(shell grep -hv '^\#' .ci/packages)
FUZZ_SECONDS ?= 10
FUZZ_JOBS ?= 4
PREFIX ?= /usr/local
# Each part of `make test` leaves its counts here (tools/test_counts).
RESULTS := build/results

.PHONY: all deps deps-run build build-run build-clang build-asan build-fuzz run install package \
        test test-normal test-clang test-asan fuzz fuzz-long include-cycles format format-check \
        bench clean

all: build

# install-missing PACKAGES
define install-missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:" $$missing; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run:"; \
	    echo "  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y" $$missing; exit 1; \
	  fi; \
	fi
endef

deps-run:
	$(call install-missing,$(RUN_PACKAGES))

deps:
	$(call install-missing,$(RUN_PACKAGES) $(TEST_PACKAGES))

# The program alone. A fresh build/ is configured without the tests and
# benchmarks, whose tools it may not have; one that has them keeps them.
build-run: deps-run
	@[ -f build/CMakeCache.txt ] || cmake --preset default -DTOVRIN_TESTS=OFF -DTOVRIN_BENCH=OFF >/dev/null
	@cmake --build --preset default -j $(JOBS) --target tovrin

build: deps
	@cmake --preset default -DTOVRIN_TESTS=ON -DTOVRIN_BENCH=ON >/dev/null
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

run: build-run
	@./build/bin/tovrin

install: build-run
	@cmake --install build --prefix $(PREFIX)

package: build
	@cpack --config build/CPackConfig.cmake -B build

# The parts of `make test` go on after one fails, so the summary counts
# every build.
test: deps
	@rm -rf $(RESULTS)
	@$(MAKE) -k include-cycles format-check test-normal test-clang test-asan fuzz || true
	@tools/test_counts summary $(RESULTS) include-cycles format-check normal clang asan fuzz

test-normal: build
	@tools/test_counts ctest $(RESULTS) normal --preset default -j $(JOBS)

test-clang: build-clang
	@tools/test_counts ctest $(RESULTS) clang --preset clang -j $(JOBS)

test-asan: build-asan
	@ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  tools/test_counts ctest $(RESULTS) asan --preset asan -j $(JOBS)

# A short run of every fuzz target (FUZZ_SECONDS each, FUZZ_JOBS at a time)
# over its corpus folder (fuzz/corpus/NAME), with its dictionary
# (fuzz/dict/NAME.dict) when it has one.
fuzz: build-fuzz
	@tools/test_counts fuzz $(RESULTS) fuzz fuzz/run_targets.sh $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The long run, outside `make test`: 600 s a target unless FUZZ_SECONDS says.
fuzz-long: build-fuzz
	@fuzz/run_targets.sh $(if $(filter file,$(origin FUZZ_SECONDS)),600,$(FUZZ_SECONDS)) $(FUZZ_JOBS)

# The include graph between the modules of app/, runtime/ and platform/ has
# no cycle: the script prints any it finds and fails.
include-cycles:
	@tools/test_counts check $(RESULTS) include-cycles tools/include_cycles

# Every C and C++ file as .clang-format lays it out: format-check fails on a
# file clang-format would change (and names it), format rewrites them.
SOURCES = $(shell find app runtime platform include examples tests bench fuzz -name '*.cpp' -o -name '*.h' -o -name '*.c')

format-check: deps
	@tools/test_counts check $(RESULTS) format-check clang-format --dry-run --Werror $(SOURCES)

format: deps
	@clang-format -i $(SOURCES)

bench: build
	@for b in build/bin/*_bench; do [ -x "$$b" ] && $$b; done

clean:
	rm -rf build build-clang build-asan build-fuzz
