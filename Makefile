# Tallybrook: the two commands are `make run` and `make test`; both set up a fresh machine.

SHELL := /bin/bash
NATIVE := apps/web/native
DEBUG_DIR := $(NATIVE)/build/debug
RELEASE_DIR ?= $(NATIVE)/build/release
# `make run` compiles the local stand-ins' settings in: a folder of its own keeps them out of the
# release build's cached settings.
RUN_DIR ?= $(NATIVE)/build/run
JOBS ?= $(shell nproc)

.PHONY: run test deps native-debug native-release test-native bench clean

deps:
	@./scripts/install-deps

# The native build also builds the web page (apps/web, `npm run build`) into the build folder
# and compiles it in, so both commands below always run on a freshly built page.
native-debug: deps
	@cmake -S $(NATIVE) -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@ninja -C $(DEBUG_DIR) -j $(JOBS)

# A release folder that an earlier `make run` configured still caches the stand-ins' settings:
# those are dropped, so the build gets the default ones again.
native-release: deps
	@cmake -S $(NATIVE) -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYBROOK_TESTS=OFF \
	  $(if $(shell grep -s 'TALLYBROOK_SERVER_SETTINGS:FILEPATH=$(DEV_SETTINGS)' $(RELEASE_DIR)/CMakeCache.txt),-UTALLYBROOK_SERVER_SETTINGS) >/dev/null
	@ninja -C $(RELEASE_DIR) -j $(JOBS)

# The app runs against local stand-ins of the account service and the bank relay: the settings
# file that points at them is compiled in.
# The build's output goes to a log, so the terminal shows what the newcomer needs: the
# stand-ins' addresses and the confirmation codes.
run: deps
	@./scripts/dev-services start $(DEV_SETTINGS)
	@echo "make run: building the app in $(RUN_DIR) (output in $(RUN_DIR)/build.log)"
	@mkdir -p $(RUN_DIR) && cmake -S $(NATIVE) -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DTALLYBROOK_TESTS=OFF -DTALLYBROOK_SERVER_SETTINGS=$(DEV_SETTINGS) >$(RUN_DIR)/build.log 2>&1 \
	  && ninja -C $(RUN_DIR) -j $(JOBS) >>$(RUN_DIR)/build.log 2>&1 \
	  || { tail -n 40 $(RUN_DIR)/build.log; ./scripts/dev-services stop; exit 1; }
	@./scripts/run-app $(RUN_DIR)/tallybrook

# Every suite runs even when an earlier one fails; one summary line ends the output.
test: native-debug
	@./scripts/run-tests $(DEBUG_DIR)

bench: deps
	@cmake -S $(NATIVE) -B $(NATIVE)/build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYBROOK_TESTS=OFF -DTALLYBROOK_BENCH=ON >/dev/null
	@ninja -C $(NATIVE)/build/bench -j $(JOBS)
	@./scripts/run-benchmarks $(NATIVE)/build/bench

clean:
	rm -rf $(NATIVE)/build apps/web/dist

# Local services for `make run`: the account-service emulator on 127.0.0.1:9229, and the server
# settings file pointing at it (and at the relay sandbox on 127.0.0.1:8787), for
# -DTALLYBROOK_SERVER_SETTINGS=$(DEV_SETTINGS). `dev-services-stop` stops the emulator.
DEV_SETTINGS := $(abspath $(NATIVE)/build/dev-services/servers.json)
.PHONY: dev-services dev-services-stop
dev-services: deps
	@./scripts/dev-services start $(DEV_SETTINGS)
dev-services-stop:
	@./scripts/dev-services stop
