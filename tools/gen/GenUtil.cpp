/*
 * Gives the generators repeatable randomness and careful file output. Noise is computed from
 * coordinates and a seed alone, with no state kept between calls. For output, OutPath prepares the
 * directory and WriteFileIfChanged then compares, writes and renames.
 */
#include "tools/gen/GenUtil.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gen {

uint64_t HashName(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

static double LatticeValue(int ix, int iy, uint64_t seed) {
  // The casts give negative coordinates a fixed 32-bit pattern, and the two different multipliers
  // keep (1, 2) and (2, 1) apart.
  uint64_t h = seed ^ (uint64_t(uint32_t(ix)) * 0x9E3779B97F4A7C15ull) ^
               (uint64_t(uint32_t(iy)) * 0xC2B2AE3D27D4EB4Full);
  Rng r(h);
  r.Next();
  return r.Unit();
}

double ValueNoise(double x, double y, int px, int py, uint64_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // C++ remainders keep the sign of v, hence the second step: v = -1 with p = 4 gives 3. A period
  // of 0 or less turns wrapping off.
  auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
  int x0 = wrap(ix, px), x1 = wrap(ix + 1, px), y0 = wrap(iy, py), y1 = wrap(iy + 1, py);
  double a = LatticeValue(x0, y0, seed), b = LatticeValue(x1, y0, seed);
  double c = LatticeValue(x0, y1, seed), d = LatticeValue(x1, y1, seed);
  return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

double Fbm(double x, double y, int px, int py, int octaves, double gain, uint64_t seed) {
  double sum = 0, amp = 1, norm = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    // The period in cells grows with the frequency, so every octave still tiles over the same
    // distance: px = 4 becomes 8, then 16. At least one octave is needed, or norm stays 0.
    sum += amp * ValueNoise(x * f, y * f, px > 0 ? px * int(f) : 0, py > 0 ? py * int(f) : 0,
                            seed + uint64_t(o) * 7919);
    norm += amp;
    amp *= gain;
    f *= 2;
  }
  return sum / norm;
}

bool DataDirArgument(int argc, char** argv, std::string* dataDir) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data directory>\n", argv[0]);
    return false;
  }
  if (dataDir) *dataDir = argv[1];
  return true;
}

std::string OutPath(const std::string& dataDir, const std::string& rel) {
  std::filesystem::path p = std::filesystem::path(dataDir) / rel;
  std::error_code ec;
  // An error is not reported here; it shows up when the file cannot be opened for writing.
  std::filesystem::create_directories(p.parent_path(), ec);
  return p.string();
}

bool WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  // The bytes take the real name only once they are completely written, so a failed write leaves
  // the old file as it was.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "gen: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs even after a short write; it can also report errors from
  // flushing the buffer.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "gen: cannot write %s\n", path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool WriteFileIfChanged(const std::string& path, const std::string& text) {
  return WriteFileIfChanged(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace gen
