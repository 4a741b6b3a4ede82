// Building blocks of the sound and music generators: oscillators, filters,
// envelopes and seeded noise, all plain functions of time so that a sound is a
// loop over its samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/gen/GenUtil.h"

namespace gen {

constexpr double kTau = 6.283185307179586;

inline double Saw(double phase) {
  return 2.0 * (phase - std::floor(phase)) - 1.0;
}
inline double Square(double phase, double duty = 0.5) {
  return (phase - std::floor(phase)) < duty ? 1.0 : -1.0;
}
inline double Tri(double phase) {
  return 1.0 - 4.0 * std::abs(phase - std::floor(phase) - 0.5);
}
inline double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// One-pole low-pass filter with a cutoff in Hz.
class LowPass {
 public:
  LowPass(double cutoff, double rate) { Set(cutoff, rate); }
  void Set(double cutoff, double rate) { k_ = 1.0 - std::exp(-kTau * cutoff / rate); }
  double operator()(double x) { return y_ += k_ * (x - y_); }

 private:
  double k_ = 0, y_ = 0;
};

// State-variable filter (Chamberlin): low-pass, band-pass and high-pass outputs.
class Svf {
 public:
  void Set(double cutoff, double q, double rate) {
    f_ = 2.0 * std::sin(3.141592653589793 * std::min(cutoff, rate * 0.22) / rate);
    damp_ = 1.0 / q;
  }
  void Run(double x) {
    low += f_ * band;
    high = x - low - damp_ * band;
    band += f_ * high;
  }
  double low = 0, band = 0, high = 0;

 private:
  double f_ = 0.1, damp_ = 1.0;
};

// White noise in -1..1 from a seeded stream.
class Noise {
 public:
  explicit Noise(uint64_t seed) : r_(seed) {}
  double operator()() { return r_.Signed(); }

 private:
  Rng r_;
};

// Attack-decay envelope: linear rise over a, exponential fall with time constant d.
inline double Env(double t, double a, double d) {
  if (t < 0) return 0;
  if (t < a) return t / a;
  return std::exp(-(t - a) / d);
}

}  // namespace gen
