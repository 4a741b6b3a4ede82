/*
 * Collects triangles, materials and a tree of frames, and prints them as a text-format DirectX .x
 * model. Every shape method ends in AddTri, which applies the current transform and tags the
 * triangle with the current frame and material, so these must be set before a shape is added.
 * Write then walks the tree from frame 0: WriteFrame prints each frame and calls WriteMesh for its
 * triangles. Unskinned output gives each frame its own mesh; skinned output puts one mesh in frame
 * 0 and ties its vertices to the other frames as bones.
 */
#include "tools/gen/XModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/gen/GenUtil.h"

namespace gen {

V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A vector too short to have a direction becomes straight up instead of causing a division by
// zero.
V3 Normalised(V3 a) {
  double l = std::sqrt(Dot(a, a));
  return l > 1e-12 ? a * (1.0 / l) : V3{0, 1, 0};
}

// Translation sits in elements 12 to 14, the last row, as row vectors require. This and the other
// factories set only the entries that differ from the identity, so they rely on a new M4 being
// one.
M4 M4::Translate(V3 t) {
  M4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}
M4 M4::Scale(V3 s) {
  M4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}
// Direct3D rotation matrices (left-handed, row vectors).
M4 M4::RotX(double a) {
  M4 r;
  double c = std::cos(a), s = std::sin(a);
  r.m[5] = c;
  r.m[6] = s;
  r.m[9] = -s;
  r.m[10] = c;
  return r;
}
// A positive quarter turn takes +Z to +X here, +Y to +Z in RotX and +X to +Y in RotZ.
M4 M4::RotY(double a) {
  M4 r;
  double c = std::cos(a), s = std::sin(a);
  r.m[0] = c;
  r.m[2] = -s;
  r.m[8] = s;
  r.m[10] = c;
  return r;
}
M4 M4::RotZ(double a) {
  M4 r;
  double c = std::cos(a), s = std::sin(a);
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}
// With row vectors the left factor acts first: Scale by 2 times Translate by 1 in x takes x = 3 to
// 7, while the reverse order gives 8.
M4 M4::operator*(const M4& o) const {
  M4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * o.m[k * 4 + j];
      r.m[i * 4 + j] = s;
    }
  return r;
}
V3 M4::Apply(V3 p) const {
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The index returned is what triangles store. Equal materials are not merged, and the new one does
// not become current here.
int XModel::AddMaterial(const Material& m) {
  materials_.push_back(m);
  return int(materials_.size()) - 1;
}

int XModel::Paint(double r, double g, double b, double power) {
  // A solid colour must not fall into the game's additive band by accident:
  // darken it until its darkest channel leaves the band.
  auto inBand = [](double v) { return v > 0.4 && v < 0.6; };
  // Only a colour with all three channels in the band is changed. (0.5, 0.45, 0.55) is scaled by
  // 0.38 / 0.45 to about (0.42, 0.38, 0.46); the hue stays, and one channel outside the band is
  // enough.
  if (inBand(r) && inBand(g) && inBand(b)) {
    double k = 0.38 / std::min(r, std::min(g, b));
    r *= k;
    g *= k;
    b *= k;
  }
  Material m{r, g, b};
  m.power = power;
  return AddMaterial(m);
}

// Returns the index used for parents and keys. A negative parent ends the chain in FrameWorld, and
// Write reaches only frame 0 and its descendants, so other frames must hang below that one.
int XModel::AddFrame(const std::string& name, int parent, const M4& rest) {
  frames_.push_back(Frame{name, parent, rest, {}});
  return int(frames_.size()) - 1;
}

// Keys are written in the order they are added, without sorting, so add them in rising time.
void XModel::AddKey(int frame, int time, const M4& local) {
  frames_[size_t(frame)].keys.push_back({time, local});
}

// inside is any point behind the face; it only decides the winding, so callers may pass corners in
// either order. It goes through the same transform as the corners, which keeps the result right
// even when that transform mirrors the shape.
void XModel::AddTri(V3 a, V3 b, V3 c, V3 inside) {
  a = xf_.Apply(a);
  b = xf_.Apply(b);
  c = xf_.Apply(c);
  inside = xf_.Apply(inside);
  V3 n = Cross(b - a, c - a);
  // A triangle with almost no area has no usable normal and is dropped. Loft, Sphere and Cylinder
  // count on this where a ring or an edge shrinks to a point.
  if (Dot(n, n) < 1e-14) return;
  V3 centre = (a + b + c) * (1.0 / 3.0);
  // Makes Cross(b - a, c - a) point away from inside, the front side in Direct3D's left-handed
  // space. For (0,0,0), (1,0,0), (0,1,0) the normal is +Z: with inside at z = -1 the order stays,
  // with inside at z = 1 it is swapped.
  if (Dot(n, centre - inside) < 0) std::swap(b, c);
  tris_.push_back(Tri{{a, b, c}, curFrame_, curMaterial_});
}

void XModel::Triangle(V3 a, V3 b, V3 c, V3 inside) {
  AddTri(a, b, c, inside);
}

void XModel::Box(V3 lo, V3 hi) {
  V3 p[8];
  // Bits 0, 1 and 2 of the corner number choose high x, y and z: corner 5 is (hi.x, lo.y, hi.z).
  // The faces below list their corners in order round the edge, so each splits along a diagonal.
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
  V3 c = (lo + hi) * 0.5;
  const int q[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (auto& f : q) {
    AddTri(p[f[0]], p[f[1]], p[f[2]], c);
    AddTri(p[f[0]], p[f[2]], p[f[3]], c);
  }
}

std::vector<std::pair<double, double>> XModel::Ellipse(double cy, double cz, double ry, double rz, int n,
                                                       double phase) {
  std::vector<std::pair<double, double>> r;
  for (int i = 0; i < n; ++i) {
    double a = phase + 2 * 3.14159265358979323846 * i / n;
    r.push_back({cy + ry * std::cos(a), cz + rz * std::sin(a)});
  }
  return r;
}

// Joins neighbouring rings, one at each x in xs, with two triangles per side. It needs at least
// two positions, one ring for each, and the same number of points in every ring, because point k
// is joined to point k of the next ring.
void XModel::Loft(const std::vector<double>& xs,
                  const std::vector<std::vector<std::pair<double, double>>>& rings) {
  auto centre = [&](size_t i) {
    double y = 0, z = 0;
    for (auto& p : rings[i]) {
      y += p.first;
      z += p.second;
    }
    return V3{xs[i], y / rings[i].size(), z / rings[i].size()};
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    size_t n = rings[i].size();
    // The midpoint between the two ring centres serves as the inner point, so the walls face
    // outwards whichever way the rings run.
    V3 in = (centre(i) + centre(i + 1)) * 0.5;
    for (size_t k = 0; k < n; ++k) {
      size_t k1 = (k + 1) % n;
      V3 a{xs[i], rings[i][k].first, rings[i][k].second}, b{xs[i], rings[i][k1].first, rings[i][k1].second};
      V3 c{xs[i + 1], rings[i + 1][k].first, rings[i + 1][k].second},
          d{xs[i + 1], rings[i + 1][k1].first, rings[i + 1][k1].second};
      AddTri(a, b, d, in);
      AddTri(a, d, c, in);
    }
  }
  for (size_t end : {size_t(0), xs.size() - 1}) {
    V3 c = centre(end);
    // The neighbouring ring's centre lies behind the cap, so the cap faces away from the body.
    V3 in = centre(end == 0 ? 1 : xs.size() - 2);
    // A ring collapsed to a point needs no cap.
    const auto& r = rings[end];
    for (size_t k = 0; k < r.size(); ++k) {
      size_t k1 = (k + 1) % r.size();
      AddTri(c, V3{xs[end], r[k].first, r[k].second}, V3{xs[end], r[k1].first, r[k1].second}, in);
    }
  }
}

void XModel::Cylinder(V3 base, double r0, double r1, double height, int n) {
  V3 in = base + V3{0, height * 0.5, 0};
  V3 top = base + V3{0, height, 0};
  for (int i = 0; i < n; ++i) {
    double a0 = 2 * 3.14159265358979323846 * i / n, a1 = 2 * 3.14159265358979323846 * (i + 1) / n;
    V3 b0 = base + V3{r0 * std::cos(a0), 0, r0 * std::sin(a0)},
       b1 = base + V3{r0 * std::cos(a1), 0, r0 * std::sin(a1)};
    V3 t0 = top + V3{r1 * std::cos(a0), 0, r1 * std::sin(a0)},
       t1 = top + V3{r1 * std::cos(a1), 0, r1 * std::sin(a1)};
    AddTri(b0, b1, t1, in);
    // With r1 = 0 the two top points coincide and the triangle above already closes the side of
    // the cone. With r0 = 0 that first triangle has no area and is dropped, and this one remains.
    if (r1 > 1e-9) AddTri(b0, t1, t0, in);
    if (r0 > 1e-9) AddTri(base, b0, b1, in);
    if (r1 > 1e-9) AddTri(top, t0, t1, in);
  }
}

void XModel::Sphere(V3 c, V3 radii, int slices, int stacks) {
  auto pt = [&](int i, int j) {
    double th = 3.14159265358979323846 * j / stacks, ph = 2 * 3.14159265358979323846 * i / slices;
    return c + V3{radii.x * std::sin(th) * std::cos(ph), radii.y * std::cos(th),
                  radii.z * std::sin(th) * std::sin(ph)};
  };
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      V3 a = pt(i, j), b = pt(i + 1, j), d = pt(i, j + 1), e = pt(i + 1, j + 1);
      // In the top row a and b are both the pole, and in the bottom row d and e are, so one
      // triangle of each quad is left out there. The total is 2 * slices * (stacks - 1).
      if (j > 0) AddTri(a, b, e, c);
      if (j < stacks - 1) AddTri(a, e, d, c);
    }
}

void XModel::Slab(const std::vector<std::pair<double, double>>& xz, double y0, double y1) {
  double cx = 0, cz = 0;
  for (auto& p : xz) {
    cx += p.first;
    cz += p.second;
  }
  cx /= xz.size();
  cz /= xz.size();
  // Both caps fan out from the average of the corners, and the same axis orients the walls, so the
  // whole outline must be visible from that point, as it is for a convex one.
  V3 in{cx, (y0 + y1) * 0.5, cz};
  size_t n = xz.size();
  for (size_t i = 0; i < n; ++i) {
    size_t i1 = (i + 1) % n;
    V3 a{xz[i].first, y0, xz[i].second}, b{xz[i1].first, y0, xz[i1].second};
    V3 c{xz[i].first, y1, xz[i].second}, d{xz[i1].first, y1, xz[i1].second};
    AddTri(a, b, d, in);
    AddTri(a, d, c, in);
    AddTri(V3{cx, y0, cz}, a, b, in);
    AddTri(V3{cx, y1, cz}, c, d, in);
  }
}

void XModel::Rock(V3 c, V3 radii, int points, unsigned seed) {
  // A lumpy ellipsoid: a low sphere whose vertices are pushed in and out by seeded noise.
  Rng r(seed);
  // points is a rough measure of detail, not a vertex count: 24 gives 12 slices and 6 stacks, and
  // small values stop at 5 and 3.
  const int slices = std::max(5, points / 2), stacks = std::max(3, points / 4);
  std::vector<double> bump(size_t((slices + 1) * (stacks + 1)));
  for (auto& b : bump) b = r.Range(0.75, 1.15);
  // The last column lies at the same angle as the first, so it must share its bumps or the surface
  // would split open along that seam.
  for (int j = 0; j <= stacks; ++j) bump[size_t(j * (slices + 1) + slices)] = bump[size_t(j * (slices + 1))];
  auto pt = [&](int i, int j) {
    double th = 3.14159265358979323846 * j / stacks, ph = 2 * 3.14159265358979323846 * i / slices;
    // All columns meet at a pole, so its points stay unscaled; separate bumps would pull the tip
    // apart.
    double k = (j == 0 || j == stacks) ? 1.0 : bump[size_t(j * (slices + 1) + i)];
    return c + V3{radii.x * k * std::sin(th) * std::cos(ph), radii.y * k * std::cos(th),
                  radii.z * k * std::sin(th) * std::sin(ph)};
  };
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      V3 a = pt(i, j), b = pt(i + 1, j), d = pt(i, j + 1), e = pt(i + 1, j + 1);
      if (j > 0) AddTri(a, b, e, c);
      if (j < stacks - 1) AddTri(a, e, d, c);
    }
}

