# Front door: make | make test | make bench | make demo | make fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST = ctest --output-on-failure -j $(JOBS)
WINE_ENV = tools/with-xvfb.sh
WINE_PREFIX = $(CURDIR)/build/wineprefix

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

# One Wine server and its services for the whole run, started outside ctest: a test
# starting just as the previous one's server shuts down can lose its connection to it,
# and services started by a test would hold that test's output pipe open to the end.
test-win32:
	tools/wine-prefix.sh
	$(WINE_ENV) sh -c 'export WINEPREFIX="$(WINE_PREFIX)"; wineserver -p; \
	  cmake/wine-run.sh wineboot >/dev/null 2>&1 </dev/null; \
	  cd build/win32 && $(CTEST); rc=$$?; wineserver -k; exit $$rc'

bench: deps native-release win32
	tools/run-benchmarks.sh

demo: deps all
	tools/demo.sh

fuzz: deps fuzz-build
	tools/run-fuzzers.sh $(FUZZ_SECONDS)

clean:
	rm -rf build
