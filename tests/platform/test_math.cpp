/*
 * Checks the matrix, vector and quaternion functions against values worked out by hand and by
 * round trips such as inverting, or projecting and unprojecting. The expected numbers fix the
 * conventions: row vectors with the translation in the fourth row, products that apply the left
 * factor first, a left-handed frame and depth from 0 to 1. Results go to the first argument, and
 * the matrix builders also return a pointer to it, so a call can be nested inside a transform. Two
 * helpers compare whole matrices and vectors within a tolerance, since the results are rounded
 * floats.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Math.h"

namespace {

// The array reference accepts both a braced list and another matrix's m. A mismatch does not stop
// the test, so every wrong element is reported with its row and column.
void ExpectMat(const Mat4& m, const float (&e)[4][4], float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], e[i][j], tol) << "at " << i << "," << j;
}

void ExpectVec(const Vec3& v, float x, float y, float z, float tol = 1e-4f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

TEST(Math, RotationsActOnRowVectors) {
  Mat4 m;
  Vec3 v(1, 0, 0), r;
  // Rotating +x about y by 90 degrees gives -z in a left-handed frame.
  Vec3TransformCoord(&r, &v, MatRotationY(&m, kPi / 2));
  ExpectVec(r, 0, 0, -1);
  Vec3 up(0, 1, 0);
  Vec3TransformCoord(&r, &up, MatRotationX(&m, kPi / 2));
  ExpectVec(r, 0, 0, 1);
  Vec3TransformCoord(&r, &v, MatRotationZ(&m, kPi / 2));
  ExpectVec(r, 0, 1, 0);
  // At this angle sine and cosine are different and non-zero, so a transposed matrix or a wrong
  // sign shows up.
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  ExpectMat(*MatRotationY(&m, 0.3f), {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
}

TEST(Math, ProductAppliesLeftFactorFirst) {
  Mat4 s, t, st, ts;
  MatScaling(&s, 2, 3, 4);
  MatTranslation(&t, 10, 20, 30);
  MatMultiply(&st, &s, &t);
  ts = t * s;
  Vec3 p(1, 1, 1), r;
  Vec3TransformCoord(&r, &p, &st);
  // 1 * 2 + 10 = 12, 1 * 3 + 20 = 23, 1 * 4 + 30 = 34.
  ExpectVec(r, 12, 23, 34);  // scaled, then moved
  Vec3TransformCoord(&r, &p, &ts);
  // (1 + 10) * 2 = 22, (1 + 20) * 3 = 63, (1 + 30) * 4 = 124.
  ExpectVec(r, 22, 63, 124);  // moved, then scaled
  ExpectMat(st, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {10, 20, 30, 1}});
  Vec3 dir(1, 0, 0);
  Vec3TransformNormal(&r, &dir, &st);
  ExpectVec(r, 2, 0, 0);  // directions ignore the translation
}

TEST(Math, LookAtAndPerspectiveByHand) {
  Mat4 view, proj;
  Vec3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
  MatLookAtLH(&view, &eye, &at, &up);
  // The camera looks along +z, so the axes are unchanged and the fourth row moves the eye to the
  // origin: z -10 becomes 0.
  ExpectMat(view, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}});
  MatPerspectiveFovLH(&proj, kPi / 2, 2.0f, 1.0f, 101.0f);
  // yScale = cot(45 deg) = 1, xScale = 0.5, q = 101/100.
  ExpectMat(proj, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}});
  Vec3 nearPoint(0, 0, 1), farPoint(0, 0, 101), r;
  // The transform divides by w, which is the view depth. Near: (1 * 1.01 - 1.01) / 1 = 0; far:
  // (101 * 1.01 - 1.01) / 101 = 1.
  Vec3TransformCoord(&r, &nearPoint, &proj);
  EXPECT_NEAR(r.z, 0.0f, 1e-5);
  Vec3TransformCoord(&r, &farPoint, &proj);
  EXPECT_NEAR(r.z, 1.0f, 1e-5);
}

TEST(Math, VectorHelpers) {
  Vec3 a(3, 0, 4), n, c;
  Vec3Normalize(&n, &a);
  ExpectVec(n, 0.6f, 0, 0.8f);
  Vec3 zero, zn;
  Vec3Normalize(&zn, &zero);
  // A zero vector has no direction; it must come back as zero and not as the NaN of a division by
  // its length.
  ExpectVec(zn, 0, 0, 0);
  Vec3 x(1, 0, 0), y(0, 1, 0);
  Vec3Cross(&c, &x, &y);
  ExpectVec(c, 0, 0, 1);
  EXPECT_FLOAT_EQ(Vec3Dot(&a, &a), 25.0f);
  EXPECT_FLOAT_EQ(Vec3Length(&a), 5.0f);
}

TEST(Math, QuaternionsSlerpAndMatrix) {
  // A quarter turn about y.
  Quat q{0, std::sin(kPi / 4), 0, std::cos(kPi / 4)};
  Mat4 fromQ, fromAngle;
  MatRotationQuaternion(&fromQ, &q);
  MatRotationY(&fromAngle, kPi / 2);
  ExpectMat(fromQ, fromAngle.m);
  Quat back;
  QuatRotationMatrix(&back, &fromQ);
  EXPECT_NEAR(back.y, q.y, 1e-5);
  EXPECT_NEAR(back.w, q.w, 1e-5);

  Quat identity, half;
  // Halfway from no rotation to 90 degrees is 45 degrees, an eighth of a full turn.
  QuatSlerp(&half, &identity, &q, 0.5f);
  Mat4 halfM, eighth;
  MatRotationQuaternion(&halfM, &half);
  MatRotationY(&eighth, kPi / 4);
  ExpectMat(halfM, eighth.m);
  Quat start;
  QuatSlerp(&start, &identity, &q, 0.0f);
  EXPECT_NEAR(start.w, 1.0f, 1e-6);
  // Takes the shorter arc when the second quaternion is negated.
  Quat negated{-q.x, -q.y, -q.z, -q.w}, viaNeg;
  // A quaternion and its negation are the same rotation, but the negated one has a negative dot
  // product with identity. Without flipping the sign, the halfway point would be 135 degrees the
  // other way instead of 45.
  QuatSlerp(&viaNeg, &identity, &negated, 0.5f);
  Mat4 viaNegM;
  MatRotationQuaternion(&viaNegM, &viaNeg);
  ExpectMat(viaNegM, eighth.m);
}

TEST(Math, InverseAndSingular) {
  Mat4 m, inv, id;
  Mat4 r, t;
  MatRotationYawPitchRoll(&r, 0.4f, -0.2f, 1.1f);
  MatTranslation(&t, 5, -3, 2);
  m = r * t;
  float det = 0;
  ASSERT_NE(MatInverse(&inv, &det, &m), nullptr);
  // A rotation followed by a translation keeps volume, so the determinant is 1.
  EXPECT_NEAR(det, 1.0f, 1e-5);
  id = m * inv;
  ExpectMat(id, Mat4().m);
  Mat4 zero;
  MatScaling(&zero, 0, 1, 1);
  // Scaling x by 0 makes the determinant 0; the null return is how callers learn there is no
  // inverse.
  EXPECT_EQ(MatInverse(&inv, &det, &zero), nullptr);
}

TEST(Math, ProjectThenUnprojectReturnsThePoint) {
  Viewport vp{0, 0, 1024, 768, 0.0f, 1.0f};
  Mat4 world, view, proj;
  MatTranslation(&world, 100, 0, 50);
  Vec3 eye(500, 40, -95), at(500, 0, 0), up(0, 1, 0);
  MatLookAtLH(&view, &eye, &at, &up);
  MatPerspectiveFovLH(&proj, kPi / 4, 1024.0f / 768.0f, 1.0f, 1000.0f);
  // The world translation puts this point at (480, 12, 75), ahead of the eye at z -95 and well
  // inside the near and far planes.
  Vec3 p(380, 12, 25), screen, back;
  Vec3Project(&screen, &p, &vp, &proj, &view, &world);
  EXPECT_GT(screen.x, 0);
  EXPECT_LT(screen.x, 1024);
  EXPECT_GT(screen.z, 0);
  EXPECT_LT(screen.z, 1);
  ASSERT_NE(Vec3Unproject(&back, &screen, &vp, &proj, &view, &world), nullptr);
  // The tolerance is wide because perspective squeezes distant depths together near 1, so a tiny
  // rounding error in screen.z grows when it is unprojected.
  ExpectVec(back, p.x, p.y, p.z, 0.05f);

  // The look-at target lands in the centre of the screen.
  Mat4 identity;
  Vec3 centre;
  // The target is already in world space, so the world matrix must be identity here.
  Vec3Project(&centre, &at, &vp, &proj, &view, &identity);
  EXPECT_NEAR(centre.x, 512.0f, 1e-2);
  EXPECT_NEAR(centre.y, 384.0f, 1e-2);
}
