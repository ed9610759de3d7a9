// The reference-picture comparison the drawing tests use, and the text art
// they draw fixtures with.
#include <sys/stat.h>

#include "gdi_fixture.h"
#include "test_env.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

const std::vector<std::pair<COLORREF, char>> kLegend{
    {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}, {0, '#'}};

}  // namespace

TEST(GdiGolden, TextArtPaintsAndReadsBackTheSamePixels) {
  Canvas32 c(4, 3);
  const std::string art = "r..#|.bb.|#..r";
  paint_art(c, art, kLegend);
  EXPECT_EQ(c.art(RECT{0, 0, 4, 3}, kLegend), art);
  EXPECT_EQ(c.at(3, 0), 0u);
  EXPECT_EQ(c.at(1, 1), 0x0000FFu);
  c.bits[0] = 0x123456;
  EXPECT_EQ(c.art(RECT{0, 0, 2, 1}, kLegend), "?.") << "a colour outside the legend";
}

TEST(GdiGolden, AMismatchNamesThreePicturesThatShowIt) {
  TempDir tmp;
  std::string golden = tmp.path() + "/ref.png", out = tmp.path() + "/cmp";
  Canvas32 c(5, 4);
  paint_art(c, ".....|.rr..|.rr..|....b", kLegend);
  std::vector<uint32_t> px(c.bits, c.bits + 20);
  ASSERT_TRUE(save_png(golden, px.data(), 5, 4, 5));
  EXPECT_TRUE(compare_png(c, golden, out));
  EXPECT_FALSE(exists(out + ".diff.png")) << "nothing written when they match";

  c.bits[2 * 5 + 2] = 0;  // one pixel off
  ::testing::AssertionResult r = compare_png(c, golden, out);
  ASSERT_FALSE(r);
  std::string msg = r.message();
  for (const char* kind : {".actual.png", ".expected.png", ".diff.png"}) {
    EXPECT_NE(msg.find(out + kind), std::string::npos) << msg;
    EXPECT_TRUE(exists(out + kind)) << kind;
  }
  EXPECT_NE(msg.find("1 pixels differ"), std::string::npos) << msg;
  std::vector<uint32_t> diff;
  int w = 0, h = 0;
  ASSERT_TRUE(load_png(out + ".diff.png", diff, w, h));
  ASSERT_EQ(w * h, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(diff[i] == 0xFF0000u, i == 12) << i;
  std::vector<uint32_t> back;
  ASSERT_TRUE(load_png(out + ".actual.png", back, w, h));
  EXPECT_EQ(back[12], 0u);
  EXPECT_EQ(back[6], 0xFF0000u);

  Canvas32 other(4, 4);
  r = compare_png(other, golden, out);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("5 x 4 expected, 4 x 4 drawn"), std::string::npos) << r.message();
  EXPECT_FALSE(compare_png(c, tmp.path() + "/none.png", out)) << "a missing reference fails";
}
