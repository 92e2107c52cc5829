# Front door: make | make test | make dist | make bench | make demo | make fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST = ctest --output-on-failure -j $(JOBS)
WINE_ENV = tools/with-xvfb.sh
WINE_PREFIX = $(CURDIR)/build/wineprefix

.PHONY: all deps native native-tsan native-release win32 win64 test test-native test-tsan test-windows test-win32 test-win64 bench demo fuzz dist clean

all: native native-release win32 win64

deps:
	@tools/install-deps.sh

build/%/build.ninja:
	cmake --preset $* >/dev/null

native native-tsan native-release win32 win64: %: build/%/build.ninja
	cmake --build build/$@ -j $(JOBS)

fuzz-build: build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)

test: deps all native-tsan
	$(MAKE) test-native test-tsan test-windows

test-native:
	cd build/native && $(CTEST)

test-tsan:
	cd build/native-tsan && $(CTEST)

# One Wine server and its services for the whole run, started outside ctest: a test
# starting just as the previous one's server shuts down can lose its connection to it,
# and services started by a test would hold that test's output pipe open to the end.
# Both architectures run in the one 64-bit prefix, one build after the other.
wine_ctest = tools/wine-prefix.sh && \
	$(WINE_ENV) sh -c 'export WINEPREFIX="$(WINE_PREFIX)"; wineserver -p; \
	  cmake/wine-run.sh wineboot >/dev/null 2>&1 </dev/null; rc=0; \
	  for b in $(1); do (cd build/$$b && $(CTEST)) || rc=1; done; wineserver -k; exit $$rc'

test-windows:
	$(call wine_ctest,win32 win64)

test-win32 test-win64: test-%:
	$(call wine_ctest,$*)

# Release packages in build/dist, one zip per Windows architecture.
dist: deps win32 win64
	cmake --build build/win32 --target dist
	cmake --build build/win64 --target dist

bench: deps native-release win32
	$(WINE_ENV) tools/run-benchmarks.sh

demo: deps all
	tools/demo.sh

fuzz: deps fuzz-build
	tools/run-fuzzers.sh $(FUZZ_SECONDS)

clean:
	rm -rf build
