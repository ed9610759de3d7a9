// Graph types: the family each is drawn by, the flags and view defaults it
// sets, and its display name from the library's resources.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "graph/api/bgrtypes.h"
#include "cp932_text.h"

namespace {

using testsupport::Cp932;

// Holds a second, handwritten copy of the type table and compares it with what the lookup
// functions answer, field by field. The name test does the same for the string resources, and both
// go past the last type, 16, to see how an unknown number is answered.
TEST(GraphTypes, FamiliesFlagsAndViewDefaults) {
  // type: family is3D solid stacked elevation rotation perspective depth
  const struct {
    // The family is itself a type number: types 1 to 5 all answer 1. Only type 14 has view
    // defaults of its own.
    uint32_t type, family, is3D, solid, stacked;
    int16_t elevation, rotation, perspective;
    double depth;
  } rows[] = {
      {0, 0, 0, 0, 0, 20, -20, 2, 1.0},   {1, 1, 0, 0, 0, 20, -20, 2, 1.0},   {2, 1, 1, 0, 0, 20, -20, 2, 1.0},
      {3, 1, 0, 1, 0, 20, -20, 2, 1.0},   {4, 1, 0, 0, 1, 20, -20, 2, 1.0},   {5, 1, 0, 1, 1, 20, -20, 2, 1.0},
      {6, 6, 0, 0, 0, 20, -20, 2, 1.0},   {7, 6, 1, 0, 0, 20, -20, 2, 1.0},   {8, 6, 0, 1, 0, 20, -20, 2, 1.0},
      {9, 6, 0, 0, 1, 20, -20, 2, 1.0},   {10, 6, 0, 1, 1, 20, -20, 2, 1.0},  {11, 11, 0, 0, 0, 20, -20, 2, 1.0},
      {12, 12, 0, 0, 0, 20, -20, 2, 1.0}, {13, 13, 0, 0, 0, 20, -20, 2, 1.0}, {14, 12, 1, 0, 0, -60, -20, 1, 0.5},
      {15, 0, 1, 0, 0, 20, -20, 2, 1.0},  {16, 11, 1, 0, 0, 20, -20, 2, 1.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    BgrGraphTypeInfo info{};
    ASSERT_EQ(BgrGraphTypeSettings(r.type, &info), 0);
    EXPECT_EQ(info.family, r.family);
    EXPECT_EQ(BgrGraphTypeFamily(r.type), (int32_t)r.family);
    EXPECT_EQ(info.is3D, r.is3D);
    EXPECT_EQ(info.solid, r.solid);
    EXPECT_EQ(info.stacked, r.stacked);
    EXPECT_EQ(info.elevation, r.elevation);
    EXPECT_EQ(info.rotation, r.rotation);
    EXPECT_EQ(info.perspective, r.perspective);
    EXPECT_EQ(info.depth, r.depth);
  }
  BgrGraphTypeInfo untouched{};
  // A marker that must survive: a refused type writes nothing into info.
  untouched.family = 77;
  EXPECT_EQ(BgrGraphTypeSettings(17, &untouched), -1);
  EXPECT_EQ(untouched.family, 77u);
  EXPECT_EQ(BgrGraphTypeFamily(17), -1);
}

TEST(GraphTypes, NamesComeFromTheResources) {
  // The index is the type number, so the order matters.
  const char* names[] = {"面", "横棒", "3D 横棒", "横棒 (立体)", "横棒 (積み上げ)", "横棒 (積み上げ/立体)", "縦棒",
                         "3D 縦棒", "縦棒 (立体)", "縦棒 (積み上げ)", "縦棒 (積み上げ/立体)", "折れ線", "円",
                         "散布図", "3D 円", "3D 面", "3D 折れ線"};
  // The names are loaded from the test program itself, which therefore has to carry the string
  // resources.
  HINSTANCE module = GetModuleHandleA(nullptr);
  char buffer[64];
  for (uint32_t type = 0; type < 17; type++) {
    ASSERT_GT(BgrGraphTypeName(module, type, buffer, sizeof buffer), 0) << type;
    EXPECT_EQ(buffer, Cp932(names[type])) << type;
  }
  for (uint32_t type : {17u, 99u}) {
    BgrGraphTypeName(module, type, buffer, sizeof buffer);
    EXPECT_EQ(buffer, Cp932("不適切"));
  }
  // A short buffer keeps whole characters: "3D 横" and not half of 棒.
  char small[7];
  // The full name takes 3 + 2 + 2 = 7 bytes and a terminator. Seven bytes of room leave six for
  // text: five hold "3D 横", and the sixth could take only half of the next character.
  memset(small, 'x', sizeof small);
  const int32_t n = BgrGraphTypeName(module, 2, small, sizeof small);
  EXPECT_EQ(std::string(small, n), Cp932("3D 横"));
}

}  // namespace
