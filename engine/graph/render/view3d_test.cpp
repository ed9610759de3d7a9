// The 3D view: the matrices built from the graph's angles and the points it
// projects, checked against positions worked out by hand.
#include <gtest/gtest.h>

#include "graph/api/bgrview.h"

namespace {

struct ViewTest : ::testing::Test {
  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* sub = nullptr;
  BgrView3D* view = nullptr;

  void SetUp() override {
    pool = kvstg_begin(0);
    ASSERT_NE(pool, nullptr);
    sub = kvstg_new_pool(pool);
    BgrObject root(pool, sub);
    view = BgrNew<BgrView3D>(root, nullptr);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    BgrDelete(view);
    kvstg_free_pool(pool, sub);
    kvstg_end(pool);
  }
  BgrPoint3 Project(int32_t x, int32_t y, int32_t z) {
    BgrPoint3 p(x, y, z);
    view->Project(p);
    return p;
  }
};

// W x H frame 1000 x 800, depth 200, centre (300, 200).
BgrViewInputs Inputs(double e, double r, double p, double depth = 200, bool notPie = true) {
  return BgrViewInputs{1000, 800, depth, 300, 200, e, r, p, notPie};
}

TEST_F(ViewTest, CentreAtHalfDepthStaysAndDepthShrinksWithPerspective) {
  view->BuildFrom(Inputs(0, 0, 1));
  EXPECT_DOUBLE_EQ(view->Scale(), 0.8);
  BgrPoint3 c = Project(300, 200, 100);
  EXPECT_EQ(c.x, 300);
  EXPECT_EQ(c.y, 200);
  EXPECT_EQ(c.z, 0);

  view->BuildFrom(Inputs(0, 0, 2));
  EXPECT_EQ(Project(400, 200, 100).x, 300 + 77);  // 80 / 1.04
  // Front q 1.008, back q 1.072: 8000 / q.
  EXPECT_EQ(Project(10300, 200, 0).x, 300 + 7937);
  EXPECT_EQ(Project(10300, 200, 200).x, 300 + 7463);
  // y is turned up for the model and back for the device.
  EXPECT_EQ(Project(300, 300, 100).y, 200 + 77);
}

TEST_F(ViewTest, PerspectiveZeroIsTwentyFive) {
  view->BuildFrom(Inputs(0, 0, 0));
  const BgrPoint3 a = Project(10300, 200, 200);
  view->BuildFrom(Inputs(0, 0, 25));
  const BgrPoint3 b = Project(10300, 200, 200);
  EXPECT_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(view->perspectiveFactor, 1.0);
  EXPECT_EQ(a.x, 300 + 4211);  // q = 1 + (100 + 80) x 1.0 / 200 = 1.9
}

TEST_F(ViewTest, RotationTurnsTheModelAboutTheVerticalAxis) {
  view->BuildFrom(Inputs(0, 90, 2));
  const BgrPoint3 p = Project(400, 200, 100);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 200);
  EXPECT_EQ(p.z, 80);
}

TEST_F(ViewTest, FitScaleShrinksATallModelButNeverAPie) {
  // Elevation -90 looks along y: the depth 2D = 200 spans a frame 100 high.
  BgrViewInputs in{100, 100, 100, 50, 50, -90, 0, 2, true};
  view->BuildFrom(in);
  EXPECT_NEAR(view->Scale(), 0.65, 1e-6);
  in.notPie = false;
  view->BuildFrom(in);
  EXPECT_DOUBLE_EQ(view->Scale(), 0.8);
}

TEST_F(ViewTest, NoDepthKeepsEveryPointAtItsSize) {
  view->BuildFrom(Inputs(0, 0, 2, 0));
  const BgrPoint3 p = Project(400, 200, 0);
  EXPECT_EQ(p.x, 380);
  EXPECT_EQ(p.z, 0);
}

TEST(MatrixProduct, MultipliesInPlaceAndRowVectors) {
  double a[4] = {1, 2, 3, 4};
  const double b[4] = {5, 6, 7, 8};
  BgrMatrixProduct(2, 2, 2, a, b, a);
  EXPECT_EQ(a[0], 19);
  EXPECT_EQ(a[1], 22);
  EXPECT_EQ(a[2], 43);
  EXPECT_EQ(a[3], 50);
  const double row[3] = {1, 2, 3};
  const double m[6] = {1, 0, 0, 1, 1, 1};  // 3 x 2
  double out[2] = {};
  BgrMatrixProduct(1, 3, 2, row, m, out);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 5);
}

}  // namespace
