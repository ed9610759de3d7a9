// The band and the object under the mouse pointer, as the host's pointer
// functions read them.
#include <gtest/gtest.h>

#include <string>

#include "kvrzentries.h"
#include "kvstg.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// Header 0 to 20, detail rows of 20 pixels below it; a group of k with a
// 10-pixel header band; the column n covers the left of each row.
const std::string kSource = Source(
    "table(column=(type=long name=n dbname=\"n\") column=(type=char(5) name=k dbname=\"k\"))\r\n"
    "data(1, \"a\", 2, \"a\", 3, \"b\")\r\n",
    "group(level=1 header.height=10 trailer.height=0 by=(\"k\"))\r\n"
    "column(band=detail id=1 name=n x=\"0\" y=\"0\" height=\"20\" width=\"50\")\r\n"
    "text(band=header name=title x=\"0\" y=\"0\" height=\"20\" width=\"50\" text=\"t\")\r\n");

std::string At(HWND window, int32_t x, int32_t y, int32_t(KVAPI* read)(HWND, char*)) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  SetCursorPos(p.x, p.y);
  char text[256];
  memset(text, 'x', sizeof text);
  EXPECT_EQ(read(window, text), 1);
  return text;
}

TEST(UnderMouse, TheBandAndTheObjectWithTheRow) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzGroupCalc(c.window()), 0);
  // Header, then per group: its 10-pixel header, then its rows.
  const struct {
    int32_t x, y;
    const char* band;
    const char* object;
  } cases[] = {
      {5, 5, "header\t1", "title\t1"},
      {5, 25, "header.1\t1", ""},
      {5, 35, "detail\t1", "n\t1"},
      {5, 55, "detail\t2", "n\t2"},
      {100, 55, "detail\t2", ""},
      {5, 85, "detail\t3", "n\t3"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(At(c.window(), k.x, k.y, rzGetBandUnderMouse), k.band) << k.x << "," << k.y;
    EXPECT_EQ(At(c.window(), k.x, k.y, rzGetObjectUnderMouse), k.object) << k.x << "," << k.y;
  }
  char text[256];
  EXPECT_EQ(rzGetBandUnderMouse(nullptr, text), -5);
  EXPECT_EQ(rzGetObjectUnderMouse(nullptr, text), -5);
  EXPECT_EQ(rzGetBandUnderMouse(c.window(), nullptr), -5);
  EXPECT_EQ(rzGetObjectUnderMouse(c.window(), nullptr), -5);
}

// A name too long for the caller's 256 bytes is cut to 255 and a zero,
// never inside a double-byte character.
TEST(UnderMouse, ALongNameIsCutAtACharacterBoundary) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzGroupCalc(c.window()), 0);
  RZ_OBJECT* n = c.named("n");
  ASSERT_NE(n, nullptr);
  const struct {
    std::string name;
    std::string answer;
  } cases[] = {
      {std::string(300, 'a'), std::string(255, 'a')},
      {std::string(253, 'a'), std::string(253, 'a') + "\t1"},
      {std::string(252, 'a'), std::string(252, 'a') + "\t1"},
      // The double-byte character at bytes 254 and 255 would be cut in two.
      {std::string(254, 'a') + "\x82\xa0" + "b", std::string(254, 'a')},
      {std::string(253, 'a') + "\x82\xa0", std::string(253, 'a') + "\x82\xa0"},
  };
  char* kept = n->name;
  for (const auto& k : cases) {
    n->name = const_cast<char*>(k.name.c_str());
    const std::string text = At(c.window(), 5, 35, rzGetObjectUnderMouse);
    EXPECT_EQ(text, k.answer) << k.name.size();
    EXPECT_LE(text.size(), 255u);
  }
  n->name = kept;
}

}  // namespace
