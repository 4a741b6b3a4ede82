/*
 * Builds and applies 4x4 matrices, vectors and quaternions for row vectors: a vector stands to the
 * left of the matrix, translation sits in row 3, and in a product the left factor acts first.
 * Functions with an out parameter return it so that calls can be nested; MatInverse and
 * Vec3Unproject return nullptr instead when there is no inverse. Inputs are read before out is
 * overwritten, so out may be the same object as an input of its type. Project and unproject share
 * one combined matrix, and the camera builders rely on the vector helpers.
 */
#include "platform/Math.h"

#include <cmath>

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  MatMultiply(&r, this, &o);
  return r;
}

Mat4* MatIdentity(Mat4* out) {
  *out = Mat4();
  return out;
}

// Each element is row i of a times column j of b. The local r is what lets out be a or b; writing
// in place would overwrite elements that later sums still read.
Mat4* MatMultiply(Mat4* out, const Mat4* a, const Mat4* b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                  a->m[i][3] * b->m[3][j];
    }
  }
  *out = r;
  return out;
}

// Row 1 is the image of the Y axis, (0, c, s), so a quarter turn takes +Y to +Z. The angle is in
// radians, here and in the other rotations.
Mat4* MatRotationX(Mat4* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  MatIdentity(out);
  out->m[1][1] = c;
  out->m[1][2] = s;
  out->m[2][1] = -s;
  out->m[2][2] = c;
  return out;
}

// The signs are mirrored against the X and Z versions: a quarter turn takes +Z to +X, and +X to
// -Z.
Mat4* MatRotationY(Mat4* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  MatIdentity(out);
  out->m[0][0] = c;
  out->m[0][2] = -s;
  out->m[2][0] = s;
  out->m[2][2] = c;
  return out;
}

Mat4* MatRotationZ(Mat4* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  MatIdentity(out);
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
  return out;
}

// Roll about Z acts first, then pitch about X, then yaw about Y. Changing the order of the factors
// gives a different orientation.
Mat4* MatRotationYawPitchRoll(Mat4* out, float yaw, float pitch, float roll) {
  Mat4 z, x, y, zx;
  MatRotationZ(&z, roll);
  MatRotationX(&x, pitch);
  MatRotationY(&y, yaw);
  MatMultiply(&zx, &z, &x);
  return MatMultiply(out, &zx, &y);
}

