/*
 * Turns float samples into complete sound files held in memory, leaving it to the caller to store
 * the bytes. The WAV path writes a fixed header and then quantises each sample. The Ogg path feeds
 * blocks of samples to the Vorbis encoder, packs the resulting packets into Ogg pages and appends
 * each finished page to the output.
 */
#include "tools/gen/AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "tools/gen/GenUtil.h"

namespace gen {

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int channels, int rate) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. One mono sample gives 38.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, uint32_t(channels));
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate * channels * 2));
  Put16(out, uint32_t(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (float s : samples) {
    // Scaling by 32767 keeps both ends symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
    // Clamping first keeps louder samples from wrapping round.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, uint32_t(uint16_t(int16_t(v))));
  }
  return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate, float quality,
                               int serial, const std::string& title) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Settings the encoder refuses give an empty result; only vi has been set up by then, so only vi
  // is cleared.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&vc, "ARTIST", "Kelvaran content generator");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  // The three header packets must come first and in this order. The flush after them closes their
  // page, because Vorbis audio has to begin on a fresh one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto emit = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) emit(og);

  size_t frames = samples.size() / size_t(channels), pos = 0;
  const size_t chunk = 4096;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, frames - pos);
    // Once all frames are consumed n is 0, and reporting 0 samples tells the encoder that the
    // stream ends. The loop then finishes when the page carrying the end mark has been emitted.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      // Splits interleaved samples into one buffer per channel: in stereo, channel 1 of frame 5 is
      // samples[11].
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[(pos + i) * size_t(channels) + size_t(c)];
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          emit(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Released in reverse order of setup; vi goes last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace gen