M4 XModel::FrameWorld(int f) const {
  // Multiplies from the frame outwards, its own matrix first and the root's last, so the result
  // takes frame coordinates to model space in the rest pose.
  M4 w = frames_[size_t(f)].rest;
  for (int p = frames_[size_t(f)].parent; p >= 0; p = frames_[size_t(p)].parent)
    w = w * frames_[size_t(p)].rest;
  return w;
}

static void Num(std::string& out, double v) {
  char buf[32];
  // Values that would print as zero become a plain 0, so a tiny negative number does not give
  // -0.000000.
  if (std::abs(v) < 5e-7) v = 0;
  std::snprintf(buf, sizeof buf, "%.6f", v);
  out += buf;
}

static void WriteMatrix(std::string& out, const M4& m) {
  for (int i = 0; i < 16; ++i) {
    Num(out, m.m[size_t(i)]);
    out += i < 15 ? "," : ";;";
  }
}

// Vertices are not shared: triangle t owns vertices 3t to 3t + 2, which lets each face have its
// own normal and bone. toMesh holds one matrix per frame and is read only when skinned. Separators
// matter to the format: a comma after each list item but the last, which ends in a semicolon.
void XModel::WriteMesh(std::string& out, const std::string& name, const std::vector<const Tri*>& list,
                       bool skinned, const std::vector<M4>& toMesh) const {
  std::string ind = "  ";
  out += ind + "Mesh " + name + " {\n";
  size_t nv = list.size() * 3;
  out += ind + " " + std::to_string(nv) + ";\n";
  for (size_t t = 0; t < list.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      V3 p = list[t]->p[k];
      if (skinned) p = toMesh[size_t(list[t]->frame)].Apply(p);
      out += ind + " ";
      Num(out, p.x);
      out += ";";
      Num(out, p.y);
      out += ";";
      Num(out, p.z);
      out += (t + 1 == list.size() && k == 2) ? ";;\n" : ";,\n";
    }
  out += ind + " " + std::to_string(list.size()) + ";\n";
  for (size_t t = 0; t < list.size(); ++t) {
    out += ind + " 3;" + std::to_string(t * 3) + "," + std::to_string(t * 3 + 1) + "," +
           std::to_string(t * 3 + 2);
    out += (t + 1 == list.size()) ? ";;\n" : ";,\n";
  }
  // Flat shading: one normal per face.
  out += ind + " MeshNormals {\n" + ind + "  " + std::to_string(list.size()) + ";\n";
  for (size_t t = 0; t < list.size(); ++t) {
    V3 a = list[t]->p[0], b = list[t]->p[1], c = list[t]->p[2];
    // Normals must be taken from the moved corners, since the mesh is stored in model space here.
    if (skinned) {
      a = toMesh[size_t(list[t]->frame)].Apply(a);
      b = toMesh[size_t(list[t]->frame)].Apply(b);
      c = toMesh[size_t(list[t]->frame)].Apply(c);
    }
    V3 n = Normalised(Cross(b - a, c - a));
    out += ind + "  ";
    Num(out, n.x);
    out += ";";
    Num(out, n.y);
    out += ";";
    Num(out, n.z);
    out += (t + 1 == list.size()) ? ";;\n" : ";,\n";
  }
  out += ind + "  " + std::to_string(list.size()) + ";\n";
  for (size_t t = 0; t < list.size(); ++t) {
    std::string i = std::to_string(t);
    // All three corners of face t point to normal t.
    out += ind + "  3;" + i + "," + i + "," + i + ((t + 1 == list.size()) ? ";;\n" : ";,\n");
  }
  out += ind + " }\n";
  // Materials used by this mesh, in first-use order.
  bool textured = false;
  for (const Tri* t : list) textured = textured || !materials_[size_t(t->material)].texture.empty();
  if (textured) {
    // Planar mapping: enough for the noise and glow textures the generators paint.
    out += ind + " MeshTextureCoords {\n" + ind + "  " + std::to_string(nv) + ";\n";
    for (size_t t = 0; t < list.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        V3 p = list[t]->p[k];
        out += ind + "  ";
        // Uses the triangle's own frame coordinates even when skinned, so the pattern does not
        // depend on where the frame rests. The point (10, 0, 10) gets u = 0.85 and v = 0.15.
        Num(out, (p.x + p.z * 0.7) * 0.05);
        out += ";";
        Num(out, (p.y + p.z * 0.3) * 0.05);
        out += (t + 1 == list.size() && k == 2) ? ";;\n" : ";,\n";
      }
    out += ind + " }\n";
  }
  // used lists the model's material numbers and local maps them to positions in this mesh:
  // triangles with materials 5, 2, 5 give used = {5, 2} and the indices 0, 1, 0.
  std::vector<int> used;
  std::map<int, int> local;
  for (const Tri* t : list)
    if (!local.count(t->material)) {
      local[t->material] = int(used.size());
      used.push_back(t->material);
    }
  out += ind + " MeshMaterialList {\n" + ind + "  " + std::to_string(used.size()) + ";\n" + ind + "  " +
         std::to_string(list.size()) + ";\n" + ind + "  ";
  for (size_t t = 0; t < list.size(); ++t) {
    out += std::to_string(local[list[t]->material]);
    out += (t + 1 == list.size()) ? ";\n" : ",";
    if (t % 24 == 23 && t + 1 != list.size()) out += "\n" + ind + "  ";
  }
  for (int mi : used) {
    const Material& m = materials_[size_t(mi)];
    out += ind + "  Material {\n" + ind + "   ";
    Num(out, m.r);
    out += ";";
    Num(out, m.g);
    out += ";";
    Num(out, m.b);
    out += ";";
    Num(out, m.a);
    out += ";;\n" + ind + "   ";
    Num(out, m.power);
    out += ";\n" + ind + "   ";
    Num(out, m.sr);
    out += ";";
    Num(out, m.sg);
    out += ";";
    Num(out, m.sb);
    out += ";;\n" + ind + "   ";
    Num(out, m.er);
    out += ";";
    Num(out, m.eg);
    out += ";";
    Num(out, m.eb);
    out += ";;\n";
    if (!m.texture.empty())
      out += ind + "   TextureFilename {\n" + ind + "    \"" + m.texture + "\";\n" + ind + "   }\n";
    out += ind + "  }\n";
  }
  out += ind + " }\n";
  if (skinned) {
    // One bone per frame that owns triangles; every vertex follows exactly one bone.
    std::vector<int> bones;
    // Starts at 1 because frame 0 carries the mesh and gets no bone entry.
    for (size_t f = 1; f < frames_.size(); ++f) {
      bool owns = false;
      for (const Tri* t : list) owns = owns || t->frame == int(f);
      if (owns) bones.push_back(int(f));
    }
    // The three numbers are the most weights per vertex, the most per face, and the bone count.
    out += ind + " XSkinMeshHeader {\n" + ind + "  1;\n" + ind + "  3;\n" + ind + "  " +
           std::to_string(bones.size()) + ";\n" + ind + " }\n";
    for (int f : bones) {
      std::vector<size_t> idx;
      for (size_t t = 0; t < list.size(); ++t)
        if (list[t]->frame == f)
          for (int k = 0; k < 3; ++k) idx.push_back(t * 3 + size_t(k));
      out += ind + " SkinWeights {\n" + ind + "  \"" + frames_[size_t(f)].name + "\";\n" + ind + "  " +
             std::to_string(idx.size()) + ";\n" + ind + "  ";
      for (size_t i = 0; i < idx.size(); ++i)
        out += std::to_string(idx[i]) + (i + 1 == idx.size() ? ";\n" : ",");
      out += ind + "  ";
      for (size_t i = 0; i < idx.size(); ++i)
        out += std::string("1.000000") + (i + 1 == idx.size() ? ";\n" : ",");
      // Offset: mesh space to bone space, the inverse of the bone's bind pose (a translation).
      M4 world = FrameWorld(f);
      out += ind + "  ";
      // Negating the offset undoes FrameWorld only if the rest matrices from this frame up to the
      // root do nothing but translate: a bone resting at (0, 2, 5) gets (0, -2, -5).
      WriteMatrix(out, M4::Translate(V3{-world.m[12], -world.m[13], -world.m[14]}));
      out += "\n" + ind + " }\n";
    }
  }
  out += ind + "}\n";
}

