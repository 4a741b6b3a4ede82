# Kelvaran: the two commands a new machine needs.
#   make run   installs what is missing, builds, starts the game on the source tree's data
#   make test  installs what is missing, builds, runs every test headless
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.

JOBS     ?= $(shell nproc)
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD    ?= build-sanitize
CMAKE_FLAGS += -DKELVARAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD    ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
ARGS     ?=
PREFIX   ?= /usr/local

.PHONY: all deps configure build run test bench contact-sheet install clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game finds data/ beside its build tree; settings, saves and the log go to the XDG directories.
run: build
	./$(BUILD)/kelvaran $(ARGS)

test: build
	@bash scripts/run-tests $(BUILD) $(JOBS)

bench: build
	@bash scripts/run-bench $(BUILD)

# Every model of data/Models rendered headless into contact-sheet.png (not kept in git).
contact-sheet: build
	cd data && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy \
	  ../$(BUILD)/tools/gen/kelvaran-contact-sheet ../contact-sheet.png

# The game, its data, desktop entry, icons, AppStream data and manual under PREFIX.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-sanitize
