# Kelvaran: the two commands a new machine needs.
#   make run   installs what is missing, builds, starts the game on the source tree's data
#   make test  installs what is missing, builds, runs every test headless
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
# Long checks, in neither make test nor CI:
#   make fuzz FUZZ_SECONDS=N   every reader's libFuzzer target for N seconds (clang, build-fuzz)
#   make soak SOAK_MINUTES=N   the sanitizer build plays the campaign in a loop for N minutes
#   make bot BOT_BAND=N        the scripted pilot plays band N (missions 15N-14 to 15N) headless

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
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 8
SOAK_MINUTES ?= 30

.PHONY: all deps configure build run test bench bot contact-sheet install docs demo fuzz soak clean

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

# The scripted pilot plays a band of missions headless (BOT_BAND 1, 2 or 3; BOT_JOBS side by side) and
# prints each one's result. Not part of make test.
BOT_BAND ?= 1
BOT_JOBS ?= 3
bot: build
	@bash scripts/run-bot $(BUILD) $(BOT_BAND) $(BOT_JOBS)

# Every model of data/Models rendered headless into contact-sheet.png (not kept in git).
contact-sheet: build
	cd data && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy \
	  ../$(BUILD)/tools/gen/kelvaran-contact-sheet ../contact-sheet.png

# The game, its data, desktop entry, icons, AppStream data and manual under PREFIX.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The data-format documents of docs/, written from the readers' own tables (a test compares them).
docs: build
	$(BUILD)/tools/kelvaran-data doc all docs

# The main menu's demo recording, data/Replays/demo.krec, made again from tools/demo/demo-input.txt.
demo: build
	@bash scripts/make-demo $(BUILD)

# Fuzz targets build in their own directory with clang, ASan, UBSan and libFuzzer.
fuzz:
	@bash scripts/install-deps --fuzz
	@cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKELVARAN_FUZZ=ON \
	  -DKELVARAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz --target fuzz_targets -j $(JOBS)
	@bash scripts/run-fuzz build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

soak:
	@$(MAKE) --no-print-directory build SANITIZE=1
	@bash scripts/run-soak build-sanitize $(SOAK_MINUTES)

clean:
	rm -rf build build-sanitize build-fuzz