void XModel::WriteFrame(std::string& out, int f, int depth, bool skinned) const {
  std::string ind(size_t(depth) * 2, ' ');
  out += ind + "Frame " + frames_[size_t(f)].name + " {\n" + ind + " FrameTransformMatrix {\n" + ind + "  ";
  WriteMatrix(out, frames_[size_t(f)].rest);
  out += "\n" + ind + " }\n";
  if (!skinned || f == 0) {
    std::vector<const Tri*> list;
    std::vector<M4> toMesh;
    for (const Tri& t : tris_)
      if (skinned || t.frame == f) list.push_back(&t);
    if (skinned)
      for (size_t i = 0; i < frames_.size(); ++i) toMesh.push_back(FrameWorld(int(i)));
    if (!list.empty()) {
      std::string mesh;
      WriteMesh(mesh, frames_[size_t(f)].name + "_mesh", list, skinned, toMesh);
      // Indent the mesh block to the frame's depth.
      size_t pos = 0;
      while (pos < mesh.size()) {
        // WriteMesh ends its text with a line break, so find succeeds for each line and the loop
        // stops exactly at the end.
        size_t e = mesh.find('\n', pos);
        out += ind + mesh.substr(pos, e - pos + 1);
        pos = e + 1;
      }
    }
  }
  for (size_t c = 1; c < frames_.size(); ++c)
    if (frames_[c].parent == f) WriteFrame(out, int(c), depth + 1, skinned);
  out += ind + "}\n";
}

