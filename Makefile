# SPDX-License-Identifier: MIT
# The commands a newcomer needs: `make run`, `make test` and `make package`.
BUILD ?= build
PACKAGE_BUILD ?= build-package
JOBS ?= $(shell nproc)

.PHONY: run test package test-wine32 clean

# Running needs neither the tests, nor the benchmarks, nor their packages.
run:
	@scripts/install-deps.sh run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM471_TESTS=OFF -DQM471_BENCHMARKS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	@scripts/run.sh $(BUILD)/bin/qm471

test:
	@scripts/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM471_TESTS=ON -DQM471_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Debian package, from an optimised build of the programs alone (no tests, no benchmarks): $(PACKAGE_BUILD)/qm471_*.deb.
package:
	@scripts/install-deps.sh package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQM471_TESTS=OFF -DQM471_BENCHMARKS=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/qm471_*.deb

# Opt-in, not part of CI (half an hour to an hour): the 32-bit host under a real 32-bit wine, in an i386
# Debian root run through qemu-user (scripts/wine32-root.sh, kept in build-wine32/ between runs).
test-wine32:
	@scripts/install-deps.sh test wine32
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM471_TESTS=ON -DQM471_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS) --target qm471-cli qm471-emu RH_Temp RH_Temp_wine windows_parts
	scripts/test-wine32.sh $(BUILD) build-wine32

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
