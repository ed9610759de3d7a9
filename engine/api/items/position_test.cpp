// Moving named objects between bands and in front of or behind the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// Exactly as long as the longest name rzPosition compares, so one more byte must already fail to
// match.
const std::string kLong(127, 'q');

// Detail starts as n, a, kLong, which puts "a" in the middle: a move to either end shows in the
// chain even when the band stays the same. The title is the header's only object, and neither a
// background nor a foreground is declared.
const std::string kSource = Source(
    "table(column=(type=long name=n dbname=\"n\") column=(type=char(5) name=k dbname=\"k\"))\r\n"
    "data(1, \"a\", 2, \"b\")\r\n",
    "group(level=1 header.height=10 trailer.height=10 by=(\"k\"))\r\n"
    "group(level=2 header.height=10 trailer.height=10 by=(\"n\"))\r\n"
    "column(band=detail id=1 name=n x=\"0\" y=\"0\" height=\"20\" width=\"50\")\r\n"
    "text(band=detail name=a x=\"60\" y=\"0\" height=\"20\" width=\"50\" text=\"a\")\r\n"
    "text(band=detail name=" + kLong + " x=\"120\" y=\"0\" height=\"20\" width=\"50\" text=\"b\")\r\n"
    "text(band=header name=title x=\"0\" y=\"0\" height=\"20\" width=\"50\" text=\"t\")\r\n");

// The names of the band's objects, behind to in front.
std::vector<std::string> Chain(const RZ_BAND* band) {
  // Follows only the next links, so a wrong previous link goes unnoticed here. A null band gives
  // an empty list and an unnamed object an empty string.
  std::vector<std::string> names;
  for (const RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next) names.push_back(o->name ? o->name : "");
  return names;
}

// The number after the dot counts groups from 1: "header.2" looks for level 1, the second group,
// while "header.0" looks for level -1 and finds none. A name that leads to no band still answers 0
// and leaves the object in detail, moved to the end that front asks for.
TEST(Position, TheObjectMovesIntoTheNamedBand) {
  const struct {
    const char* band;
    int32_t front;
    // Which band the object "a" ends in.
    RZ_BAND* (*expected)(RZ_INSTANCE*);
  } cases[] = {
      {"header", 1, [](RZ_INSTANCE* in) { return in->header_bands; }},
      {"HEADER", 0, [](RZ_INSTANCE* in) { return in->header_bands; }},
      {"footer", 1, [](RZ_INSTANCE* in) { return in->footer_band; }},
      {"Summary", 1, [](RZ_INSTANCE* in) { return in->summary_band; }},
      {"trailer.1", 1, [](RZ_INSTANCE* in) { return in->groups->trailer; }},
      {"header.2", 1, [](RZ_INSTANCE* in) { return in->groups->next->header; }},
      {"header[1]", 1, [](RZ_INSTANCE* in) { return in->header_bands; }},
      // No such group, a level on another name, an unknown or no name.
      {"trailer.3", 1, [](RZ_INSTANCE* in) { return in->detail_band; }},
      {"header.0", 1, [](RZ_INSTANCE* in) { return in->detail_band; }},
      {"detail[2]", 1, [](RZ_INSTANCE* in) { return in->detail_band; }},
      {"header[7]", 1, [](RZ_INSTANCE* in) { return in->detail_band; }},
      {"nowhere", 0, [](RZ_INSTANCE* in) { return in->detail_band; }},
      {nullptr, 1, [](RZ_INSTANCE* in) { return in->detail_band; }},
  };
  // Each case gets its own control, since a move would change the chain the next case starts from.
  for (const auto& k : cases) {
    Control c(kSource);
    ASSERT_NE(c.in(), nullptr) << c.error();
    RZ_INSTANCE* in = c.in();
    // The object is named "a" in the source, so asking for "A" also checks that case is ignored.
    EXPECT_EQ(rzPosition(c.window(), "A", k.band, k.front), 0) << (k.band ? k.band : "(null)");
    RZ_OBJECT* a = c.named("a");
    RZ_BAND* band = k.expected(in);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(a->band, band) << (k.band ? k.band : "(null)");
    EXPECT_EQ(k.front ? band->last_object : band->first_object, a) << (k.band ? k.band : "(null)");
  }
}

TEST(Position, InFrontOrBehindInTheSameBand) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  const RZ_BAND* detail = c.in()->detail_band;
  ASSERT_EQ(Chain(detail), (std::vector<std::string>{"n", "a", kLong}));
  EXPECT_EQ(rzPosition(c.window(), "n", "detail", 1), 0);
  EXPECT_EQ(Chain(detail), (std::vector<std::string>{"a", kLong, "n"}));
  // Level 2 is looked for and only 0 and 1 exist, so n stays in detail; front is 0, which still
  // takes it from last place to first.
  EXPECT_EQ(rzPosition(c.window(), "n", "trailer.3", 0), 0) << "a group that does not exist keeps the band";
  EXPECT_EQ(Chain(detail), (std::vector<std::string>{"n", "a", kLong}));
  // The outer links must be null at both ends: unlinking clears both of the object's links and
  // linking sets just the inner one.
  EXPECT_EQ(detail->last_object->next, nullptr);
  EXPECT_EQ(detail->first_object->previous, nullptr);
}

TEST(Position, BackgroundAndForegroundAreMadeWhenMissing) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  // Without this the test could pass on a band that was there from the start.
  ASSERT_EQ(in->foreground_band, nullptr);
  EXPECT_EQ(rzPosition(c.window(), "a", "foreground", 1), 0);
  ASSERT_NE(in->foreground_band, nullptr);
  EXPECT_EQ(Chain(in->foreground_band), (std::vector<std::string>{"a"}));
  EXPECT_EQ(in->foreground_band->scrolling, 0);
  EXPECT_EQ(in->foreground_band->made, 1);
  EXPECT_EQ(Chain(in->detail_band), (std::vector<std::string>{"n", kLong}));
  // Taking the header's sole object must clear the band's first pointer, which the empty chain
  // below confirms.
  EXPECT_EQ(rzPosition(c.window(), "title", "background", 0), 0);
  ASSERT_NE(in->background_band, nullptr);
  EXPECT_EQ(Chain(in->background_band), (std::vector<std::string>{"title"}));
  EXPECT_TRUE(Chain(in->header_bands).empty());
}

// Names are looked up whole: a longer one names nothing, never the
// object of its first 127 bytes.
TEST(Position, NamesAreLookedUpWhole) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  const struct {
    std::string name;
    int32_t answer;
  } cases[] = {
      {kLong, 0}, {std::string(127, 'Q'), 0}, {kLong + "q", -5}, {kLong + "x", -5}, {"", -5}, {"nothing", -5},
  };
  // One control serves all cases, so the second finds the object already in the footer and relinks
  // it there. The size is printed to tell the long names apart.
  for (const auto& k : cases) EXPECT_EQ(rzPosition(c.window(), k.name.c_str(), "footer", 1), k.answer) << k.name.size();
  EXPECT_EQ(rzPosition(c.window(), nullptr, "footer", 1), -5);
  EXPECT_EQ(rzPosition(nullptr, "a", "footer", 1), -5);
}

}  // namespace