Mat4* MatScaling(Mat4* out, float sx, float sy, float sz) {
  MatIdentity(out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  return out;
}

Mat4* MatTranslation(Mat4* out, float x, float y, float z) {
  MatIdentity(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

Mat4* MatTranspose(Mat4* out, const Mat4* in) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = in->m[j][i];
  *out = r;
  return out;
}

// Divides the adjugate by the determinant. For a scaling by 2 on three axes the determinant is 8
// and inv[0] is 4, which gives 0.5. The determinant is stored in *det even on failure, while *out
// is left untouched. Only an exact zero or a non-finite value is refused, so a nearly singular
// matrix still yields an inverse, with very large elements.
Mat4* MatInverse(Mat4* out, float* det, const Mat4* in) {
  // Cofactor expansion in double precision.
  double a[16], inv[16];
  for (int i = 0; i < 16; ++i) a[i] = in->m[i / 4][i % 4];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The inv entries are already transposed cofactors, so the expansion along the first row of a
  // uses inv 0, 4, 8 and 12.
  double d = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det) *det = static_cast<float>(d);
  if (d == 0.0 || !std::isfinite(d)) return nullptr;
  for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(inv[i] / d);
  return out;
}

// The camera axes go into the columns, which is the inverse of the camera's rotation, and row 3
// moves the eye to the origin. With the eye at (0, 0, -5) looking at the origin and up = +Y, the
// axes are the world's own and m[3][2] is 5, so the origin lands 5 units ahead. The eye must
// differ from the target, and up must not be parallel to the view direction, or the cross product
// has no usable length.
Mat4* MatLookAtLH(Mat4* out, const Vec3* eye, const Vec3* at, const Vec3* up) {
  Vec3 zaxis = *at - *eye, xaxis, yaxis;
  Vec3Normalize(&zaxis, &zaxis);
  Vec3Cross(&xaxis, up, &zaxis);
  Vec3Normalize(&xaxis, &xaxis);
  Vec3Cross(&yaxis, &zaxis, &xaxis);
  MatIdentity(out);
  out->m[0][0] = xaxis.x;
  out->m[0][1] = yaxis.x;
  out->m[0][2] = zaxis.x;
  out->m[1][0] = xaxis.y;
  out->m[1][1] = yaxis.y;
  out->m[1][2] = zaxis.y;
  out->m[2][0] = xaxis.z;
  out->m[2][1] = yaxis.z;
  out->m[2][2] = zaxis.z;
  out->m[3][0] = -Vec3Dot(&xaxis, eye);
  out->m[3][1] = -Vec3Dot(&yaxis, eye);
  out->m[3][2] = -Vec3Dot(&zaxis, eye);
  return out;
}

// Copies view z into w through m[2][3], so the later divide shrinks distant points. Depth runs
// from 0 at zNear to 1 at zFar: with 1 and 100, m[2][2] is 100/99 and m[3][2] is -100/99, so z = 1
// gives 0 and z = 100 gives 100/100. A fovY of 90 degrees gives a yScale of 1. The planes must
// differ and aspect must not be zero.
Mat4* MatPerspectiveFovLH(Mat4* out, float fovY, float aspect, float zNear, float zFar) {
  float yScale = 1.0f / std::tan(fovY / 2.0f);
  float xScale = yScale / aspect;
  *out = Mat4();
  out->m[0][0] = xScale;
  out->m[1][1] = yScale;
  out->m[2][2] = zFar / (zFar - zNear);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zNear * zFar / (zFar - zNear);
  // The default matrix has 1 here; left in, w would be z + 1 instead of z.
  out->m[3][3] = 0.0f;
  return out;
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1. With l = 0 and r = 800, x = 800 gives 2 - 1 = 1.
// Passing b = 600 and t = 0 makes y count downwards: y = 0 lands at 1, the top. The two ends of
// each range must differ.
Mat4* MatOrthoOffCenterLH(Mat4* out, float l, float r, float b, float t, float zn, float zf) {
  MatIdentity(out);
  out->m[0][0] = 2.0f / (r - l);
  out->m[1][1] = 2.0f / (t - b);
  out->m[2][2] = 1.0f / (zf - zn);
  out->m[3][0] = (l + r) / (l - r);
  out->m[3][1] = (t + b) / (b - t);
  out->m[3][2] = zn / (zn - zf);
  return out;
}

// Expects a unit quaternion, since the formula does not divide by the length; any other length
// gives a matrix that is not a pure rotation. The signs match MatRotationX, Y and Z.
Mat4* MatRotationQuaternion(Mat4* out, const Quat* q) {
  float x = q->x, y = q->y, z = q->z, w = q->w;
  MatIdentity(out);
  out->m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  out->m[0][1] = 2.0f * (x * y + z * w);
  out->m[0][2] = 2.0f * (x * z - y * w);
  out->m[1][0] = 2.0f * (x * y - z * w);
  out->m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  out->m[1][2] = 2.0f * (y * z + x * w);
  out->m[2][0] = 2.0f * (x * z + y * w);
  out->m[2][1] = 2.0f * (y * z - x * w);
  out->m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  return out;
}

float Vec3Length(const Vec3* v) {
  return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

float Vec3Dot(const Vec3* a, const Vec3* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}

Vec3* Vec3Cross(Vec3* out, const Vec3* a, const Vec3* b) {
  Vec3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  *out = r;
  return out;
}

// A zero vector stays zero instead of turning into NaN, so callers that need a direction must
// check for it.
Vec3* Vec3Normalize(Vec3* out, const Vec3* v) {
  float len = Vec3Length(v);
  if (len == 0.0f) {
    *out = Vec3(0, 0, 0);
    return out;
  }
  *out = Vec3(v->x / len, v->y / len, v->z / len);
  return out;
}

// The vector counts as having w = 1, which is why row 3 is added unscaled.
Vec4* Vec3Transform(Vec4* out, const Vec3* v, const Mat4* m) {
  Vec4 r;
  r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
  r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
  r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
  r.w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
  *out = r;
  return out;
}

Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Mat4* m) {
  Vec4 r;
  Vec3Transform(&r, v, m);
  // A w of 0 has no finite point, so the coordinates are then passed on undivided.
  float w = r.w != 0.0f ? r.w : 1.0f;
  *out = Vec3(r.x / w, r.y / w, r.z / w);
  return out;
}

// Leaves out row 3, so translation has no effect on directions. The result is not normalised, and
// under uneven scaling a surface normal does not stay perpendicular to its surface.
Vec3* Vec3TransformNormal(Vec3* out, const Vec3* v, const Mat4* m) {
  Vec3 r(v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0],
         v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1],
         v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2]);
  *out = r;
  return out;
}

namespace {

// World acts first, then view, then projection; a null pointer leaves that step out.
Mat4 Combined(const Mat4* proj, const Mat4* view, const Mat4* world) {
  Mat4 m;
  if (world) m = *world;
  if (view) m = m * *view;
  if (proj) m = m * *proj;
  return m;
}

}  // namespace

