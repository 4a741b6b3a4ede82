// Shared helpers of the content generators: a seeded random source, value noise,
// output paths and byte-stable file writing. Every generator derives its random
// streams from fixed seeds (usually the hash of the file name it makes), so a
// build always gives the same bytes and adding one asset never changes another.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gen {

// splitmix64: small, fast and the same on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // Uniform integer in [lo, hi].
  int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }
  // Uniform in [-1, 1).
  double Signed() { return Unit() * 2.0 - 1.0; }

 private:
  uint64_t state_;
};

// FNV-1a hash of a text, used to seed per-asset streams.
uint64_t HashName(const std::string& name);

// Periodic value noise on a lattice of period (px, py) cells; result in [0, 1].
double ValueNoise(double x, double y, int px, int py, uint64_t seed);
// Sum of octaves of periodic value noise (period doubles per octave); result in [0, 1].
double Fbm(double x, double y, int px, int py, int octaves, double gain, uint64_t seed);

// Reads the command line of a generator, "<program> <data directory>", into dataDir (when not
// null). Prints the usage line and returns false for any other command line (exit with 2 then).
bool DataDirArgument(int argc, char** argv, std::string* dataDir);

// Joins the data directory and a relative path, creating the parent directories.
std::string OutPath(const std::string& dataDir, const std::string& rel);

// Writes bytes to path unless the file already holds exactly these bytes (so an
// unchanged asset keeps its time stamp). Returns false and prints a message on failure.
bool WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteFileIfChanged(const std::string& path, const std::string& text);

// Little-endian appenders used by the binary writers.
void Put16(std::vector<uint8_t>& out, uint32_t v);
void Put32(std::vector<uint8_t>& out, uint32_t v);

inline double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}
inline double SmoothStep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

}  // namespace gen
