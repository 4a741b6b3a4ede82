#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/Files.h"

namespace {

constexpr int kChunkSize = 1024;           // device buffer in sample frames: ~23 ms at 44100 Hz
constexpr int kInitialMixerChannels = 32;  // grown on demand; a sample never holds more than five
// The top bit marks a stream channel; sample channels must stay below it.
constexpr AudioChannel kStreamTag = 0x80000000u;
// For example, slot 3 of sample 2 is channel (2 << 3) | 3 = 19.
constexpr int kSlotBits = 3;  // a sample channel is (sample handle << 3) | slot
// This comes to 0x0FFFFFFF; shifted left by three with all slot bits set it gives 0x7FFFFFFF, just
// short of the stream tag.
constexpr uint32_t kMaxSampleHandle = (kStreamTag >> kSlotBits) - 1;

// A slot number too big for its bits would spill into the sample handle.
static_assert(kAudioMaxPlaybacks <= (1 << kSlotBits));

// The state of one slot outlives its sound: whoever is handed the slot next inherits its volume
// and loop unless they are set again.
struct Playback {
  int mixerChannel = -1;   // the SDL_mixer channel this playback last started on
  // 0 means never started, since the counter is raised before it is stored and the first start
  // gets 1.
  uint64_t startedAt = 0;  // play order, to find the oldest playback
  int volume = kAudioMaxVolume;
  bool loop = false;
};

struct SampleEntry {
  Mix_Chunk* chunk = nullptr;
  Playback playbacks[kAudioMaxPlaybacks];
};

struct StreamEntry {
  Mix_Music* music = nullptr;
  int volume = kAudioMaxVolume;
  bool loop = false;
};

bool s_isOpen = false;
// Entries are never removed, only emptied, so a handle (index + 1) is never given out twice.
std::vector<SampleEntry> s_samples;
std::vector<StreamEntry> s_streams;
// Which sample channel last started each mixer channel; a mixer channel whose
// playback has ended may be taken over by another, so both checks are needed.
std::vector<AudioChannel> s_mixerOwner;
// It stays set when the music ends by itself, so it does not prove on its own that the stream is
// sounding.
AudioStream s_musicStream = 0;  // the stream last started as the music
uint64_t s_playCounter = 0;

// Integer division rounds down: with SDL_mixer's maximum of 128, volume 50 gives 64 and 99 gives
// 126.
int ToMixerVolume(int volume) {
  if (volume < 0) volume = 0;
  if (volume > kAudioMaxVolume) volume = kAudioMaxVolume;
  return volume * MIX_MAX_VOLUME / kAudioMaxVolume;
}

int ClampVolume(int volume) {
  return volume < 0 ? 0 : (volume > kAudioMaxVolume ? kAudioMaxVolume : volume);
}

// The pointer leads into s_samples, so it must not be kept across a load, which may move the
// entries.
SampleEntry* FindSample(AudioSample sample) {
  if (!s_isOpen || sample == 0 || sample > s_samples.size()) return nullptr;
  SampleEntry* entry = &s_samples[sample - 1];
  return entry->chunk ? entry : nullptr;
}

StreamEntry* FindStream(AudioStream stream) {
  if (!s_isOpen || stream == 0 || stream > s_streams.size()) return nullptr;
  StreamEntry* entry = &s_streams[stream - 1];
  return entry->music ? entry : nullptr;
}

bool IsStreamChannel(AudioChannel channel) {
  return (channel & kStreamTag) != 0;
}

AudioChannel SampleChannel(AudioSample sample, int slot) {
  return (sample << kSlotBits) | static_cast<AudioChannel>(slot);
}

// The sample entry and playback slot a sample channel names, or nullptr.
Playback* FindPlayback(AudioChannel channel, SampleEntry** entryOut) {
  if (IsStreamChannel(channel)) return nullptr;
  const int slot = static_cast<int>(channel & ((1u << kSlotBits) - 1));
  // Three bits can also hold 5 to 7, which would run past the playbacks array.
  if (slot >= kAudioMaxPlaybacks) return nullptr;
  // Channel 0 unpacks to sample 0, which FindSample rejects, so 0 can serve as "no channel".
  SampleEntry* entry = FindSample(channel >> kSlotBits);
  if (!entry) return nullptr;
  if (entryOut) *entryOut = entry;
  return &entry->playbacks[slot];
}

// Suppose channel 8 ended on mixer channel 4 and channel 19 then started there: the owner is now
// 19, so channel 8 counts as stopped although mixer channel 4 is busy.
bool PlaybackIsPlaying(AudioChannel channel, const Playback& playback) {
  const int mc = playback.mixerChannel;
  return mc >= 0 && mc < static_cast<int>(s_mixerOwner.size()) && s_mixerOwner[mc] == channel &&
         Mix_Playing(mc) != 0;
}

// Mix_PlayingMusic only tells that some music plays; s_musicStream tells whose it is.
bool MusicIsPlaying(AudioStream stream) {
  return stream != 0 && s_musicStream == stream && Mix_PlayingMusic() != 0;
}

// An idle mixer channel, growing the mixer when every channel is sounding; -1 when none can be had.
int FreeMixerChannel() {
  // s_mixerOwner has one entry per mixer channel, so its size doubles as the channel count.
  const int count = static_cast<int>(s_mixerOwner.size());
  for (int i = 0; i < count; ++i) {
    if (Mix_Playing(i) == 0) return i;
  }
  // With 32 busy channels this asks for 64 and returns 32, the first new one. The owner table must
  // grow with the mixer to keep the indexes matched.
  const int grown = Mix_AllocateChannels(count * 2);
  if (grown <= count) return -1;
  s_mixerOwner.resize(grown, 0);
  return count;
}

}  // namespace

