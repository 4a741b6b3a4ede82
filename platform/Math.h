// The 3D maths the game relies on, in the row-vector convention: a point is a
// row vector multiplied on the left of a matrix, so in A * B the transform A
// acts first. Left-handed view and projection, as the game's camera expects.
#pragma once

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  bool operator==(const Vec3& o) const = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};

// Row-major 4x4; m[row][col]. Translation sits in row 3.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  Mat4 operator*(const Mat4& o) const;
};

// Screen rectangle and depth range that project and unproject map onto.
struct Viewport {
  int x = 0, y = 0;
  int width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

Mat4* MatIdentity(Mat4* out);
Mat4* MatMultiply(Mat4* out, const Mat4* a, const Mat4* b);  // a acts first
Mat4* MatRotationX(Mat4* out, float angle);
Mat4* MatRotationY(Mat4* out, float angle);
Mat4* MatRotationZ(Mat4* out, float angle);
Mat4* MatRotationYawPitchRoll(Mat4* out, float yaw, float pitch, float roll);  // roll, then pitch, then yaw
Mat4* MatScaling(Mat4* out, float sx, float sy, float sz);
Mat4* MatTranslation(Mat4* out, float x, float y, float z);
Mat4* MatTranspose(Mat4* out, const Mat4* in);
// Inverse of in; returns nullptr (out untouched) when in is singular. det receives the determinant.
Mat4* MatInverse(Mat4* out, float* det, const Mat4* in);
Mat4* MatLookAtLH(Mat4* out, const Vec3* eye, const Vec3* at, const Vec3* up);
Mat4* MatPerspectiveFovLH(Mat4* out, float fovY, float aspect, float zNear, float zFar);
Mat4* MatOrthoOffCenterLH(Mat4* out, float l, float r, float b, float t, float zn, float zf);
Mat4* MatRotationQuaternion(Mat4* out, const Quat* q);

float Vec3Length(const Vec3* v);
float Vec3Dot(const Vec3* a, const Vec3* b);
Vec3* Vec3Cross(Vec3* out, const Vec3* a, const Vec3* b);
Vec3* Vec3Normalize(Vec3* out, const Vec3* v);  // the zero vector stays zero
// Point transform with the divide by w.
Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Mat4* m);
// Direction transform (upper 3x3 only).
Vec3* Vec3TransformNormal(Vec3* out, const Vec3* v, const Mat4* m);
Vec4* Vec3Transform(Vec4* out, const Vec3* v, const Mat4* m);
// World point to screen pixels (x, y) and depth (z) through world, view and projection.
Vec3* Vec3Project(Vec3* out, const Vec3* v, const Viewport* vp, const Mat4* proj, const Mat4* view,
                  const Mat4* world);
// Screen point (x, y, depth) back to world space: the inverse of Vec3Project.
Vec3* Vec3Unproject(Vec3* out, const Vec3* v, const Viewport* vp, const Mat4* proj, const Mat4* view,
                    const Mat4* world);

Quat* QuatNormalize(Quat* out, const Quat* q);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc.
Quat* QuatSlerp(Quat* out, const Quat* a, const Quat* b, float t);
Quat* QuatRotationMatrix(Quat* out, const Mat4* m);

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = 2.0f * kPi;
