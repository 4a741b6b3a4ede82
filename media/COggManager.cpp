#include "media/COggManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "platform/Files.h"

COggManager g_OggManager;

namespace {

constexpr size_t kSectionBlockSize = 10000;  // section names beyond this block are not seen
constexpr size_t kIniValueSize = 255;

// Copies src into a name field, cutting it to the field.
void CopyName(char (&dst)[kSoundNameSize], const char* src) {
  CopyText(dst, src);
}

// A 0..1 volume product scaled to the channel's 0..100, truncated; out-of-range and NaN products are held at
// the ends.
int ChannelVolume(float scaled) {
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= static_cast<float>(kAudioMaxVolume)) return kAudioMaxVolume;
  return static_cast<int>(scaled);
}

struct DirectoryLoad {
  COggManager* manager;
  const char* dir;
};

void LoadDirectoryFile(const char* name, void* userData) {
  const DirectoryLoad* load = static_cast<const DirectoryLoad*>(userData);
  char path[kMaxPath];
  snprintf(path, sizeof path, "%s%s", load->dir, name);
  load->manager->LoadMusicFile(path, SOUND_SAMPLE);
}

}  // namespace

int COggManager::InitSound() {
  // SDL_mixer is linked in, so unlike a library loaded at run time it cannot be
  // missing; without a device the game goes on silent.
  if (!AudioOpen(kSoundFrequency))
    LogMessage("Sound: WARNING: the audio device could not start; the game plays silent");
  musicVolume = kDefaultMusicVolume;
  sfxVolume = kDefaultSfxVolume;
  soundCount = 0;
  ReadSettingFraction("OPTIONS", "MusicVolume", &musicVolume);
  ReadSettingFraction("OPTIONS", "SfxVolume", &sfxVolume);
  LoadSoundEvents("sound.ini");
  return 1;
}

void COggManager::LoadSoundEvents(const char* file) {
  eventCount = 0;
  char path[kMaxPath];
  if (!ToNativePath(file, path, sizeof path)) return;
  // The file is read once; its events' samples are loaded now, so no sound file is opened while
  // the game plays.
  IniDocument script;
  script.Load(path);
  char block[kSectionBlockSize];
  script.SectionNames(block, sizeof block);
  block[kSectionBlockSize - 2] = block[kSectionBlockSize - 1] = '\0';

  char value[kIniValueSize];
  for (const char* section = block; *section && eventCount < kMaxSoundEvents;
       section += strlen(section) + 1) {
    SoundEvent& event = events[eventCount++];
    event = SoundEvent{};
    CopyName(event.name, section);
    // Keys are read under the full section name; only the stored copy is cut.
    if (script.Get(section, "volume", value, sizeof value) > 0) {
      event.volume = static_cast<float>(atof(value));
    }
    for (int j = 0; j < kMaxEventFiles; ++j) {
      char key[16];
      snprintf(key, sizeof key, "file%d", j);
      if (script.Get(section, key, value, sizeof value) == 0) break;
      CopyName(event.files[event.fileCount++], value);
    }
  }
  for (unsigned e = 0; e < eventCount; ++e)
    for (int f = 0; f < events[e].fileCount; ++f) (void)GetSample(events[e].files[f]);
  LogMessagef(0, "Loading sound events script: %d events parsed", static_cast<int>(eventCount));
}

int COggManager::LoadMusicFile(const char* path, int kind) {
  if (!path) path = "";
  if (soundCount >= kMaxSounds) {
    LogMessage("WARNING: COggManager::LoadMusicFile(): too many sound files");
    return 0;
  }
  // Without a device no file can load; the start said so once, each file need not.
  if (!AudioIsOpen()) return 0;
  SoundRecord record;
  if (kind == SOUND_SAMPLE) {
    record.sample = AudioSampleLoad(path);
  } else if (kind == SOUND_STREAM) {
    record.stream = AudioStreamCreateFile(path);
  }
  if (record.sample == 0 && record.stream == 0) {
    LogMessagef(0, "Loading sound: '%s' ... FAILED", path);
    return 0;
  }
  record.kind = kind;
  record.volume = 1.0f;
  CopyName(record.name, path);
  sounds[soundCount++] = record;
  LogMessagef(0, "Loading sound: '%s' ... OK", path);
  return 1;
}

