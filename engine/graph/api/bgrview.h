// The 3D view of a graph's scene: the model and screen matrices built from
// the graph's elevation, rotation, perspective, depth, plot centre and frame
// size, and the projection of one layout point onto the device.
#pragma once

#include <stdint.h>

#include "graph/api/bgrbase.h"

struct BgrScene;

// A point of layout space (x, y device pixels, z from the front of the plot
// to its back) or, after projection, a device position and its depth.
struct BgrPoint3 : BgrObject {
  int32_t x, y, z;

  BgrPoint3() : BgrObject(nullptr, nullptr), x(0), y(0), z(0) {}
  BgrPoint3(int32_t px, int32_t py, int32_t pz) : BgrObject(nullptr, nullptr), x(px), y(py), z(pz) {}
  BgrPoint3(const BgrPoint3& other) : BgrObject(other), x(other.x), y(other.y), z(other.z) {}
  BgrPoint3& operator=(const BgrPoint3& other) {
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
  }
};

// What the view is built from: the frame (layout rectangle 2) size, the
// depth in pixels, the plot centre, the three angles of the graph and
// whether the graph is no pie.
struct BgrViewInputs {
  double frameWidth, frameHeight;
  double depth;
  double centreX, centreY;
  double elevation, rotation, perspective;
  bool notPie;
};

// The projection a scene's 3D painters go through.
struct BgrView : BgrObject {
  BgrScene* scene;

  BgrView(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* owner) : BgrObject(p, s), scene(owner) {}
  // Both matrices rebuilt from the scene's graph: 0.
  virtual int32_t Build() = 0;
  // The point rewritten with its device position and depth.
  virtual void Project(BgrPoint3& point) const = 0;
  // The uniform scale of the model.
  virtual double Scale() const = 0;
};

struct BgrView3D : BgrView {
  double modelMatrix[16];
  double screenMatrix[16];
  double frameWidth, frameHeight;
  double depth2;
  double perspectiveFactor;
  double centreX, centreY;
  double halfDepth;
  double fitScale;

  BgrView3D(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* owner);
  int32_t Build() override;
  void Project(BgrPoint3& point) const override;
  double Scale() const override { return fitScale; }
  // Both matrices built from the given values: 0.
  int32_t BuildFrom(const BgrViewInputs& in);
};

extern "C" {
// C = A x B for an n x k matrix A and a k x m matrix B stored row by row (at
// most 4 x 4); C may be A or B.
void BgrMatrixProduct(int32_t n, int32_t k, int32_t m, const double* a, const double* b, double* c);
}
