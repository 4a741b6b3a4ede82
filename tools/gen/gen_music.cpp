// Generates the music in Music/: the menu theme and the mission tracks, each a
// loop of more than a minute synthesised from drums, bass, pads, arpeggios and a
// lead line, and encoded as Ogg Vorbis. Notes are mixed into a circular buffer
// (a tail that rings past the end lands at the start) and the echo runs twice
// round the loop, so the last sample flows into the first.
//
// usage: kelvaran-gen-music <data directory> [track index]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gen/AudioFiles.h"
#include "tools/gen/GenUtil.h"
#include "tools/gen/Synth.h"

using namespace gen;

namespace {

constexpr int kRate = 44100;

enum class Voice { Kick, Snare, Hat, OpenHat, Bass, Pad, Arp, Lead };

struct Note {
  Voice voice;
  double start, length;  // seconds
  double pitch;          // MIDI note
  double gain, pan;      // pan -1 (left) .. 1 (right)
};

// Modes of the tracks, as semitones above the tonic.
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
const int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
const int kPhrygian[7] = {0, 1, 3, 5, 7, 8, 10};
const int kHarmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

struct TrackSpec {
  const char* file;
  const char* title;
  double bpm;
  int bars;
  int root;                      // MIDI note of the key's tonic (bass octave)
  std::vector<int> progression;  // scale degrees, one chord per bar, repeated
  int drumStyle;                 // 0 sparse, 1 driving, 2 broken, 3 double-time
  double brightness;             // filter openness 0..1
  uint64_t seed;
  const int* scale = kMinor;  // the mode of the key
};

int ScaleNote(const int* scale, int root, int degree) {
  int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  int d = degree - oct * 7;
  return root + oct * 12 + scale[d];
}

class Mixer {
 public:
  explicit Mixer(size_t frames) : left(frames, 0.0), right(frames, 0.0), n(frames) {}

