# Front door: make | make test | make bench | make demo | make fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST = ctest --output-on-failure -j $(JOBS)
WINE_ENV = tools/with-xvfb.sh

.PHONY: all deps native native-tsan native-release win32 test test-native test-tsan test-win32 bench demo fuzz clean

all: native native-release win32

deps:
	@tools/install-deps.sh

build/%/build.ninja:
	cmake --preset $* >/dev/null

native native-tsan native-release win32: %: build/%/build.ninja
	cmake --build build/$@ -j $(JOBS)

fuzz-build: build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)

test: deps all native-tsan
	$(MAKE) test-native test-tsan test-win32

test-native:
	cd build/native && $(CTEST)

test-tsan:
	cd build/native-tsan && $(CTEST)

test-win32:
	tools/wine-prefix.sh
	$(WINE_ENV) sh -c 'cd build/win32 && $(CTEST)'

bench: deps native-release win32
	tools/run-benchmarks.sh

demo: deps all
	tools/demo.sh

fuzz: deps fuzz-build
	tools/run-fuzzers.sh $(FUZZ_SECONDS)

clean:
	rm -rf build
