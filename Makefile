# Kelvaran: the two commands a new machine needs.
#   make run   installs what is missing, builds, starts the game in the data directory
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

.PHONY: all deps configure build run test bench contact-sheet docs clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd data && ../$(BUILD)/kelvaran $(ARGS)

test: build
	@bash scripts/run-tests $(BUILD) $(JOBS)

bench: build
	@bash scripts/run-bench $(BUILD)

# Every model of data/Models rendered headless into contact-sheet.png (not kept in git).
contact-sheet: build
	cd data && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy \
	  ../$(BUILD)/tools/gen/kelvaran-contact-sheet ../contact-sheet.png

# The data-format documents of docs/, written from the readers' own tables (a test compares them).
docs: build
	$(BUILD)/tools/kelvaran-data doc all docs

clean:
	rm -rf build build-sanitize
