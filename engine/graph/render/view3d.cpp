// The 3D view: a point is moved so that the plot centre at half the depth is
// the origin, y turned upwards, the model scaled, tilted by the elevation
// about the horizontal axis and turned by the rotation about the vertical
// one; after the perspective division y is turned back and the centre
// restored.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "graph/api/bgrview.h"

namespace {

// Slightly under pi / 180, so at 90 degrees the cosine is about 3.3e-7, not 0.
const double kRadiansPerDegree = 0.01745328888888889;

void identity(double* m) {
  memset(m, 0, 16 * sizeof(double));
  m[0] = m[5] = m[10] = m[15] = 1.0;
}

// The cut is toward zero: 2.5 gives 3, but -1.7 gives -1.
double trunc_half(double v) { return trunc(v + 0.5); }

}  // namespace

// Row-major product of an n x k and a k x m matrix. A size outside 1 to 4 leaves c untouched. The
// sums gather in scratch, so c may be a or b, as BuildFrom needs.
extern "C" void BgrMatrixProduct(int32_t n, int32_t k, int32_t m, const double* a, const double* b, double* c) {
  const int16_t rows = (int16_t)n, inner = (int16_t)k, cols = (int16_t)m;
  if (rows < 1 || rows > 4 || inner < 1 || inner > 4 || cols < 1 || cols > 4) return;
  double scratch[16] = {};
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) {
      double sum = 0.0;
      for (int t = 0; t < inner; t++) sum += a[i * inner + t] * b[t * cols + j];
      scratch[i * cols + j] = sum;
    }
  memcpy(c, scratch, (size_t)(rows * cols) * sizeof(double));
}

BgrView3D::BgrView3D(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* owner)
    : BgrView(p, s, owner),
      frameWidth(0),
      frameHeight(0),
      depth2(0),
      perspectiveFactor(0),
      centreX(0),
      centreY(0),
      halfDepth(0),
      fitScale(0) {
  // Until BuildFrom runs, these zeros make Project answer (0, 0, 0) for every point.
  memset(modelMatrix, 0, sizeof modelMatrix);
  memset(screenMatrix, 0, sizeof screenMatrix);
}

int32_t BgrView3D::BuildFrom(const BgrViewInputs& in) {
  identity(modelMatrix);
  const double W = in.frameWidth, H = in.frameHeight, D = in.depth;
  frameWidth = W;
  frameHeight = H;
  depth2 = 2.0 * D;
  centreX = in.centreX;
  centreY = in.centreY;
  halfDepth = 0.5 * D;
  const double alpha = -in.elevation * kRadiansPerDegree;
  const double beta = in.rotation * kRadiansPerDegree;
  const double sa = sin(alpha), ca = cos(alpha), sb = sin(beta), cb = cos(beta);

  fitScale = 0.8;
  if (in.notPie) {
    // Extent of the tilted height and depth: with H and D 100 and sa 1 it is 200, so s1 is 100 /
    // 200 * 1.3 = 0.65. The 0.8 cap wins until the extent passes 1.625 H.
    const double m1 = std::max(fabs(sa * 2 * D + ca * H), fabs(sa * 2 * D - ca * H));
    const double s1 = m1 <= H ? 1.0 : H / m1 * 1.3;
    const double m2 = std::max(fabs(sb * 2 * D + cb * W), fabs(cb * W - sb * 2 * D));
    const double s2 = m2 <= W ? 1.0 : W / m2 * 1.3;
    fitScale = std::min(0.8, std::min(s1, s2));
  }
  perspectiveFactor = in.perspective * 0.04;
  if (perspectiveFactor == 0.0) perspectiveFactor = 1.0;

  double T[16], F[16], S[16], Rx[16], Ry[16], U[16];
  identity(T);
  // Points are row vectors, so translations sit in elements 12 to 14.
  T[12] = -in.centreX;
  T[13] = -in.centreY;
  T[14] = -0.5 * D;
  identity(F);
  F[5] = -1.0;
  identity(S);
  S[0] = S[5] = S[10] = fitScale;
  identity(Rx);
  Rx[5] = ca;
  Rx[6] = sa;
  Rx[9] = -sa;
  Rx[10] = ca;
  identity(Ry);
  Ry[0] = cb;
  Ry[2] = sb;
  Ry[8] = -sb;
  Ry[10] = cb;
  identity(U);
  U[12] = in.centreX;
  U[13] = in.centreY;

  BgrMatrixProduct(4, 4, 4, F, U, screenMatrix);
  // Multiplied from the right end, modelMatrix becomes T F S Rx Ry, and a point meets T first.
  // Reordering these calls changes the geometry.
  BgrMatrixProduct(4, 4, 4, Rx, Ry, modelMatrix);
  BgrMatrixProduct(4, 4, 4, S, modelMatrix, modelMatrix);
  BgrMatrixProduct(4, 4, 4, F, modelMatrix, modelMatrix);
  BgrMatrixProduct(4, 4, 4, T, modelMatrix, modelMatrix);
  return 0;
}

void BgrView3D::Project(BgrPoint3& point) const {
  const double v[4] = {(double)point.x, (double)point.y, (double)point.z, 1.0};
  double w[4];
  BgrMatrixProduct(1, 4, 4, v, modelMatrix, w);
  // A flat scene (no depth) keeps every point at its size.
  double q = 1.0;
  // The signs cancel to 1 + (halfDepth + z) / D * factor: with D 200, factor 0.08 and z 80, q is
  // 1.072.
  if (depth2 != 0.0) q = 1.0 - (halfDepth + w[2]) / depth2 * perspectiveFactor * -2.0;
  // Keeps points in front of the model from being enlarged and the divisor above zero.
  if (q < 1.0) q = 1.0;
  // w[3] stays 1, so screenMatrix adds the centre undivided.
  w[0] /= q;
  w[1] /= q;
  double u[4];
  BgrMatrixProduct(1, 4, 4, w, screenMatrix, u);
  point.x = (int32_t)trunc_half(u[0]);
  point.y = (int32_t)trunc_half(u[1]);
  point.z = (int32_t)trunc_half(u[2]);
}
