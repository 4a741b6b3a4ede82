// Generates the sound effects in Sound/ as 16-bit mono .wav files: explosions from
// filtered noise, shots and lasers from pitch sweeps, chimes and fanfares from
// simple tones. Every sound comes from its own seeded noise stream.
//
// usage: kelvaran-gen-sounds <data directory>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/gen/AudioFiles.h"
#include "tools/gen/GenUtil.h"
#include "tools/gen/Synth.h"

using namespace gen;

namespace {

// Sets both the time step in Make and the pitch of the sounds: the phases advance by frequency /
// kRate once per sample, so the filters, the callbacks and the written header must all use this
// one rate.
constexpr int kRate = 22050;
std::string g_data;
// Only ever goes from true to false, so one failed write doesn't stop the sounds after it but
// still shows in the exit code.
bool g_ok = true;

// Renders `seconds` of f(t, noise) and writes it normalised to the given peak;
// drive above 1 compresses it (tanh) for more body at the same peak.
void Make(const std::string& name, double seconds, double peak,
          const std::function<double(double, Noise&)>& f, double drive = 1.0) {
  // The seed depends on the name alone, so adding or reordering sounds leaves the others
  // unchanged, while renaming one gives it different noise.
  Noise noise(HashName(name));
  size_t n = size_t(seconds * kRate);
  std::vector<float> s(n);
  // The tiny floor keeps the division below finite when a sound is silent.
  double maxv = 1e-9;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // Called exactly once per sample in time order; callbacks that keep a phase or filter state
    // rely on this.
    double v = f(t, noise);
    // Short fades at both ends keep clicks out.
    v *= std::min(1.0, t / 0.002) * std::min(1.0, (seconds - t) / 0.01);
    s[i] = float(v);
    // Measured after the fades, so the scale comes from samples that are really written.
    maxv = std::max(maxv, std::abs(v));
  }
  // Dividing by tanh(drive) puts the loudest sample exactly at the peak. With drive 3 and peak
  // 0.9, a sample at half the maximum becomes tanh(1.5) / tanh(3) * 0.9, about 0.82 instead of
  // 0.45.
  for (float& v : s) v = float(std::tanh(v / maxv * drive) / std::tanh(drive) * peak);
  if (!WriteFileIfChanged(OutPath(g_data, "Sound/" + name + ".wav"), EncodeWav(s, 1, kRate))) g_ok = false;
}

// Low rumbling blast: noise through a falling low-pass, with a thump at the start.
void Explosion(const std::string& name, double seconds, double cutoff, double decay, double thump) {
  // The filters and phase are captured by reference, which is valid because Make finishes calling
  // the function before these locals go away.
  Svf svf;
  LowPass lp(cutoff, kRate);
  double phase = 0;
  Make(
      name, seconds, 0.9,
      [=, &svf, &lp, &phase](double t, Noise& n) mutable {
        // Falls towards a floor of 60 Hz: with cutoff 1600 and decay 0.5 it starts at 1660 and is
        // near 649 after 0.75 s.
        double c = cutoff * std::exp(-t / (decay * 1.5)) + 60;
        svf.Set(c, 0.8, kRate);
        svf.Run(n());
        // The threshold climbs from 0.975 towards 0.995, so crackles thin out as the blast fades.
        double crackle = (n() > 0.995 - 0.02 * std::exp(-t / 0.3)) ? n() * 0.8 : 0.0;
        // Accumulated because the frequency drops from 120 towards 40 Hz; multiplying the current
        // frequency by t would bend the sweep.
        phase += (40 + 80 * std::exp(-t / 0.08)) / kRate;
        double body = svf.low * 2.2 + lp(crackle) * 0.6;
        double boom = thump * std::sin(kTau * phase) * std::exp(-t / 0.18);
        return (body + boom) * Env(t, 0.004, decay);
      },
      3.0);
}

// Pitch sweep with a square or saw voice.
void Zap(const std::string& name, double seconds, double f0, double f1, double decay, bool square,
         double noiseMix) {
  double phase = 0;
  LowPass lp(4000, kRate);
  Make(name, seconds, 0.8, [=, &phase, &lp](double t, Noise& n) mutable {
    // Interpolates by ratio, so pitch falls evenly to the ear: 1400 to 300 Hz passes about 648
    // halfway. Both ends must be above zero.
    double f = f0 * std::pow(f1 / f0, std::min(1.0, t / seconds));
    phase += f / kRate;
    double v = square ? Square(phase, 0.3) : Saw(phase);
    return lp(v * (1 - noiseMix) + n() * noiseMix) * Env(t, 0.002, decay);
  });
}

