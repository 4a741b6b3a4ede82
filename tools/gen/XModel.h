// A small builder for the game's models and their writer as text .X files
// ("xof 0303txt 0032"). Models are made of flat-shaded convex pieces
// (boxes, lofts, cylinders, spheres, slabs), each owned by one frame; frames
// can carry matrix-key animation, and a model can be written as one skinned
// mesh whose pieces each follow one bone.
//
// Conventions of the game: y is up, the model's nose points along -x, ground
// models stand on y = 0. Triangles are stored clockwise seen from outside
// (Direct3D's front faces).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace gen {

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, double s);
V3 Cross(V3 a, V3 b);
double Dot(V3 a, V3 b);
V3 Normalised(V3 a);

// Row-vector 4x4 matrix (v' = v M), as the .X format stores it.
struct M4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static M4 Translate(V3 t);
  static M4 Scale(V3 s);
  static M4 RotX(double a);
  static M4 RotY(double a);
  static M4 RotZ(double a);
  M4 operator*(const M4& o) const;  // this first, then o
  V3 Apply(V3 p) const;
};

struct Material {
  Material(double red, double green, double blue) : r(red), g(green), b(blue) {}
  double r, g, b, a = 1.0;
  double power = 20.0;
  double sr = 0.3, sg = 0.3, sb = 0.3;
  double er = 0, eg = 0, eb = 0;
  std::string texture;  // file in the model directory; empty for none
};

class XModel {
 public:
  // Materials; returns the index. Diffuse values strictly between 0.4 and 0.6 on all
  // three channels are drawn additively by the game, all three at 1.0 unlit; Paint
  // keeps solid colours out of the additive band, AddMaterial takes them as given.
  int AddMaterial(const Material& m);
  int Paint(double r, double g, double b, double power = 20.0);
  // Frames: index 0 is the root. The frame's rest matrix is relative to its parent.
  int AddFrame(const std::string& name, int parent, const M4& rest);
  // Matrix keys of a frame's animation, times in ticks; all animated frames share one length.
  void AddKey(int frame, int time, const M4& local);

  // Every primitive goes to the current frame and material, placed by the current transform.
  void Use(int frame, int material) {
    curFrame_ = frame;
    curMaterial_ = material;
  }
  void SetTransform(const M4& t) { xf_ = t; }
  const M4& Transform() const { return xf_; }

  void Box(V3 lo, V3 hi);
  // A body of rings along x; rings[i] are (y, z) points at x = xs[i]; ends are capped.
  void Loft(const std::vector<double>& xs, const std::vector<std::vector<std::pair<double, double>>>& rings);
  // Ring of n points (y, z) centred on (cy, cz) with half sizes (ry, rz).
  static std::vector<std::pair<double, double>> Ellipse(double cy, double cz, double ry, double rz, int n,
                                                        double phase = 0.0);
  // Frustum along y from (base, r0) to (base + height, r1), n sides.
  void Cylinder(V3 base, double r0, double r1, double height, int n);
  void Sphere(V3 c, V3 radii, int slices, int stacks);
  // Convex polygon in the x-z plane (points x, z) extruded over y0..y1.
  void Slab(const std::vector<std::pair<double, double>>& xz, double y0, double y1);
  // Irregular convex rock from a seeded cloud of points on an ellipsoid.
  void Rock(V3 c, V3 radii, int points, unsigned seed);
  // A triangle, oriented so that its normal points away from `inside`.
  void Triangle(V3 a, V3 b, V3 c, V3 inside);

  // Text .X of the whole model: frames with their meshes, or one skinned mesh
  // bound to the frames when `skinned`; the animation set when keys exist.
  std::string Write(bool skinned) const;

 private:
  struct Tri {
    V3 p[3];
    int frame, material;
  };
  struct Frame {
    std::string name;
    int parent;
    M4 rest;
    std::vector<std::pair<int, M4>> keys;
  };
  std::vector<Material> materials_;
  std::vector<Frame> frames_{Frame{"Root", -1, M4{}, {}}};
  std::vector<Tri> tris_;
  int curFrame_ = 0, curMaterial_ = 0;
  M4 xf_;

  void AddTri(V3 a, V3 b, V3 c, V3 inside);
  M4 FrameWorld(int f) const;
  void WriteMesh(std::string& out, const std::string& name, const std::vector<const Tri*>& list, bool skinned,
                 const std::vector<M4>& toMesh) const;
  void WriteFrame(std::string& out, int f, int depth, bool skinned) const;
};

}  // namespace gen
