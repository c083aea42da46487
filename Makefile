# The two commands a newcomer needs: `make run` and `make test`.
# Both install missing Debian packages first, then configure and build.
BUILD_DIR ?= build
ARGS ?=
# WERROR=ON turns every compiler warning into an error (.ci/run sets it); a
# local build only warns, so a newer compiler's new warning does not stop it.
WERROR ?= OFF

.PHONY: all deps configure build run test bench bench-server clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCHENGJI_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j2

run: build
	$(BUILD_DIR)/src/chengji $(ARGS)

# CTest only, nothing timed: the time-out is a guard against a hang (a
# stray modal box), far above what any test takes on a busy machine.
test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j2 --timeout 1800

# Benchmarks: every program bench/CMakeLists.txt declares, one after another
# (Release numbers need a Release build: BUILD_DIR=build-release).
bench: configure
	cmake --build $(BUILD_DIR) -j2 --target run_benches

# The same benchmarks on a PostgreSQL server: each program's shop is generated
# as always, then moved into a fresh database of a throwaway cluster that
# lives for this run (BUILD_DIR=build-release for Release numbers).
bench-server: configure
	cmake --build $(BUILD_DIR) -j2 --target pg_test_cluster
	state=$(abspath $(BUILD_DIR))/bench-server.state; \
	$(BUILD_DIR)/tests/pg_test_cluster start $$state || exit 1; \
	CHENGJI_BENCH_SERVER=$$(cat $$state) cmake --build $(BUILD_DIR) -j2 --target run_benches; rc=$$?; \
	$(BUILD_DIR)/tests/pg_test_cluster stop $$state; exit $$rc

# Every folder a target here builds into: the default one, the Release one
# the benchmarks want, the fuzz build, and BUILD_DIR / FUZZ_DIR if given.
clean:
	rm -rf build build-release build-fuzz $(BUILD_DIR) $(FUZZ_DIR)

# The simulated ledger year for seeds 1 … SEEDS (`make test` runs one fixed seed).
SEEDS ?= 50
.PHONY: soak
soak: build
	$(BUILD_DIR)/tests/ledger_year --seeds $(SEEDS)

# Kills each core action RUNS times at random points and checks the database
# after every kill (`make test` runs 5 per action). ARGS passes more options,
# e.g. ARGS="--actions sale,restore --seed 42".
RUNS ?= 100
# Several tills on one server, the long form: RUNS runs with new seeds (the
# seed is printed; `ARGS="--seed S"` replays one), on a throwaway cluster.
# (RUNS here is 20 unless given: crashtest's default is its own.)
.PHONY: concurrency
concurrency: build
	state=$(abspath $(BUILD_DIR))/concurrency.state; \
	$(BUILD_DIR)/tests/pg_test_cluster start $$state || exit 1; \
	CHENGJI_TEST_SERVER=$$state $(BUILD_DIR)/tests/concurrency_test --runs $(if $(filter command line environment,$(origin RUNS)),$(RUNS),20) $(ARGS); rc=$$?; \
	$(BUILD_DIR)/tests/pg_test_cluster stop $$state; exit $$rc

.PHONY: crashtest
crashtest: build
	$(BUILD_DIR)/tests/crash_test --runs $(RUNS) $(ARGS)

# The same on a throwaway cluster: the shop a server database.
.PHONY: crashtest-server
crashtest-server: build
	state=$(abspath $(BUILD_DIR))/crashtest.state; \
	$(BUILD_DIR)/tests/pg_test_cluster start $$state || exit 1; \
	CHENGJI_TEST_SERVER=$$state $(BUILD_DIR)/tests/crash_test --runs $(RUNS) $(ARGS); rc=$$?; \
	$(BUILD_DIR)/tests/pg_test_cluster stop $$state; exit $$rc

# Fuzzing (libFuzzer, clang-14, AddressSanitizer with leak checks and
# UndefinedBehaviorSanitizer) of the workbook readers, the branch import,
# Currency and the query criteria: only chengji_core and tests/fuzz, built
# into $(FUZZ_DIR). `make fuzz` runs each target SECONDS seconds, two at a
# time (`make fuzz SECONDS=20` for a quick one). It is timed, so it is never
# part of `make test`, which replays the corpus as ordinary tests instead.
FUZZ_DIR ?= build-fuzz
SECONDS ?= 3600
.PHONY: fuzz-build fuzz
fuzz-build: deps
	bash scripts/install-fuzz-deps.sh
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCHENGJI_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j2

fuzz: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_DIR) $(SECONDS)

# The Debian package (chengji_<version>_amd64.deb in BUILD_DIR), checked:
# install it with `sudo apt install ./build/chengji_*.deb`.
.PHONY: package
package: build
	bash scripts/check-package.sh $(BUILD_DIR)