// Each pair is a MIDI note and a start slot in units of noteLen. Slots space the starts, not the
// durations, so notes ring over each other, and equal slots form a chord: slot 4 at 0.14 starts at
// 0.56 s.
void Tones(const std::string& name, const std::vector<std::pair<double, double>>& notes, double noteLen,
           double decay, double seconds) {
  Make(name, seconds, 0.8, [=](double t, Noise&) {
    double v = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
      double start = notes[i].second * noteLen;
      double lt = t - start;
      if (lt < 0) continue;
      double f = NoteHz(notes[i].first);
      double e = Env(lt, 0.01, decay);
      // Using time since the note's own start makes its sines begin at zero; the sum may pass 1,
      // as Make normalises it.
      v += (std::sin(kTau * f * lt) * 0.6 + Tri(f * lt) * 0.3 + std::sin(kTau * 2 * f * lt) * 0.15) * e;
    }
    return v;
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Must come first, since Make builds each output path from g_data.
  if (!DataDirArgument(argc, argv, &g_data)) return 2;

  // Menu and results.
  Tones("menu_over_01", {{84, 0}}, 0.0, 0.03, 0.08);
  Tones("menu_click_01", {{76, 0}, {83, 1}}, 0.04, 0.06, 0.2);
  Tones("menu_choose_01", {{72, 0}, {79, 1}, {84, 2}}, 0.05, 0.12, 0.45);
  Tones("level_score_01", {{96, 0}}, 0.0, 0.015, 0.05);
  Tones("mission_complete_01", {{60, 0}, {64, 1}, {67, 2}, {72, 3}, {76, 4}, {79, 4}, {84, 4}}, 0.14, 0.6,
        2.0);
  Tones("mission_failed_01", {{67, 0}, {63, 1}, {60, 2}, {55, 3}, {51, 4}}, 0.3, 0.5, 2.4);
  Tones("game_complete_01",
        {{60, 0}, {64, 1}, {67, 2}, {72, 3}, {67, 4}, {72, 5}, {76, 6}, {79, 7}, {84, 8}, {88, 8}, {91, 8}},
        0.15, 0.9, 3.2);
  Tones("pickup_01", {{79, 0}, {86, 1}, {91, 2}}, 0.05, 0.15, 0.45);
  Tones("pickup_02", {{74, 0}, {81, 1}, {86, 2}, {93, 3}}, 0.045, 0.15, 0.5);

  // Hero weapons.
  Make("gun_fire_01", 0.12, 0.6, [](double t, Noise& n) {
    return (n() * 0.7 + std::sin(kTau * 180 * t) * 0.5) * Env(t, 0.001, 0.025);
  });
  Make("gun_fire_02", 0.12, 0.6,
       [](double t, Noise& n) { return (n() * 0.6 + std::sin(kTau * 150 * t) * 0.6) * Env(t, 0.001, 0.03); });
  Zap("plasma_fire_01", 0.35, 1400, 300, 0.12, false, 0.1);
  Zap("plasma_fire_02", 0.35, 1600, 350, 0.12, true, 0.1);
  {
    Svf svf;
    Make("rocket_launch_01", 0.9, 0.8, [&svf](double t, Noise& n) {
      // Opens from 400 to 2900 Hz over the first half second, then holds.
      svf.Set(400 + 2500 * std::min(1.0, t / 0.5), 1.5, kRate);
      svf.Run(n());
      return svf.band * Env(t, 0.03, 0.35);
    });
  }
  {
    double phase = 0;
    Make("bomb_drop_01", 0.8, 0.6, [&phase](double t, Noise& n) {
      phase += (1800 - 1200 * t) / kRate;
      return (std::sin(kTau * phase) * 0.7 + n() * 0.05) * Env(t, 0.05, 0.6);
    });
  }
  // Enemy fire: lasers.
  Zap("enemy_fire_01", 0.25, 2200, 500, 0.08, true, 0.0);
  Zap("enemy_fire_02", 0.3, 1500, 250, 0.1, false, 0.05);
  Zap("enemy_cannon_01", 0.4, 300, 60, 0.12, true, 0.4);

  // Explosions and impacts.
  Explosion("explosion_small_01", 0.7, 2400, 0.18, 0.5);
  Explosion("explosion_small_02", 0.8, 2000, 0.22, 0.6);
  Explosion("explosion_small_03", 0.7, 2800, 0.16, 0.4);
  Explosion("explosion_big_01", 1.8, 1600, 0.5, 1.0);
  Explosion("explosion_big_02", 2.0, 1300, 0.6, 1.2);
  Explosion("explosion_huge_01", 3.2, 900, 1.0, 1.5);
  Explosion("hero_explode_01", 2.4, 1800, 0.7, 1.2);
  Make("impact_01", 0.15, 0.6, [](double t, Noise& n) {
    return (n() * 0.5 + std::sin(kTau * 2400 * t) * 0.4) * Env(t, 0.001, 0.03);
  });
  Make("impact_02", 0.25, 0.6, [](double t, Noise& n) {
    return (std::sin(kTau * 1700 * t) * 0.6 + std::sin(kTau * 2630 * t) * 0.3 + n() * 0.2) *
           Env(t, 0.001, 0.06);
  });

  // World.
  {
    double phase = 0;
    Make("teleport_01", 2.0, 0.7, [&phase](double t, Noise& n) {
      // Rises from 200 to 1100 Hz over the two seconds; the second sine below, at 1.5 times the
      // phase, stays a fifth above.
      phase += (200 + 900 * t / 2.0) / kRate;
      double wob = 1 + 0.3 * std::sin(kTau * 8 * t);
      return (std::sin(kTau * phase) * wob + std::sin(kTau * phase * 1.5) * 0.4 + n() * 0.05) *
             Env(t, 0.3, 1.2);
    });
  }
  {
    Svf svf;
    Make("launch_01", 0.8, 0.7, [&svf](double t, Noise& n) {
      svf.Set(300 + 1500 * t, 2.0, kRate);
      svf.Run(n());
      // Because t also multiplies the frequency term, the heard pitch is 90 + 120t, rising from 90
      // to 186 Hz over 0.8 s.
      return (svf.band + 0.4 * std::sin(kTau * (90 + 60 * t) * t)) * Env(t, 0.05, 0.3);
    });
  }
  Tones("mine_beep_01", {{88, 0}}, 0.0, 0.05, 0.12);
  return g_ok ? 0 : 1;
}
