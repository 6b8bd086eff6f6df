# Everything a fresh Debian machine needs: `make` builds, `make test` and `make run`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
export JOBS

.PHONY: all deps configure build program test run demo bench clean FORCE

all: build

deps:
	@scripts/install-deps

# The flags of the last configuration: a change reconfigures from a fresh
# cache, so that a flag left out is dropped as well.
$(BUILD)/cmake-flags: FORCE
	@mkdir -p $(BUILD)
	@echo '$(CMAKE_FLAGS)' | cmp -s - $@ || { echo '$(CMAKE_FLAGS)' >$@; rm -f $(BUILD)/CMakeCache.txt; }

$(BUILD)/build.ninja: $(BUILD)/cmake-flags
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	@touch $@

configure: deps
	@$(MAKE) --no-print-directory $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD)

# The program and the database tool only; `make test` builds the rest.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target orbqz orb-make-databases

demo: program
	scripts/make-demo $(BUILD)

run: demo
	ORBQZ_DB=$${ORBQZ_DB:-1} $(BUILD)/bin/orbqz

bench: build
	scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
