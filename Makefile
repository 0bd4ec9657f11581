# The front door. `make test` installs what is missing, builds and runs every test.
.PHONY: bootstrap test test-asan build release fuzz bench clean

JOBS ?= $(shell nproc)

bootstrap:
	scripts/bootstrap.sh

build: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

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
