// The sound manager: every sound effect and all music of the game. Game code
// names sound events ("menu_choose_01"), which sound.ini maps to up to ten
// files (one picked at random per lookup) and a volume; music is named by file.
// A sound index is a position in the table of loaded files, valid for the
// whole run; -1 means no sound, and PlaySound(-1, ...) does nothing, so a
// lookup can be passed straight on. Tables are fixed and only grow until
// FreeMusicManager. When no output device can be opened the game runs silent:
// every load fails with its log line and every other call does nothing.
// One instance, g_OggManager; InitSound once at the first device restoration,
// FreeMusicManager once at shutdown. Main thread only.
#pragma once

#include "platform/Audio.h"

constexpr int kMaxSoundEvents = 100;
constexpr int kMaxSounds = 100;
constexpr int kMaxEventFiles = 10;
constexpr int kSoundNameSize = 60;  // names and paths keep at most 59 characters
constexpr int kSoundFrequency = 44100;
constexpr float kDefaultMusicVolume = 0.8f;
constexpr float kDefaultSfxVolume = 0.75f;

constexpr int SOUND_SAMPLE = 0;  // decoded into memory, several playbacks at once
constexpr int SOUND_STREAM = 1;  // music, read from disk while playing

// One section of sound.ini.
struct SoundEvent {
  char name[kSoundNameSize] = {};                   // section name, compared case-sensitively
  char files[kMaxEventFiles][kSoundNameSize] = {};  // paths relative to the current directory
  int fileCount = 0;
  float volume = 1.0f;  // the event's volume factor
};

// One loaded file.
struct SoundRecord {
  char name[kSoundNameSize] = {};  // the path it was loaded under
  AudioSample sample = 0;          // for SOUND_SAMPLE
  AudioStream stream = 0;          // for SOUND_STREAM
  int kind = SOUND_SAMPLE;
  float volume = 1.0f;  // 1.0 on load, then the volume of the event that last chose it
};

class COggManager {
 public:
  // Opens the output device, reads the volumes from config.ini and the events from sound.ini; 1.
  int InitSound();
  // Replaces the events with the sections of file (relative to the current directory), at most 100.
  void LoadSoundEvents(const char* file);
  // Loads path as SOUND_SAMPLE or SOUND_STREAM into the next record; 1 loaded, 0 not.
  int LoadMusicFile(const char* path, int kind);
  // Index of the record loaded under path, loading it as a sample when new; -1 when it cannot be loaded.
  [[nodiscard]] int GetSample(const char* path);
  // As GetSample, loading a new file as a stream.
  [[nodiscard]] int GetStream(const char* path);
  // Index of one file of the last event called name, picked at random; -1 (and a warning) when unknown.
  [[nodiscard]] int FindSoundEvent(const char* name);
  // Plays a record once, or looped when loop is 1, scaled by factor; 1 played, 0 for a bad index.
  int PlaySound(int index, int loop, float factor);
  // Stops every playback of every record; 1.
  int StopAllSounds();
  // Music volume 0..1, applied at once to every stream; 1.
  int SetMusicVolume(float volume);
  float GetMusicVolume() const { return musicVolume; }
  // Effects volume 0..1, applied from the next play; 1.
  int SetSfxVolume(float volume);
  float GetSfxVolume() const { return sfxVolume; }
  // Loads every .ogg, then every .wav file of dir (ending in a backslash) as a sample.
  void LoadSoundDirectory(const char* dir);
  // Stops and frees every record and closes the device; 0.
  int FreeMusicManager();

  SoundEvent events[kMaxSoundEvents];
  unsigned eventCount = 0;
  SoundRecord sounds[kMaxSounds];
  unsigned soundCount = 0;
  float musicVolume = kDefaultMusicVolume;  // 0..1, applies to streams
  float sfxVolume = kDefaultSfxVolume;      // 0..1, applies to samples

 private:
  int FindOrLoad(const char* path, int kind);
};

extern COggManager g_OggManager;
