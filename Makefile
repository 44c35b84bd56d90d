# The two set-up commands are `make run` and `make test`; the rest are parts of them.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: run test deps build bench web serve windows package reference-images format clean

run: build
	./build/nuriham

test: deps
	scripts/run-tests.sh

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DNURIHAM_TESTS=OFF -DNURIHAM_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)
	scripts/run-bench.sh

# The browser game: build-web/dist/ holds the page, nuriham.js and nuriham.wasm.
web:
	JOBS=$(JOBS) scripts/build-web.sh

serve: web
	@echo "serving build-web/dist/ at http://127.0.0.1:8000/ (Ctrl-C stops)"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/dist

# The Windows game: build-windows/nuriham-windows-x64.zip (the folder
# build-windows/dist/누리함/) and the installer build-windows/nuriham-setup-x64.exe.
windows:
	JOBS=$(JOBS) scripts/build-windows.sh

# The Debian package, built from a Release build: build-package/nuriham_VERSION_ARCH.deb.
package: deps
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DNURIHAM_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB

# The screen-image test's reference pictures (tests/render/reference/) and the
# README's two pictures (docs/), taken again from the real program; review the
# git diff before committing it.
reference-images: deps
	JOBS=$(JOBS) scripts/reference-images.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-bench build-web build-windows build-package
