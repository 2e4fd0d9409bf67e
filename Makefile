# make run  - installs what is missing, builds and starts the program
# make test - installs what is missing, builds and runs every test
JOBS ?= $(shell nproc)

.PHONY: deps run test build clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALIWEN_BUILD_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	build/bin/taliwen

test: deps
	scripts/test.sh

clean:
	rm -rf build build-test build-asan