// Turns -1..1 into viewport pixels, with y flipped because rows count downwards. For an 800 x 600
// viewport at (0, 0), the centre lands at (400, 300) and y = 1 at row 0. Depth 0..1 is spread over
// minZ..maxZ.
Vec3* Vec3Project(Vec3* out, const Vec3* v, const Viewport* vp, const Mat4* proj, const Mat4* view,
                  const Mat4* world) {
  Mat4 m = Combined(proj, view, world);
  Vec3 clip;
  Vec3TransformCoord(&clip, v, &m);
  Vec3 r((clip.x + 1.0f) * 0.5f * static_cast<float>(vp->width) + static_cast<float>(vp->x),
         (1.0f - clip.y) * 0.5f * static_cast<float>(vp->height) + static_cast<float>(vp->y),
         vp->minZ + clip.z * (vp->maxZ - vp->minZ));
  *out = r;
  return out;
}

// Runs Vec3Project backwards, so v->z is a depth within minZ..maxZ; unprojecting the same pixel at
// both ends gives two points on its view ray. The viewport's width and height must not be zero.
// When the combined matrix has no inverse, *out keeps its old value.
Vec3* Vec3Unproject(Vec3* out, const Vec3* v, const Viewport* vp, const Mat4* proj, const Mat4* view,
                    const Mat4* world) {
  Mat4 m = Combined(proj, view, world), inv;
  if (!MatInverse(&inv, nullptr, &m)) return nullptr;
  float depthRange = vp->maxZ - vp->minZ;
  Vec3 clip(2.0f * (v->x - static_cast<float>(vp->x)) / static_cast<float>(vp->width) - 1.0f,
            1.0f - 2.0f * (v->y - static_cast<float>(vp->y)) / static_cast<float>(vp->height),
            depthRange != 0.0f ? (v->z - vp->minZ) / depthRange : 0.0f);
  return Vec3TransformCoord(out, &clip, &inv);
}

Quat* QuatNormalize(Quat* out, const Quat* q) {
  float len = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  if (len == 0.0f) {
    *out = Quat();
    return out;
  }
  *out = Quat{q->x / len, q->y / len, q->z / len, q->w / len};
  return out;
}

// Expects unit quaternions and does not normalise the result. At t = 0 it gives a, at t = 1 it
// gives b or its negative.
Quat* QuatSlerp(Quat* out, const Quat* a, const Quat* b, float t) {
  float cosom = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  float sign = 1.0f;
  // q and -q are the same rotation; flipping b when the dot product is negative takes the shorter
  // way round.
  if (cosom < 0.0f) {
    cosom = -cosom;
    sign = -1.0f;
  }
  float s0, s1;
  // For nearly equal inputs sinom approaches 0 and the division would break down, so plain linear
  // weights take over. This branch also catches a dot product rounded slightly above 1, where acos
  // would give NaN.
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1.0f - t;
    s1 = t;
  }
  s1 *= sign;
  *out = Quat{s0 * a->x + s1 * b->x, s0 * a->y + s1 * b->y, s0 * a->z + s1 * b->z, s0 * a->w + s1 * b->w};
  return out;
}

// Reverses MatRotationQuaternion for a pure rotation; scaling must be removed first. A quarter
// turn about Z has trace 1, so s is about 2.83 and both w and z come to about 0.707.
Quat* QuatRotationMatrix(Quat* out, const Mat4* mat) {
  const float(*m)[4] = mat->m;
  float trace = m[0][0] + m[1][1] + m[2][2];
  Quat q;
  // Each branch divides by four times the component it takes from the square root, so the choice
  // keeps s well away from 0. A half turn about X has the diagonal 1, -1, -1 and trace -1: the
  // second branch gets s = 4, x = 1 and w = 0, where the first would take the root of 0.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m[1][2] - m[2][1]) / s;
    q.y = (m[2][0] - m[0][2]) / s;
    q.z = (m[0][1] - m[1][0]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
    q.w = (m[1][2] - m[2][1]) / s;
    q.x = 0.25f * s;
    q.y = (m[1][0] + m[0][1]) / s;
    q.z = (m[2][0] + m[0][2]) / s;
  } else if (m[1][1] > m[2][2]) {
    float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
    q.w = (m[2][0] - m[0][2]) / s;
    q.x = (m[1][0] + m[0][1]) / s;
    q.y = 0.25f * s;
    q.z = (m[2][1] + m[1][2]) / s;
  } else {
    float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
    q.w = (m[0][1] - m[1][0]) / s;
    q.x = (m[2][0] + m[0][2]) / s;
    q.y = (m[2][1] + m[1][2]) / s;
    q.z = 0.25f * s;
  }
  *out = q;
  return out;
}
