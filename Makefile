# Crelix: `make run` builds and starts the program, `make test` builds and runs
# every test. Both install the Debian packages they need first.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
# As many build and test jobs as the machine has cores; CI names its own.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configured configure build run test bench sanitize fuzz lint format-check format package screenshots clean

all: build

setup:
	./scripts/setup.sh

CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
# The configure line a build folder was last made with.
CONFIGURE_STAMP = $(BUILD_DIR)/.crelix-configure

# Configures only a build folder that is new or was made with other options;
# after that the build itself runs CMake again when a CMakeLists.txt changes.
configured: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ] || \
	    [ "$$(cat $(CONFIGURE_STAMP) 2>/dev/null)" != '$(CONFIGURE)' ]; then \
	  $(CONFIGURE) && echo '$(CONFIGURE)' > $(CONFIGURE_STAMP); \
	fi

# Configures again whatever the folder holds.
configure: setup
	$(CONFIGURE)
	echo '$(CONFIGURE)' > $(CONFIGURE_STAMP)

build: configured
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone, none of the tests.
run: configured
	cmake --build $(BUILD_DIR) -j $(JOBS) --target crelix
	./$(BUILD_DIR)/src/app/crelix

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The pictures of docs/screenshots (the README's and the user guide's), made
# anew under Xvfb.
screenshots:
	JOBS=$(JOBS) ./scripts/screenshots.sh

# The Debian package crelix_<version>_amd64.deb, in the top folder.
package: setup
	cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRELIX_BUILD_TESTS=OFF
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB
	cp build-package/crelix_*_amd64.deb .

# Figures, not verdicts: how long the core takes for the user's actions.
bench: setup
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRELIX_BUILD_UI=ON \
	  -DCRELIX_BUILD_TESTS=OFF -DCRELIX_BUILD_BENCH=ON -DCRELIX_BUILD_TOOLS=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/core_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build-bench/bench/ui_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build-bench/bench/pets_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build-bench/bench/filter_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build-bench/bench/planner_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build-bench/bench/finder_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
	./build-bench/bench/search_matrix --program build-bench/src/app/crelix --limit 15 --markdown | tee build-bench/search_matrix.txt
	./bench/speed_summary.py build-bench/search_matrix.txt
	./scripts/startup_bench.py build-bench/tools/startup_probe

# The whole test suite built with AddressSanitizer and UBSan; any report fails.
sanitize: setup
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCRELIX_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS on a scratch copy of its seed corpus; a crash,
# leak or sanitizer report fails.
FUZZ_SECONDS ?= 60
# Every fuzz/NAME_fuzzer.cc, as fuzz/CMakeLists.txt builds them.
FUZZERS = $(patsubst fuzz/%_fuzzer.cc,%,$(wildcard fuzz/*_fuzzer.cc))
fuzz:
	./scripts/setup.sh clang-14 libclang-rt-14-dev
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCRELIX_BUILD_UI=OFF -DCRELIX_BUILD_TESTS=OFF -DCRELIX_BUILD_FUZZERS=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	set -e; for f in $(FUZZERS); do \
	  work=$$(mktemp -d); \
	  echo "fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  ./build-fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/ $$work fuzz/corpus/$$f; \
	  rm -rf $$work; \
	done

# The static checks: the shape of the sources (scripts/check_source_shape.py:
# no file above 800 lines and no function above 100 in SHAPE_FOLDERS, no
# include cycle between the files of CYCLE_FOLDERS), then clang-tidy's checks
# of .clang-tidy over the project's own sources, with the compile commands of
# $(BUILD_DIR) (built first, for the generated Qt sources). Debian 12's
# clang-tidy and clang-format are version 14; their output differs between
# versions, so these call that one. The folder lists grow as folders are
# split.
SHAPE_FOLDERS = src
CYCLE_FOLDERS = src/core/domain src/core/files src/core/engine src/core/engine/search src/ui/common src/ui/main src/ui/dialogs src/ui/simulator src/ui/finder src/ui/help src/ui/pets src/ui/filter
LINT_SOURCES = $(shell git ls-files '*.cc' '*.h')
lint: build
	./scripts/check_source_shape.py $(addprefix --cycles ,$(CYCLE_FOLDERS)) $(SHAPE_FOLDERS)
	./scripts/setup.sh clang-tidy-14
	run-clang-tidy-14 -p $(BUILD_DIR) -quiet -j $(JOBS) \
	  -header-filter='^$(CURDIR)/(src|tests|bench|fuzz|tools)/' \
	  '^$(CURDIR)/(src|tests|bench|fuzz|tools)/'

# Checks that every source is laid out as .clang-format says; `make format`
# lays them out so.
format-check:
	./scripts/setup.sh clang-format-14
	clang-format-14 --dry-run -Werror $(LINT_SOURCES)

format:
	./scripts/setup.sh clang-format-14
	clang-format-14 -i $(LINT_SOURCES)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz build-bench build-package
