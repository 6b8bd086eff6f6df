# Everything a fresh Debian machine needs: `make test` and `make run`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build program test run demo bench clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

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
