# Wraps CMake: `make`, `make run`, `make test`, `make install`, `make uninstall`, `make asan`,
# `make bench`, `make fuzz`; `make deb` and `make dist` make the release. On a bare Debian machine `./run` and `./run test` first install the
# packages these need.
BUILD ?= build
# The project's version, as CMakeLists.txt gives it.
VERSION := $(shell sed -n 's/^project.devuva .*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
BENCH_SECONDS ?= 10
BENCH_REPEATS ?= 5
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++

.PHONY: all configure build program run test install uninstall asan bench fuzz clean format version deb dist

all: build

configure:
	cmake -S . -B "$(BUILD)" $(CMAKE_FLAGS)

# The program and, where GoogleTest is installed, the tests.
build: configure
	cmake --build "$(BUILD)" -j $(JOBS)

# The program alone, which needs neither GoogleTest nor tmux.
program: configure
	cmake --build "$(BUILD)" -j $(JOBS) --target devuva

# make's status, not the program's: 2 whenever the program's was not 0 (./run
# passes the program's own through).
run: program
	"$(BUILD)/devuva"

# Stops before building when the configured build dir ($1) found the tests' packages missing.
tests_present = @missing=$$(cat "$(1)/tests_missing" 2>/dev/null); if [ -n "$$missing" ]; then \
	echo "make $@: the tests need these Debian packages, not installed: $$missing" \
	"(sudo apt-get install $$missing, or ./run test)" >&2; exit 1; fi

test: configure
	$(call tests_present,$(BUILD))
	cmake --build "$(BUILD)" -j $(JOBS)
	tests/ctest_report.sh "$(BUILD)" --output-on-failure -j $(JOBS)

# A stripped program and the manual page under PREFIX (and DESTDIR, when set).
install: program
	cmake --install "$(BUILD)" --prefix "$(PREFIX)" --strip

# Removes the files that the last install from this build dir put in place, as
# its manifest lists them, under the same DESTDIR (the manifest leaves it out);
# the directories stay, since other programs may keep files there too.
uninstall:
	@manifest="$(BUILD)/install_manifest.txt"; \
	if [ ! -f "$$manifest" ]; then echo "make $@: nothing to remove, no $$manifest" >&2; exit 1; fi; \
	failed=0; \
	while IFS= read -r file || [ -n "$$file" ]; do \
		file="$(DESTDIR)$$file"; \
		if [ -e "$$file" ] || [ -L "$$file" ]; then \
			if rm -f -- "$$file"; then echo "removed $$file"; else failed=1; fi; \
		fi; \
	done <"$$manifest"; \
	if [ $$failed = 0 ]; then rm -f -- "$$manifest"; else exit 1; fi

asan:
	cmake -S . -B build-asan -DDEVUVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	$(call tests_present,build-asan)
	cmake --build build-asan -j $(JOBS)
	tests/ctest_report.sh build-asan --output-on-failure -j $(JOBS) -LE e2e

bench:
	cmake -S . -B build-bench -DDEVUVA_BENCH=ON -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/devuva_bench
	python3 bench/whole_process.py --seconds $(BENCH_SECONDS) --repeats $(BENCH_REPEATS) build-bench/devuva

# libFuzzer targets (clang, ASan and UBSan), each run FUZZ_SECONDS side by side.
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DDEVUVA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_binaries
	fuzz/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The Debian package in build-deb/, after what its build needs is installed
# where missing.
deb:
	./run deb-packages
	tools/build_deb.sh

# The release tarball of the last commit and its checksum; the same commit
# gives the same bytes. Uncommitted changes are not in it.
dist:
	@if [ -n "$$(git status --porcelain)" ]; then \
		echo "make $@: warning: the working tree has uncommitted changes; they are not in the tarball" >&2; fi
	git archive --format=tar --prefix=devuva-$(VERSION)/ -o devuva-$(VERSION).tar HEAD
	gzip -9nf devuva-$(VERSION).tar
	sha256sum devuva-$(VERSION).tar.gz >SHA256SUMS
	@cat SHA256SUMS

version:
	@echo $(VERSION)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-bench build-fuzz build-deb
