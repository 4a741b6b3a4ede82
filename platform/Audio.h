// The audio layer: one output device, samples decoded into memory and
// streams read from disk while they play. A sample plays on its own channels,
// at most kAudioMaxPlaybacks at once; asking for a channel while all of them
// are busy stops the one that started first and hands it out again. A stream
// is its own channel and plays as the music; only one stream sounds at a time,
// so starting one stops the music that was playing.
// Handles are opaque and never reused; 0 means none. Every call is safe with a
// handle of 0, a freed handle, or while no device is open (loads then fail and
// the rest does nothing). Main thread only: nothing here calls back into the
// program from the mixing thread.
#pragma once

#include <cstdint>

using AudioSample = uint32_t;
using AudioStream = uint32_t;
using AudioChannel = uint32_t;

constexpr int kAudioMaxPlaybacks = 5;  // simultaneous playbacks of one sample
constexpr int kAudioMaxVolume = 100;   // channel volume range is 0..kAudioMaxVolume

// Opens the default output device at frequency Hz (16-bit stereo); true when open.
[[nodiscard]] bool AudioOpen(int frequency);
// Stops everything, frees every sample and stream still loaded and closes the device.
void AudioClose();
bool AudioIsOpen();

// Decodes a whole .wav or .ogg file (game path, backslashes allowed) into memory; 0 on failure.
[[nodiscard]] AudioSample AudioSampleLoad(const char* path);
// A channel to play the sample on: an idle one, else the oldest playback, stopped; 0 for a bad sample.
[[nodiscard]] AudioChannel AudioSampleGetChannel(AudioSample sample);
// Stops every playback of the sample.
void AudioSampleStop(AudioSample sample);
void AudioSampleFree(AudioSample sample);

// Opens a .ogg or .wav file (game path) for streaming; 0 on failure.
[[nodiscard]] AudioStream AudioStreamCreateFile(const char* path);
// The channel through which the stream plays (the stream is its own channel).
AudioChannel AudioStreamChannel(AudioStream stream);
void AudioStreamFree(AudioStream stream);

// Volume 0..kAudioMaxVolume (clamped); applies at once to a channel that is playing.
void AudioChannelSetVolume(AudioChannel channel, int volume);
// Looping on or off; takes effect when the channel is next started.
void AudioChannelSetLoop(AudioChannel channel, bool loop);
// Starts the channel from the beginning; a channel already playing goes on unless restart is set.
void AudioChannelPlay(AudioChannel channel, bool restart);
void AudioChannelStop(AudioChannel channel);

// Observation, for diagnostics and tests.
bool AudioChannelIsPlaying(AudioChannel channel);
// The volume the mixer applies to the channel, 0..AudioMixerMaxVolume().
int AudioChannelMixerVolume(AudioChannel channel);
// How many playbacks of the sample are sounding now.
int AudioSamplePlayingCount(AudioSample sample);
// The channel of the sample's most recent start; 0 when it never started.
AudioChannel AudioSampleLastChannel(AudioSample sample);
// The mixer's volume for music, 0..AudioMixerMaxVolume().
int AudioMusicMixerVolume();
// The top of the mixer's volume scale (what kAudioMaxVolume maps onto).
int AudioMixerMaxVolume();
