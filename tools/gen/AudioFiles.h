// Sound file writers of the generators: 16-bit PCM .wav and Ogg Vorbis through
// libvorbisenc, both giving the same bytes for the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// Mono or interleaved stereo samples in -1..1.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int channels, int rate);
// Ogg Vorbis at the given VBR quality (-0.1 .. 1.0); stream serial fixed by `serial`.
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate, float quality,
                               int serial, const std::string& title);

}  // namespace gen
