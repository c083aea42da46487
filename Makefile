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
