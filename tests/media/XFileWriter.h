// Test helpers for .X files: a writer of the binary token format (fed from a
// parsed object tree, packing consecutive numbers into lists the way binary
// exporters do, across member boundaries), an MSZIP compressor, a scratch
// directory, and a text description of a loaded model for comparisons.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/CSkinnedMesh.h"
#include "media/XFileObject.h"

// Turns a tree of XFileObject nodes into binary token bytes and turns loaded models into text that
// can be compared exactly. XBinaryWriter::File starts each run with an empty buffer and recurses
// through Object, while the small token methods append to that one shared buffer, so call order is
// file order. MsZipFile takes such a finished file, keeps its 16-byte header readable and packs
// the rest. WriteBytes puts either form on disk, for instance under a ScratchDir, which moves the
// whole process into its directory while it lives. DescribeModel walks frames first, then
// animation tracks, then the bounding sphere.
class XBinaryWriter {
 public:
  explicit XBinaryWriter(bool doubles) : doubles_(doubles) {}

  // Stores the low byte first whatever the host's byte order, so Word(31) appends 1F 00.
  void Word(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Dword(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Name(const std::string& s) {
    Word(1);
    Dword(static_cast<uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  // Unlike a name, a string is closed by token 20, the same one that ends each template member.
  void String(const std::string& s) {
    Word(2);
    Dword(static_cast<uint32_t>(s.size()));
    Bytes(s.data(), s.size());
    Word(20);
  }
  void Guid() {
    Word(5);
    const uint8_t g[16] = {0x5e, 0xab, 0x82, 0x3d, 0xda, 0x62, 0xcf, 0x11,
                           0xab, 0x39, 0,    0x20, 0xaf, 0x71, 0xe4, 0x33};
    Bytes(g, 16);
  }

  // A template declaration, which the reader must skip.
  void VectorTemplate() {
    Word(31);
    Name("Vector");
    Word(10);
    Guid();
    for (const char* member : {"x", "y", "z"}) {
      Word(42);
      Name(member);
      Word(20);
    }
    Word(11);
  }

  void Object(const XFileObject& object) {
    // A reference is only its target's name between the braces, with no type, values or children.
    if (object.isReference) {
      Word(10);
      Name(object.name);
      Word(11);
      return;
    }
    Name(object.type);
    if (!object.name.empty()) Name(object.name);
    Word(10);
    // Only frames carry the optional GUID, which has to come directly after the opening brace.
    if (object.IsType("Frame")) Guid();
    std::vector<double> run;
    bool runInts = false;
    // Writes the pending numbers as one counted list and empties the run. An empty run writes
    // nothing, so calling it before every string and at the end is harmless.
    auto flush = [&]() {
      if (run.empty()) return;
      Word(runInts ? 6 : 7);
      Dword(static_cast<uint32_t>(run.size()));
      for (double v : run) {
        if (runInts) {
          Dword(static_cast<uint32_t>(v));
        } else if (doubles_) {
          Bytes(&v, 8);
        } else {
          const float f = static_cast<float>(v);
          Bytes(&f, 4);
        }
      }
      run.clear();
    };
    for (const XValue& v : object.values) {
      if (v.stringIndex >= 0) {
        // Numbers gathered so far must go out before the string, or the members would change order
        // in the file.
        flush();
        String(object.strings[static_cast<size_t>(v.stringIndex)]);
        continue;
      }
      // A number counts as an integer if it is whole and fits an unsigned 32-bit value, whatever
      // its member's declared type. Negative whole numbers such as -3 therefore go into float
      // lists.
      const bool isInt = v.number >= 0 && v.number < 4294967296.0 && v.number == std::floor(v.number);
      // A list holds one kind only, so a change of kind closes it: 3, 0, 1.5, 2 becomes the
      // integer list 3, 0, the float list 1.5 and the integer list 2.
      if (!run.empty() && isInt != runInts) flush();
      runInts = isInt;
      run.push_back(v.number);
    }
    flush();
    // Children are written before the closing brace, which is what nests them in this object.
    for (const auto& child : object.children) Object(*child);
    Word(11);
  }

  // A whole file: header, one template, then every top-level object of root.
  std::vector<uint8_t> File(const XFileObject& root) {
    // Clearing first lets one writer produce several files, and drops anything appended by direct
    // calls to the token methods.
    out_.clear();
    const char* header = doubles_ ? "xof 0303bin 0064" : "xof 0303bin 0032";
    // Both header strings are exactly 16 characters long, so the terminating zero is left out.
    Bytes(header, 16);
    VectorTemplate();
    for (const auto& child : root.children) Object(*child);
    return out_;
  }

 private:
  bool doubles_;
  std::vector<uint8_t> out_;
};

// MSZIP: the body cut into blocks of blockSize bytes, each deflated with the previous output as history.
inline std::vector<uint8_t> MsZipFile(const std::vector<uint8_t>& plainFile, const char* format,
                                      size_t blockSize) {
  // The header stays uncompressed, and only the four format characters at offset 8 are replaced.
  // The input must hold at least these 16 bytes, and format at least four characters.
  std::vector<uint8_t> out(plainFile.begin(), plainFile.begin() + 16);
  memcpy(out.data() + 8, format, 4);
  // The stored total is the unpacked size including the 16 header bytes, not just the body.
  const uint32_t total = static_cast<uint32_t>(plainFile.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(total >> (8 * i)));
  // blockSize must be above zero for the loop to advance, and small enough that both block lengths
  // fit in 16 bits.
  for (size_t pos = 16; pos < plainFile.size(); pos += blockSize) {
    const size_t n = std::min(blockSize, plainFile.size() - pos);
    z_stream zs{};
    // Negative window bits select raw deflate, without zlib's own header and checksum. Each block
    // gets a fresh stream that ends by itself.
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // History covers body bytes only and at most 32768 of them. With 1000-byte blocks the first
    // has none, the third (pos 2016) has 2000. It must be set before deflate runs.
    const size_t history = std::min<size_t>(pos - 16, 32768);
    if (history > 0) deflateSetDictionary(&zs, plainFile.data() + pos - history, static_cast<uInt>(history));
    // deflateBound gives the worst case, so a single deflate call with Z_FINISH can complete the
    // block.
    std::vector<uint8_t> packed(deflateBound(&zs, static_cast<uLong>(n)) + 16);
    zs.next_in = const_cast<Bytef*>(plainFile.data() + pos);
    zs.avail_in = static_cast<uInt>(n);
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    deflate(&zs, Z_FINISH);
    const size_t packedSize = packed.size() - zs.avail_out;
    deflateEnd(&zs);
    // The stored packed length also counts the two signature bytes C and K that precede the data.
    const size_t withSignature = packedSize + 2;
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(withSignature));
    out.push_back(static_cast<uint8_t>(withSignature >> 8));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
  }
  return out;
}

// A file that can't be opened gives an empty vector rather than an error.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Binary mode keeps line endings exactly as given in the text.
inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh directory that the test runs in (the session log lands there); removed afterwards.
class ScratchDir {
 public:
  // Since the current directory belongs to the whole process, nested instances must end in reverse
  // order of creation.
  ScratchDir() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // literal pointer.
    char pattern[] = "/tmp/kelvaran-models-XXXXXX";
    path_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    // Leaves the directory before deleting it. The error_code overload then keeps a failed removal
    // from throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Log() const { return ReadText(File("applog.htm")); }

 private:
  std::string path_;
  std::filesystem::path previous_;
};

inline std::string Fixture(const char* name) {
  return std::string(KELVARAN_FIXTURES) + "/models/" + name;
}

// Prints row by row, so i = 6 is m[1][2]. Five decimals hide small rounding differences between
// two loads.
inline void DescribeMatrix(std::ostringstream& s, const Mat4& m) {
  char text[32];
  for (int i = 0; i < 16; ++i) {
    snprintf(text, sizeof text, " %.5f", m.m[i / 4][i % 4]);
    s << text;
  }
}

inline void DescribeFrame(std::ostringstream& s, const ModelFrame& frame) {
  s << "frame '" << frame.name << "' parent '" << (frame.parent ? frame.parent->name : "-") << "'";
  DescribeMatrix(s, frame.file);
  s << "\n";
  char text[64];
  for (const auto& mesh : frame.meshes) {
    s << " mesh '" << mesh->name << "' " << mesh->storedVertexCount << " stored " << mesh->vertices.size()
      << " drawn " << mesh->TriangleCount() << " triangles\n ";
    for (const MeshVertex& v : mesh->vertices) {
      snprintf(text, sizeof text, " (%.4f %.4f %.4f|%.3f %.3f %.3f|%.3f %.3f)", v.position.x, v.position.y,
               v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u, v.v);
      s << text;
    }
    s << "\n  indices";
    for (size_t k = 0; k < mesh->IndexCount(); ++k) s << " " << mesh->IndexAt(k);
    for (const MeshSubset& subset : mesh->subsets)
      s << "\n  subset " << subset.material << " " << subset.firstIndex << " " << subset.indexCount;
    for (size_t m = 0; m < mesh->materials.size(); ++m) {
      const Material& mat = mesh->materials[m];
      snprintf(text, sizeof text, "\n  material %.3f %.3f %.3f %.3f %.2f %.2f", mat.diffuse.r, mat.diffuse.g,
               mat.diffuse.b, mat.diffuse.a, mat.power, mat.specular.r);
      s << text << " '" << mesh->textureNames[m] << "'";
    }
    for (size_t b = 0; b < mesh->boneNames.size(); ++b) {
      s << "\n  bone " << mesh->boneNames[b];
      DescribeMatrix(s, mesh->boneOffsets[b]);
    }
    for (const BoneInfluence& in : mesh->influences) {
      s << "\n  influence";
      for (int k = 0; k < in.count; ++k) {
        snprintf(text, sizeof text, " %u:%.3f", in.bone[k], in.weight[k]);
        s << text;
      }
    }
    s << "\n";
  }
  for (const auto& child : frame.children) DescribeFrame(s, *child);
}

// The model must already have a root frame, as it is dereferenced unchecked. Floating-point key
// values use the stream's default six significant digits, so 0.70710678 reads 0.707107.
inline std::string DescribeModel(const CSkinnedMesh& model) {
  std::ostringstream s;
  DescribeFrame(s, *model.Root());
  for (const AnimationTrack& track : model.Tracks()) {
    s << "track " << track.frameName;
    for (const auto& k : track.rotationKeys)
      s << " r" << k.time << ":" << k.value.x << "," << k.value.y << "," << k.value.z << "," << k.value.w;
    for (const auto& k : track.scaleKeys)
      s << " s" << k.time << ":" << k.value.x << "," << k.value.y << "," << k.value.z;
    for (const auto& k : track.positionKeys)
      s << " p" << k.time << ":" << k.value.x << "," << k.value.y << "," << k.value.z;
    for (const auto& k : track.matrixKeys) {
      s << " m" << k.time;
      DescribeMatrix(s, k.value);
    }
    s << "\n";
  }
  char text[96];
  snprintf(text, sizeof text, "sphere %.4f %.4f %.4f %.4f\n", model.SphereCentre().x, model.SphereCentre().y,
           model.SphereCentre().z, model.SphereRadius());
  s << text;
  return s.str();
}