  void Render(const Note& note, double brightness, Noise& noise) {
    size_t start = size_t(note.start * kRate);
    double tail = 0;
    switch (note.voice) {
      case Voice::Kick:
        tail = 0.5;
        break;
      case Voice::Snare:
        tail = 0.35;
        break;
      case Voice::Hat:
        tail = 0.08;
        break;
      case Voice::OpenHat:
        tail = 0.35;
        break;
      case Voice::Bass:
        tail = 0.15;
        break;
      case Voice::Pad:
        tail = 1.2;
        break;
      case Voice::Arp:
        tail = 0.4;
        break;
      case Voice::Lead:
        tail = 0.35;
        break;
    }
    size_t count = size_t((note.length + tail) * kRate);
    size_t held = size_t(note.length * kRate);
    double f = NoteHz(note.pitch);
    double ph[3] = {0, 0.33, 0.71};
    Svf svf;
    LowPass lp(800 + 4000 * brightness, kRate);
    double gl = note.gain * std::sqrt(0.5 * (1 - note.pan)), gr = note.gain * std::sqrt(0.5 * (1 + note.pan));
    // Envelopes run as per-sample multipliers instead of exp() calls.
    auto decayPerSample = [](double seconds) { return std::exp(-1.0 / (seconds * kRate)); };
    double release = decayPerSample(tail * 0.3), rel = 1.0;
    double env = 1.0, envDec = 1.0, attack = 0.002, sweep = 1.0, sweepDec = 1.0;
    switch (note.voice) {
      case Voice::Kick:
        envDec = decayPerSample(0.16);
        sweepDec = decayPerSample(0.04);
        attack = 0.001;
        break;
      case Voice::Snare:
        envDec = decayPerSample(0.09);
        sweepDec = decayPerSample(0.05);
        svf.Set(1800, 0.9, kRate);
        attack = 0.001;
        break;
      case Voice::Hat:
        envDec = decayPerSample(0.02);
        svf.Set(7000, 0.7, kRate);
        attack = 0.001;
        break;
      case Voice::OpenHat:
        envDec = decayPerSample(0.12);
        svf.Set(7000, 0.7, kRate);
        attack = 0.001;
        break;
      case Voice::Bass:
        envDec = decayPerSample(0.6);
        sweepDec = decayPerSample(0.12);
        attack = 0.004;
        break;
      case Voice::Pad:
        attack = 0.35;
        break;
      case Voice::Arp:
        envDec = decayPerSample(0.12);
        break;
      case Voice::Lead:
        svf.Set(1200 + 3500 * brightness, 1.2, kRate);
        attack = 0.02;
        break;
    }
    size_t attackSamples = std::max<size_t>(1, size_t(attack * kRate));
    double vibPhase = 0, kickPhase = 0, snarePhase = 0;
    const double detune[3] = {1.0, 1.0042, 0.9961};
    for (size_t i = 0; i < count; ++i) {
      double a = i < attackSamples ? double(i) / attackSamples : 1.0;
      if (i >= attackSamples) env *= envDec;
      sweep *= sweepDec;
      if (i >= held) rel *= release;
      double v = 0;
      switch (note.voice) {
        case Voice::Kick:
          kickPhase += (45 + 90 * sweep) / kRate;
          v = std::sin(kTau * kickPhase) * a * env;
          break;
        case Voice::Snare:
          svf.Run(noise());
          snarePhase += 185.0 / kRate;
          v = (svf.band * 1.4 + Tri(snarePhase) * 0.5 * sweep) * a * env;
          break;
        case Voice::Hat:
        case Voice::OpenHat:
          svf.Run(noise());
          v = svf.high * a * env;
          break;
        case Voice::Bass:
          ph[0] += f / kRate;
          ph[1] += f * 0.5 / kRate;
          if ((i & 15) == 0) svf.Set(120 + (500 + 1500 * brightness) * sweep, 1.6, kRate);
          svf.Run(Saw(ph[0]) * 0.7 + Square(ph[1]) * 0.4);
          v = svf.low * rel * a * env;
          break;
        case Voice::Pad: {
          double sum = 0;
          for (int k = 0; k < 3; ++k) {
            ph[k] += f * detune[k] / kRate;
            sum += Saw(ph[k]);
          }
          v = lp(sum / 3.0) * a * rel;
          break;
        }
        case Voice::Arp:
          ph[0] += f / kRate;
          v = lp(Square(ph[0], 0.25)) * a * env * rel;
          break;
        case Voice::Lead: {
          vibPhase += 5.5 / kRate;
          double vib = 1.0 + 0.004 * Tri(vibPhase) * std::min(1.0, i / (0.3 * kRate));
          ph[0] += f * vib / kRate;
          ph[1] += f * vib * 1.003 / kRate;
          svf.Run(Saw(ph[0]) * 0.6 + Square(ph[1], 0.4) * 0.4);
          v = svf.low * a * rel;
          break;
        }
      }
      size_t idx = start + i;
      if (idx >= n) idx %= n;
      left[idx] += v * gl;
      right[idx] += v * gr;
    }
  }

  // Ping-pong echo run twice round the loop so its tail wraps into the start.
  void Echo(double seconds, double feedback, double wet) {
    size_t d = size_t(seconds * kRate);
    std::vector<double> bufL(d, 0.0), bufR(d, 0.0);
    std::vector<double> outL(n), outR(n);
    size_t w = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        double el = bufL[w], er = bufR[w];
        bufL[w] = right[i] * 0.5 + er * feedback;
        bufR[w] = left[i] * 0.5 + el * feedback;
        w = (w + 1) % d;
        outL[i] = left[i] + el * wet;
        outR[i] = right[i] + er * wet;
      }
    left.swap(outL);
    right.swap(outR);
  }

  std::vector<float> Interleaved(double peak) const {
    double m = 1e-9;
    for (size_t i = 0; i < n; ++i) m = std::max(m, std::max(std::abs(left[i]), std::abs(right[i])));
    std::vector<float> out(n * 2);
    for (size_t i = 0; i < n; ++i) {
      // Gentle saturation keeps peaks round after normalising.
      out[2 * i] = float(std::tanh(left[i] / m * 1.2) * peak);
      out[2 * i + 1] = float(std::tanh(right[i] / m * 1.2) * peak);
    }
    return out;
  }