bool AudioOpen(int frequency) {
  if (s_isOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);  // chunks decode Ogg without it; streams may need the codec library
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
    // Each step already taken is undone, so that a later AudioOpen can start afresh.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const int channels = Mix_AllocateChannels(kInitialMixerChannels);
  s_mixerOwner.assign(channels > 0 ? channels : 0, 0);
  s_musicStream = 0;
  s_isOpen = true;
  return true;
}

void AudioClose() {
  if (!s_isOpen) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  // The entries are emptied but the vectors keep their length, so handles from before the close
  // stay dead after the device is opened again.
  for (SampleEntry& entry : s_samples) {
    if (entry.chunk) Mix_FreeChunk(entry.chunk);
    entry = SampleEntry{};
  }
  for (StreamEntry& entry : s_streams) {
    if (entry.music) Mix_FreeMusic(entry.music);
    entry = StreamEntry{};
  }
  s_mixerOwner.clear();
  s_musicStream = 0;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s_isOpen = false;
}

bool AudioIsOpen() {
  return s_isOpen;
}

AudioSample AudioSampleLoad(const char* path) {
  if (!s_isOpen || !path || s_samples.size() >= kMaxSampleHandle) return 0;
  char native[kMaxFullPath];
  // Only a regular file: SDL would wait forever on a FIFO.
  if (!ToNativePath(path, native, sizeof native) || !FileExists(native)) return 0;
  SDL_RWops* file = SDL_RWFromFile(native, "rb");
  if (!file) return 0;
  // We close the file ourselves: SDL_mixer 2.6 leaks it on some short files when asked to.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
  SDL_RWclose(file);
  if (!chunk) return 0;
  // Converting to the device's format leaves the chunk in a buffer sized for the converter's widest
  // step, several times the sound (a mono 22,050 Hz sound played at 44,100 Hz stereo keeps about
  // 14 times its size); the samples stay loaded all session, so they keep only what they hold.
  if (chunk->allocated && chunk->abuf && chunk->alen > 0) {
    if (void* tight = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(tight);
  }
  s_samples.push_back(SampleEntry{});
  s_samples.back().chunk = chunk;
  return static_cast<AudioSample>(s_samples.size());
}

// The channel is not reserved: asking twice without starting it in between returns the same one.
AudioChannel AudioSampleGetChannel(AudioSample sample) {
  SampleEntry* entry = FindSample(sample);
  if (!entry) return 0;
  int oldest = 0;
  for (int slot = 0; slot < kAudioMaxPlaybacks; ++slot) {
    const AudioChannel channel = SampleChannel(sample, slot);
    if (!PlaybackIsPlaying(channel, entry->playbacks[slot])) return channel;
    // Idle slots return above, so this compares real starts only. With starts 7, 3, 9, 5 and 8,
    // slot 1 is the one to give way.
    if (entry->playbacks[slot].startedAt < entry->playbacks[oldest].startedAt) oldest = slot;
  }
  const AudioChannel channel = SampleChannel(sample, oldest);
  AudioChannelStop(channel);
  return channel;
}

void AudioSampleStop(AudioSample sample) {
  if (!FindSample(sample)) return;
  for (int slot = 0; slot < kAudioMaxPlaybacks; ++slot) AudioChannelStop(SampleChannel(sample, slot));
}

void AudioSampleFree(AudioSample sample) {
  SampleEntry* entry = FindSample(sample);
  if (!entry) return;
  // The playbacks stop while the chunk still exists; the emptied entry then keeps its place so
  // that other handles still match their index.
  AudioSampleStop(sample);
  Mix_FreeChunk(entry->chunk);
  *entry = SampleEntry{};
}

AudioStream AudioStreamCreateFile(const char* path) {
  // The limit keeps the new handle below the tag bit that AudioStreamChannel adds.
  if (!s_isOpen || !path || s_streams.size() >= kStreamTag - 1) return 0;
  char native[kMaxFullPath];
  if (!ToNativePath(path, native, sizeof native) || !FileExists(native)) return 0;
  Mix_Music* music = Mix_LoadMUS(native);
  if (!music) return 0;
  s_streams.push_back(StreamEntry{});
  s_streams.back().music = music;
  return static_cast<AudioStream>(s_streams.size());
}

AudioChannel AudioStreamChannel(AudioStream stream) {
  return FindStream(stream) ? (kStreamTag | stream) : 0;
}

void AudioStreamFree(AudioStream stream) {
  StreamEntry* entry = FindStream(stream);
  if (!entry) return;
  if (s_musicStream == stream) {
    Mix_HaltMusic();
    s_musicStream = 0;
  }
  Mix_FreeMusic(entry->music);
  *entry = StreamEntry{};
}

void AudioChannelSetVolume(AudioChannel channel, int volume) {
  volume = ClampVolume(volume);
  if (IsStreamChannel(channel)) {
    const AudioStream stream = channel & ~kStreamTag;
    StreamEntry* entry = FindStream(stream);
    if (!entry) return;
    entry->volume = volume;
    // The mixer has a single music volume, so a stream that was not the last one started only
    // stores its value; setting it here would change another stream's sound.
    if (s_musicStream == stream) Mix_VolumeMusic(ToMixerVolume(volume));
    return;
  }
  Playback* playback = FindPlayback(channel, nullptr);
  if (!playback) return;
  playback->volume = volume;
  if (PlaybackIsPlaying(channel, *playback)) Mix_Volume(playback->mixerChannel, ToMixerVolume(volume));
}

void AudioChannelSetLoop(AudioChannel channel, bool loop) {
  if (IsStreamChannel(channel)) {
    if (StreamEntry* entry = FindStream(channel & ~kStreamTag)) entry->loop = loop;
    return;
  }
  if (Playback* playback = FindPlayback(channel, nullptr)) playback->loop = loop;
}

void AudioChannelPlay(AudioChannel channel, bool restart) {
  if (IsStreamChannel(channel)) {
    const AudioStream stream = channel & ~kStreamTag;
    StreamEntry* entry = FindStream(stream);
    if (!entry) return;
    // If a different stream is playing, this does not return, and the start below replaces that
    // music.
    if (MusicIsPlaying(stream) && !restart) return;
    // The mixer keeps one music volume, so each stream brings its own when it starts.
    Mix_VolumeMusic(ToMixerVolume(entry->volume));
    // Mix_PlayMusic counts plays: 1 is once, -1 for ever.
    if (Mix_PlayMusic(entry->music, entry->loop ? -1 : 1) == 0) s_musicStream = stream;
    return;
  }
  SampleEntry* entry = nullptr;
  Playback* playback = FindPlayback(channel, &entry);
  if (!playback) return;
  int mixerChannel;
  if (PlaybackIsPlaying(channel, *playback)) {
    if (!restart) return;
    // A restart keeps the mixer channel it already holds, so it needs no free one.
    mixerChannel = playback->mixerChannel;
    Mix_HaltChannel(mixerChannel);
  } else {
    mixerChannel = FreeMixerChannel();
    if (mixerChannel < 0) return;
  }
  // A mixer channel keeps the volume of its previous user, so it must be set before each start.
  Mix_Volume(mixerChannel, ToMixerVolume(playback->volume));
  // Mix_PlayChannel counts repeats: 0 is once, -1 for ever.
  if (Mix_PlayChannel(mixerChannel, entry->chunk, playback->loop ? -1 : 0) < 0) {
    playback->mixerChannel = -1;
    return;
  }
  // Taking ownership here cuts off any earlier playback that still remembers this mixer channel.
  s_mixerOwner[mixerChannel] = channel;
  playback->mixerChannel = mixerChannel;
  playback->startedAt = ++s_playCounter;
}

// Stopping a sample leaves startedAt alone, so AudioSampleLastChannel can still name the stopped
// playback.
void AudioChannelStop(AudioChannel channel) {
  if (IsStreamChannel(channel)) {
    const AudioStream stream = channel & ~kStreamTag;
    if (FindStream(stream) && s_musicStream == stream) {
      Mix_HaltMusic();
      s_musicStream = 0;
    }
    return;
  }
  Playback* playback = FindPlayback(channel, nullptr);
  if (playback && PlaybackIsPlaying(channel, *playback)) Mix_HaltChannel(playback->mixerChannel);
}

bool AudioChannelIsPlaying(AudioChannel channel) {
  if (IsStreamChannel(channel)) {
    const AudioStream stream = channel & ~kStreamTag;
    return FindStream(stream) && MusicIsPlaying(stream);
  }
  Playback* playback = FindPlayback(channel, nullptr);
  return playback && PlaybackIsPlaying(channel, *playback);
}

int AudioChannelMixerVolume(AudioChannel channel) {
  if (IsStreamChannel(channel)) {
    const AudioStream stream = channel & ~kStreamTag;
    StreamEntry* entry = FindStream(stream);
    if (!entry) return 0;
    // Passing -1 reads the mixer's volume without changing it. A silent stream reports the volume
    // it would start with.
    return MusicIsPlaying(stream) ? Mix_VolumeMusic(-1) : ToMixerVolume(entry->volume);
  }
  Playback* playback = FindPlayback(channel, nullptr);
  if (!playback) return 0;
  return PlaybackIsPlaying(channel, *playback) ? Mix_Volume(playback->mixerChannel, -1)
                                               : ToMixerVolume(playback->volume);
}

int AudioSamplePlayingCount(AudioSample sample) {
  SampleEntry* entry = FindSample(sample);
  if (!entry) return 0;
  int count = 0;
  for (int slot = 0; slot < kAudioMaxPlaybacks; ++slot) {
    if (PlaybackIsPlaying(SampleChannel(sample, slot), entry->playbacks[slot])) ++count;
  }
  return count;
}

AudioChannel AudioSampleLastChannel(AudioSample sample) {
  SampleEntry* entry = FindSample(sample);
  if (!entry) return 0;
  int newest = -1;
  // Starting from 0 passes over slots that were never started; ended playbacks still count.
  uint64_t newestStart = 0;
  for (int slot = 0; slot < kAudioMaxPlaybacks; ++slot) {
    if (entry->playbacks[slot].startedAt > newestStart) {
      newestStart = entry->playbacks[slot].startedAt;
      newest = slot;
    }
  }
  return newest < 0 ? 0 : SampleChannel(sample, newest);
}

int AudioMusicMixerVolume() {
  return s_isOpen ? Mix_VolumeMusic(-1) : 0;
}

int AudioMixerMaxVolume() {
  return MIX_MAX_VOLUME;
}