int COggManager::FindOrLoad(const char* path, int kind) {
  // Records hold the path cut to the name field, so compare against the same
  // cut: a long path is then found again instead of loaded anew on every call.
  if (!path) path = "";
  char key[kSoundNameSize];
  CopyName(key, path);
  for (unsigned i = 0; i < soundCount; ++i) {
    if (strcmp(sounds[i].name, key) == 0) return static_cast<int>(i);
  }
  if (!LoadMusicFile(path, kind)) return -1;
  return static_cast<int>(soundCount) - 1;
}

int COggManager::GetSample(const char* path) {
  return FindOrLoad(path, SOUND_SAMPLE);
}

int COggManager::GetStream(const char* path) {
  return FindOrLoad(path, SOUND_STREAM);
}

int COggManager::FindSoundEvent(const char* name) {
  if (!name) name = "";
  const SoundEvent* found = nullptr;
  for (unsigned i = 0; i < eventCount; ++i) {
    if (strcmp(events[i].name, name) == 0) found = &events[i];
  }
  if (!found || found->fileCount < 1) {
    LogMessagef(0, "Warning: couldn't find sound event - %s", name);
    return -1;
  }
  const int d = found->fileCount == 1 ? 0 : RandomInt(0, found->fileCount - 1);
  const int index = GetSample(found->files[d]);
  if (index < 0) return -1;
  sounds[index].volume = found->volume;
  return index;
}

int COggManager::PlaySound(int index, int loop, float factor) {
  if (index < 0 || static_cast<unsigned>(index) >= soundCount) return 0;
  const SoundRecord& record = sounds[index];
  AudioChannel channel;
  if (record.kind == SOUND_STREAM) {
    channel = AudioStreamChannel(record.stream);
    AudioChannelSetVolume(channel, ChannelVolume(musicVolume * 100.0f));
  } else {
    channel = AudioSampleGetChannel(record.sample);
    AudioChannelSetVolume(channel, ChannelVolume(record.volume * sfxVolume * 100.0f * factor));
  }
  AudioChannelSetLoop(channel, loop == 1);
  AudioChannelPlay(channel, loop == 1);
  return 1;
}

int COggManager::StopAllSounds() {
  for (unsigned i = 0; i < soundCount; ++i) {
    if (sounds[i].kind == SOUND_STREAM) {
      AudioChannelStop(AudioStreamChannel(sounds[i].stream));
    } else {
      AudioSampleStop(sounds[i].sample);
    }
  }
  return 1;
}

int COggManager::SetMusicVolume(float volume) {
  for (unsigned i = 0; i < soundCount; ++i) {
    if (sounds[i].kind == SOUND_STREAM) {
      AudioChannelSetVolume(AudioStreamChannel(sounds[i].stream), ChannelVolume(volume * 100.0f));
    }
  }
  musicVolume = volume;
  return 1;
}

int COggManager::SetSfxVolume(float volume) {
  sfxVolume = volume;
  return 1;
}

void COggManager::LoadSoundDirectory(const char* dir) {
  DirectoryLoad load{this, dir};
  EnumerateFiles(dir, "*.ogg", LoadDirectoryFile, &load);
  EnumerateFiles(dir, "*.wav", LoadDirectoryFile, &load);
}

int COggManager::FreeMusicManager() {
  StopAllSounds();
  for (unsigned i = 0; i < soundCount; ++i) {
    AudioSampleFree(sounds[i].sample);
    AudioStreamFree(sounds[i].stream);
    sounds[i].sample = 0;
    sounds[i].stream = 0;
  }
  // With the handles gone the records cannot play; emptying the table keeps
  // later calls from reaching them.
  soundCount = 0;
  AudioClose();
  LogMessage("COggManager::FreeMusicManager()");
  return 0;
}
