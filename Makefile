# The two commands: `make play` and `make test`.
PACKAGES := build-essential cmake pkg-config clang libclang-rt-14-dev clang-format \
	libsdl2-dev libsdl2-image-dev libcairo2-dev libpango1.0-dev \
	libfluidsynth-dev timgm6mb-soundfont libsndfile1-dev \
	libavformat-dev libavcodec-dev libswscale-dev libswresample-dev \
	nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
	fonts-liberation fonts-liberation2 \
	lua5.4 liblua5.4-dev

JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
FUZZ_SECONDS ?= 60

.PHONY: deps build test play fuzz bench format clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

test: deps
	scripts/check-platform-fence.sh
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Plays the first example in a window; README.md says how to play the others.
play: build
	build/bin/runvessa build/examples/bounce.vlk

bench: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS) --target benchmarks
	build/bin/benchmarks

format:
	find src tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-test build-fuzz
