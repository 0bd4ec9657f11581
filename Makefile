# The front door. `make test` installs what is missing, builds and runs every test.
.PHONY: bootstrap test test-asan build release fuzz bench clean run

JOBS ?= $(shell nproc)

bootstrap:
	scripts/bootstrap.sh

build: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# `make run` shows the sample mailbox's Inbox; `make run ARGS="commands --filter reply"` runs
# quillmere-cli with other arguments.
CLI := build/dev/apps/quillmere-cli/quillmere-cli

run: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target quillmere-cli
ifeq ($(strip $(ARGS)),)
	$(CLI) show --sample
	@echo
	@echo "More: make run ARGS=\"--help\", ARGS=\"commands\", ARGS=\"parity\","
	@echo "      ARGS=\"run --cmd nav.inbox --query status\", ARGS=\"show --folder Projects\""
else
	$(CLI) $(ARGS)
endif

test: build
	ctest --preset dev -j $(JOBS)

test-asan: bootstrap
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

release: bootstrap
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

fuzz:
	scripts/bootstrap.sh --fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

bench: release
	scripts/bench.sh

clean:
	rm -rf build
