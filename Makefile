# The two commands of a fresh Debian machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
TEST_DIR := build/test
RUN_DIR := build/release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
# Seconds of fuzzing per target (`make fuzz`), each on JOBS processes.
FUZZ_TIME ?= 60
TSAN_DIR := build/tsan

# Ninja (installed by deps); a build folder made by another generator is
# started afresh.
CONFIGURE = @if [ -f $(1)/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(1)/CMakeCache.txt; then rm -rf $(1); fi; \
  cmake -G Ninja -S . -B $(1)

.PHONY: deps test run bench fuzz build-test build-tsan build-run sounds clean

deps:
	@bash scripts/install-deps

build-test: deps
	$(call CONFIGURE,$(TEST_DIR)) -DCMAKE_BUILD_TYPE=Debug -DBD_SANITIZE=ON -DBD_BUILD_TESTS=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DCMAKE_C_FLAGS_DEBUG="-Og -g1"
	cmake --build $(TEST_DIR) -j $(JOBS)

# Only the tests of threaded code, under ThreadSanitizer.
build-tsan: deps
	$(call CONFIGURE,$(TSAN_DIR)) -DCMAKE_BUILD_TYPE=Debug -DBD_TSAN=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TSAN_DIR) -j $(JOBS)

test: build-test build-tsan
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS)

build-run: deps
	$(call CONFIGURE,$(RUN_DIR)) -DCMAKE_BUILD_TYPE=Release -DBD_BUILD_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS)

# The sound pack, sounds.dat, rendered from our own recipes under assets/ and
# packed by bd-pack, in the folder the game starts from.
sounds: build-run
	@bash assets/build-sounds $(RUN_DIR)

# The game opens sounds.dat from the folder it starts in.
run: sounds
	cd $(RUN_DIR) && exec ./src/brisvane-dorrelay

bench: deps
	$(call CONFIGURE,$(BENCH_DIR)) -DCMAKE_BUILD_TYPE=Release -DBD_BUILD_TESTS=OFF -DBD_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done
	@bash bench/key-to-sound $(BENCH_DIR)
	@bash bench/idle-cpu $(BENCH_DIR)

# Every fuzz target under clang's libFuzzer (and the sanitizers) for FUZZ_TIME
# seconds; findings go to build/fuzz/fuzz-work/findings/.
fuzz:
	@bash scripts/install-deps fuzz
	$(call CONFIGURE,$(FUZZ_DIR)) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBD_FUZZ=ON \
	  -DBD_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(FUZZ_DIR) --target fuzz_programs -j $(JOBS)
	bash fuzz/run $(FUZZ_DIR) $(FUZZ_TIME) $(JOBS)

clean:
	rm -rf build
