# The two set-up commands of a fresh machine are `make run` and `make test`.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors (.ci/run sets it); by hand a warning stays a
# warning, so the tests still run while an edit is under way.
WERROR ?= OFF
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release

.PHONY: deps configure build run test bench asan-test tsan-test fuzz clean

deps:
	@scripts/install-deps.sh

# Two runs at once (make run from two terminals) would configure and build one folder together,
# which neither CMake nor Ninja allows: each step takes the folder's lock, so one waits for the
# other and then finds the work done.
LOCK = flock $(1)/.korvan-build.lock

configure: deps
	@mkdir -p $(BUILD_DIR)
	@$(call LOCK,$(BUILD_DIR)) cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DKORVAN_WERROR=$(WERROR) > /dev/null

build: configure
	@$(call LOCK,$(BUILD_DIR)) cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-app.sh $(BUILD_DIR)

test: build
	@scripts/run-tests.sh $(BUILD_DIR)

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

asan-test: deps
	@mkdir -p $(ASAN_DIR)
	@$(call LOCK,$(ASAN_DIR)) cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=ON \
	  -DKORVAN_BENCH=OFF -DKORVAN_WERROR=$(WERROR) > /dev/null
	@$(call LOCK,$(ASAN_DIR)) cmake --build $(ASAN_DIR) -j $(JOBS)
	@scripts/run-tests.sh $(ASAN_DIR) -L sanitize

# Only the programs that hold tests labelled "threads" are built.
tsan-test: deps
	@mkdir -p $(TSAN_DIR)
	@$(call LOCK,$(TSAN_DIR)) cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAN_TSAN=ON \
	  -DKORVAN_BENCH=OFF -DKORVAN_WERROR=$(WERROR) > /dev/null
	@$(call LOCK,$(TSAN_DIR)) cmake --build $(TSAN_DIR) -j $(JOBS) --target threads_tests
	@scripts/run-tests.sh $(TSAN_DIR) -L threads

fuzz: deps
	@scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR)