// Frame 0 must exist, as the tree is printed from there. The animation block follows the frames
// and refers to them by name, so an animated frame needs a name of its own.
std::string XModel::Write(bool skinned) const {
  std::string out = "xof 0303txt 0032\n\n";
  WriteFrame(out, 0, 0, skinned);
  bool anyKeys = false;
  for (const Frame& f : frames_) anyKeys = anyKeys || !f.keys.empty();
  if (anyKeys) {
    out += "\nAnimationSet Anim {\n";
    for (const Frame& f : frames_) {
      if (f.keys.empty()) continue;
      // Key type 4 is a matrix key, so each key is its time, the count 16 and a whole local
      // matrix.
      out += " Animation {\n  {" + f.name + "}\n  AnimationKey {\n   4;\n   " +
             std::to_string(f.keys.size()) + ";\n";
      for (size_t k = 0; k < f.keys.size(); ++k) {
        out += "   " + std::to_string(f.keys[k].first) + ";16;";
        for (int i = 0; i < 16; ++i) {
          Num(out, f.keys[k].second.m[size_t(i)]);
          out += i < 15 ? "," : ";;";
        }
        out += (k + 1 == f.keys.size()) ? ";\n" : ",\n";
      }
      out += "  }\n }\n";
    }
    out += "}\n";
  }
  return out;
}

}  // namespace gen
