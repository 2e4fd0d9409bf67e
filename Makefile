# Shortcuts for the two set-up scripts.
.PHONY: run test clean

run:
	scripts/run.sh

test:
	scripts/test.sh

clean:
	rm -rf build build-test build-asan build-bench build-fuzz