 private:
  std::vector<double> left, right;
  size_t n;
};

std::vector<Note> Compose(const TrackSpec& s) {
  std::vector<Note> notes;
  Rng r(s.seed);
  double beat = 60.0 / s.bpm, bar = beat * 4;
  int plen = int(s.progression.size());
  // Sections of eight bars: 0 calm, 1 groove, 2 full with lead, 3 groove with lead.
  std::vector<int> lead;  // a motif of eight steps reused with variations
  for (int i = 0; i < 8; ++i) lead.push_back(r.Int(0, 4) * (r.Unit() < 0.7 ? 1 : -1) + (i % 4 == 0 ? 0 : 2));
  for (int b = 0; b < s.bars; ++b) {
    int section = (b / 8) % 4;
    if (s.drumStyle == 0) section = std::min(section, 2);
    int degree = s.progression[size_t(b % plen)];
    double t0 = b * bar;
    int chord[3] = {ScaleNote(s.scale, s.root + 12, degree), ScaleNote(s.scale, s.root + 12, degree + 2),
                    ScaleNote(s.scale, s.root + 12, degree + 4)};
    // Pad chord, one per bar.
    for (int k = 0; k < 3; ++k)
      notes.push_back({Voice::Pad, t0, bar * 0.98, double(chord[k] + 12), 0.11, (k - 1) * 0.5});
    // Bass: eighths on the root, with a fifth on the off beats in busy sections.
    for (int e = 0; e < 8; ++e) {
      if (section == 0 && e % 2) continue;
      int p = ScaleNote(s.scale, s.root, degree) + ((section >= 2 && e % 4 == 3) ? 7 : 0);
      notes.push_back({Voice::Bass, t0 + e * beat / 2, beat / 2 * 0.8, double(p), 0.42, 0.0});
    }
    // Drums.
    for (int sx = 0; sx < 16; ++sx) {
      double t = t0 + sx * beat / 4;
      bool kick = false, snare = false, hat = false, open = false;
      switch (s.drumStyle) {
        case 0:
          kick = sx == 0 || sx == 10;
          hat = sx % 4 == 2;
          break;
        case 1:
          kick = sx % 4 == 0;
          snare = sx == 4 || sx == 12;
          hat = sx % 2 == 0;
          open = sx == 14;
          break;
        case 2:
          kick = sx == 0 || sx == 6 || sx == 10;
          snare = sx == 4 || sx == 12;
          hat = sx % 2 == 1 || sx == 0;
          break;
        default:
          kick = sx % 4 == 0 || sx == 7;
          snare = sx == 4 || sx == 12 || sx == 15;
          hat = true;
          open = sx == 10;
          break;
      }
      if (section == 0) {
        snare = false;
        hat = hat && sx % 4 == 2;
      }
      if (kick) notes.push_back({Voice::Kick, t, 0.2, 36, 0.75, 0});
      if (snare) notes.push_back({Voice::Snare, t, 0.1, 38, 0.32, 0.1});
      if (hat) notes.push_back({Voice::Hat, t, 0.03, 42, 0.12 + 0.04 * (sx % 2 == 0), -0.3});
      if (open && section >= 1) notes.push_back({Voice::OpenHat, t, 0.1, 46, 0.12, 0.3});
    }
    // Arpeggio over the chord in sixteenths (eighths in calm sections).
    if (section >= 1 || s.drumStyle == 0) {
      int step = (section == 0) ? 2 : 1;
      for (int sx = 0; sx < 16; sx += step) {
        int k = (sx / step) % 4;
        int p = k == 3 ? chord[1] + 12 : chord[k];
        notes.push_back(
            {Voice::Arp, t0 + sx * beat / 4, beat / 4 * 0.7, double(p + 12), 0.1, std::sin(sx * 0.7) * 0.6});
      }
    }
    // Lead motif in sections 2 and 3: two bars per phrase.
    if (section >= 2) {
      for (int q = 0; q < 4; ++q) {
        int step = (b % 2) * 4 + q;
        if ((b % 4 == 3) && q == 3) continue;  // breathe at the end of a phrase
        int deg = degree + lead[size_t(step)] + ((b / 2) % 2 ? 2 : 0);
        notes.push_back({Voice::Lead, t0 + q * beat, beat * (q == 3 ? 0.9 : 0.8),
                         double(ScaleNote(s.scale, s.root + 24, deg)), 0.16, 0.15});
      }
    }
  }
  return notes;
}

