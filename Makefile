# The two commands a newcomer needs: `make run` and `make test`.
# Both install missing Debian packages first, then configure and build.
BUILD_DIR ?= build
ARGS ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j2

run: build
	$(BUILD_DIR)/src/chengji $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j2 --timeout 300

# Benchmarks (Release numbers need a Release build: BUILD_DIR=build-release).
bench: build
	$(BUILD_DIR)/bench/member_grid_bench
	$(BUILD_DIR)/bench/sale_bench
	$(BUILD_DIR)/bench/batch_methods_bench
	$(BUILD_DIR)/bench/query_bench
	$(BUILD_DIR)/bench/maintenance_bench
	$(BUILD_DIR)/bench/import_bench

clean:
	rm -rf $(BUILD_DIR)

# The simulated ledger year for seeds 1 … SEEDS (`make test` runs one fixed seed).
SEEDS ?= 50
.PHONY: soak
soak: build
	$(BUILD_DIR)/tests/ledger_year --seeds $(SEEDS)

# Kills each core action RUNS times at random points and checks the database
# after every kill (`make test` runs 5 per action). ARGS passes more options,
# e.g. ARGS="--actions sale,restore --seed 42".
RUNS ?= 100
.PHONY: crashtest
crashtest: build
	$(BUILD_DIR)/tests/crash_test --runs $(RUNS) $(ARGS)

# Fuzzing (libFuzzer, clang-14, AddressSanitizer with leak checks and
# UndefinedBehaviorSanitizer) of the workbook readers, the branch import,
# Currency and the query criteria: only chengji_core and tests/fuzz, built
# into $(FUZZ_DIR). `make fuzz` runs each target SECONDS seconds, two at a
# time; `make test` replays the corpus and runs each for 20 seconds.
FUZZ_DIR ?= build-fuzz
SECONDS ?= 3600
.PHONY: fuzz-build fuzz fuzz-short
fuzz-build: deps
	bash scripts/install-fuzz-deps.sh
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCHENGJI_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j2

fuzz: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_DIR) $(SECONDS)

fuzz-short: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_DIR) 20 --fresh

test: fuzz-short

# The Debian package (chengji_<version>_amd64.deb in BUILD_DIR), checked:
# install it with `sudo apt install ./build/chengji_*.deb`.
.PHONY: package
package: build
	bash scripts/check-package.sh $(BUILD_DIR)