void MakeTrack(const std::string& dataDir, const TrackSpec& s, bool& ok) {
  double seconds = s.bars * 4 * 60.0 / s.bpm;
  size_t frames = size_t(seconds * kRate);
  Mixer mix(frames);
  Noise noise(s.seed * 31 + 7);
  for (const Note& n : Compose(s)) mix.Render(n, s.brightness, noise);
  mix.Echo(60.0 / s.bpm * 0.75, 0.35, 0.3);
  std::vector<uint8_t> ogg = EncodeOgg(mix.Interleaved(0.85), 2, kRate, 0.25f, int(s.seed), s.title);
  if (ogg.empty() || !WriteFileIfChanged(OutPath(dataDir, std::string("Music/") + s.file), ogg)) {
    std::fprintf(stderr, "gen: cannot encode %s\n", s.file);
    ok = false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <data directory> [track index]\n", argv[0]);
    return 2;
  }
  // Each loop lasts more than a minute: bars x 4 beats x 60 / bpm seconds.
  const std::vector<TrackSpec> tracks = {
      {"quorlash_menu.ogg", "Kelvaran (menu)", 96, 28, 45, {0, 5, 3, 4}, 0, 0.35, 9001},
      {"kelvaran_01.ogg", "Valley Run", 124, 36, 45, {0, 0, 5, 6, 3, 3, 4, 4}, 1, 0.6, 9002},
      {"kelvaran_02.ogg", "Dust Front", 132, 36, 38, {0, 6, 5, 6}, 2, 0.7, 9003},
      {"kelvaran_03.ogg", "Frozen Relay", 118, 32, 40, {0, 1, 0, 6, 5, 1, 4, 4}, 1, 0.45, 9004},
      {"kelvaran_04.ogg", "Fortress", 140, 40, 36, {0, 0, 1, 1, 5, 5, 4, 6}, 3, 0.8, 9005},
      {"kelvaran_05.ogg", "Ember Fields", 110, 32, 43, {0, 3, 5, 4}, 2, 0.55, 9006},
      // The second band, its boss, the third band, its boss, and the ending.
      {"kelvaran_06.ogg", "Dune Sea", 128, 36, 41, {0, 3, 4, 3, 0, 5, 4, 6}, 2, 0.65, 9007, kDorian},
      {"kelvaran_07.ogg", "Polar Night", 112, 32, 38, {0, 1, 0, 6, 5, 1, 0, 0}, 1, 0.4, 9008, kPhrygian},
      {"kelvaran_08.ogg",
       "Iron Carrier",
       146,
       44,
       40,
       {0, 0, 5, 5, 3, 3, 4, 4},
       3,
       0.85,
       9009,
       kHarmonicMinor},
      {"kelvaran_09.ogg", "Ash Wind", 122, 36, 37, {0, 6, 5, 1}, 2, 0.55, 9010, kPhrygian},
      {"kelvaran_10.ogg", "Citadel", 150, 48, 35, {0, 1, 0, 6, 5, 4, 3, 4}, 3, 0.9, 9011, kHarmonicMinor},
      {"kelvaran_ending.ogg", "Dawn over Kelvaran", 88, 24, 48, {0, 4, 5, 3}, 0, 0.4, 9012, kMajor},
  };
  bool ok = true;
  if (argc == 3) {
    // One track per call lets the build encode them in parallel.
    size_t i = size_t(std::atoi(argv[2]));
    if (i >= tracks.size()) return 2;
    MakeTrack(argv[1], tracks[i], ok);
  } else {
    for (const TrackSpec& t : tracks) MakeTrack(argv[1], t, ok);
  }
  return ok ? 0 : 1;
}
