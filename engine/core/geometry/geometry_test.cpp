// Object geometry over compiled sources: the slots of each kind, design and
// per-row positions, rectangles and borders, band lists and band names,
// overlaps, the widest right edge, the crosstab object and the layout
// caches installation makes.
#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>

#include "core/api/rzentries.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "geometry_fixture.h"

namespace {

using geomtest::Compiled;
using geomtest::Rect;
using geomtest::Source;

// Small sources are compiled, their objects found by name, and the results of the geometry calls
// compared with numbers that can be worked out from the source text. Most sources use pixels as
// units, so no conversion blurs the figures. Where a row matters, the tests set the evaluation row
// or the rows' tops by hand first. Each test compiles its own instances, so what one changes
// doesn't reach another.
const char* src(const RZ_STATEMENT* s) { return s ? s->source : nullptr; }

bool same(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

std::string show(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// One object of every kind but the table blob, each with positions k0 to
// k3, where it has them alignment "k4", border "k5" and font face "Fk".
const char kEveryKind[] =
    "bitmap(name=o0 band=detail filename=\"a.bmp\" x=\"00\" y=\"01\" width=\"02\" height=\"03\" border=\"05\")\r\n"
    "column(name=o1 id=2 band=detail x=\"10\" y=\"11\" width=\"12\" height=\"13\" alignment=\"14\" border=\"15\" "
    "font.face=\"F1\")\r\n"
    "compute(name=o2 band=detail expression=\"1\" x=\"20\" y=\"21\" width=\"22\" height=\"23\" alignment=\"24\" "
    "border=\"25\" font.face=\"F2\")\r\n"
    "ellipse(name=o3 band=detail x=\"30\" y=\"31\" width=\"32\" height=\"33\")\r\n"
    "line(name=o4 band=detail x1=\"40\" y1=\"41\" x2=\"42\" y2=\"43\")\r\n"
    "rectangle(name=o5 band=detail x=\"50\" y=\"51\" width=\"52\" height=\"53\")\r\n"
    "roundrectangle(name=o6 band=detail x=\"60\" y=\"61\" width=\"62\" height=\"63\")\r\n"
    "text(name=o7 band=detail text=\"t\" x=\"70\" y=\"71\" width=\"72\" height=\"73\" alignment=\"74\" border=\"75\" "
    "font.face=\"F7\")\r\n"
    "graph(name=o9 band=detail x=\"90\" y=\"91\" width=\"92\" height=\"93\" border=\"95\")\r\n"
    "report(name=o11 band=detail dataobject=\"d\" x=\"110\" y=\"111\" width=\"112\" height=\"113\" border=\"115\")\r\n"
    "ole(name=o12 band=detail x=\"120\" y=\"121\" width=\"122\" height=\"123\" border=\"125\")\r\n"
    "button(name=o13 band=detail text=\"b\" x=\"130\" y=\"131\" width=\"132\" height=\"133\" border=\"135\" "
    "font.face=\"F13\")\r\n"
    "groupbox(name=o14 band=detail text=\"g\" x=\"140\" y=\"141\" width=\"142\" height=\"143\" border=\"145\" "
    "font.face=\"F14\")\r\n"
    "crosstab(band=foreground columns=\"n\" rows=\"s\" values=\"sum(n for crosstab)\" sourcenames=\"n, s\" "
    "crosstabonly=yes)\r\n";

// The attribute texts encode their owner: o2 has positions "20" to "23", alignment "24", border
// "25" and face "F2". A slot that points at another attribute or another object therefore shows up
// as a wrong text.
TEST(ObjectSlots, EachKindNamesItsOwnSlots) {
  Compiled c(Source(kEveryKind));
  ASSERT_NE(c.in(), nullptr) << c.error();
  // The flags tell which optional slots a kind has. Button and group box, 13 and 14, have a border
  // and a font but no alignment.
  const struct {
    int kind;
    bool alignment, border, font;
  } cases[] = {{0, false, true, false},  {1, true, true, true},    {2, true, true, true},    {3, false, false, false},
               {4, false, false, false}, {5, false, false, false}, {6, false, false, false}, {7, true, true, true},
               {9, false, true, false},  {11, false, true, false}, {12, false, true, false}, {13, false, true, true},
               {14, false, true, true}};
  for (const auto& k : cases) {
    const std::string name = "o" + std::to_string(k.kind);
    RZ_OBJECT* o = c.named(name.c_str());
    ASSERT_NE(o, nullptr) << name;
    // The digits in a name are the numeric value of the kind, so renumbering the kinds fails here
    // before the slots are looked at.
    ASSERT_EQ(o->kind, k.kind);
    RZ_OBJECT_SLOTS s;
    ASSERT_EQ(rzObjectSlots(o, &s), 1) << name;
    // The source text is compared, not the number, so the bitmap's "00" can't be confused with a
    // missing statement, for which src gives null.
    for (int i = 0; i < 4; ++i)
      EXPECT_STREQ(src(*s.position[i]), (std::to_string(k.kind) + std::to_string(i)).c_str()) << name << " " << i;
    EXPECT_EQ(s.alignment != nullptr, k.alignment) << name;
    if (k.alignment) {
      EXPECT_STREQ(src(*s.alignment), (std::to_string(k.kind) + "4").c_str()) << name;
    }
    EXPECT_EQ(s.border != nullptr, k.border) << name;
    if (k.border) {
      EXPECT_STREQ(src(*s.border), (std::to_string(k.kind) + "5").c_str()) << name;
    }
    EXPECT_EQ(s.font != nullptr, k.font) << name;
    if (k.font) {
      // The slot can exist while the font it points to is null, so this must hold before the face
      // is read.
      ASSERT_NE(*s.font, nullptr) << name;
      EXPECT_STREQ(src((*s.font)->face), ("F" + std::to_string(k.kind)).c_str()) << name;
    }
  }
  // The crosstab has no name in the source, so it is reached through its band.
  RZ_OBJECT* crosstab = c.in()->foreground_band->first_object;
  ASSERT_NE(crosstab, nullptr);
  RZ_OBJECT_SLOTS s;
  // Filled with non-zero bytes, so the null pointers checked below prove that the call clears the
  // struct even when it returns 0.
  memset(&s, 0x5A, sizeof s);
  EXPECT_EQ(rzObjectSlots(crosstab, &s), 0);
  EXPECT_TRUE(!s.position[0] && !s.position[3] && !s.alignment && !s.border && !s.font);
  // Kinds without geometry have none here either.
  EXPECT_EQ(rzObjectLeft(c.in(), crosstab), 0);
  EXPECT_EQ(rzObjectRowHeight(c.in(), crosstab, nullptr, 0, 1), 0);
  EXPECT_EQ(rzObjectTextWidth(c.in(), crosstab, nullptr, 0, 0), 0);
  // Each edge must be -1; the helper starts from a zeroed rectangle, so the call itself has to
  // write these values.
  EXPECT_TRUE(same(Rect(c.in(), crosstab), -1, -1, -1, -1)) << show(Rect(c.in(), crosstab));
}

TEST(LayoutCache, EveryInstalledObjectHasItsOwnZeroedCache) {
  Compiled c(Source(kEveryKind));
  ASSERT_NE(c.in(), nullptr) << c.error();
  // A set holds each address once, so two objects sharing a cache would leave it smaller than the
  // number of objects.
  std::set<void*> caches;
  int objects = 0;
  rzForEachObject(
      c.in(), &caches,
      [](RZ_INSTANCE*, RZ_OBJECT* o, void* seen) {
        // Checked apart from the set, because a single null would count there as one more distinct
        // address.
        EXPECT_NE(o->layout_cache, nullptr) << (o->name ? o->name : "?");
        if (o->layout_cache) {
          RZ_LAYOUT_CACHE zero = {};
          // All bytes zero means that no state bit is set: caching starts disabled and no height
          // counts as valid.
          EXPECT_EQ(memcmp(o->layout_cache, &zero, sizeof zero), 0);
        }
        static_cast<std::set<void*>*>(seen)->insert(o->layout_cache);
        // 0 lets the walk go on to the next object; a non-zero result would end it, as the lookup
        // by name relies on.
        return 0;
      },
      0);
  // The callback can't capture, as it is passed as a plain function pointer, so the counter
  // travels through the void pointer.
  rzForEachObject(
      c.in(), &objects, [](RZ_INSTANCE*, RZ_OBJECT*, void* n) { return ++*static_cast<int*>(n), 0; }, 0);
  EXPECT_EQ(static_cast<int>(caches.size()), objects);
}

TEST(DesignGeometry, ALineTakesItsSortedEnds) {
  // The sliding line's positions come through the slots of its nearer ends.
  Compiled c(
      Source("line(name=l band=detail x1=\"10\" y1=\"20\" x2=\"5\" y2=\"8\")\r\n"
             "line(name=sliding band=detail slideleft=yes slideup=directlyabove x1=\"10\" y1=\"20\" "
             "x2=\"5\" y2=\"8\")\r\n"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  // Both lines have the same ends, so the sliding attributes must not change any of the numbers
  // below.
  for (const char* name : {"l", "sliding"}) {
    SCOPED_TRACE(name);
    RZ_OBJECT* l = c.named(name);
    // The ends are given in reverse, x from 10 to 5 and y from 20 to 8, so left and top must come
    // from the second end.
    EXPECT_EQ(rzObjectLeft(in, l), 5);
    EXPECT_EQ(rzObjectTop(in, l), 8);
    // Both end pixels count: 10 - 5 + 1 = 6, and for the height below 20 - 8 + 1 = 13. The
    // rectangle further down ends at the larger coordinates themselves, 10 and 20.
    EXPECT_EQ(rzObjectWidth(in, l), 6);
    EXPECT_EQ(rzObjectRowHeight(in, l, nullptr, 0, 0), 13);
    EXPECT_EQ(rzObjectRowLeft(in, l, nullptr, 0), 5);
    EXPECT_EQ(rzObjectRowTop(in, l, nullptr, 0), 8);
    EXPECT_EQ(rzObjectTextWidth(in, l, nullptr, 0, 0), 6);
    // Rows have no positions yet: the rectangle is the design's.
    EXPECT_TRUE(same(Rect(in, l), 5, 8, 10, 20)) << show(Rect(in, l));
  }
}

TEST(DesignGeometry, ASizeToDisplayObjectCoversTheClientArea) {
  Compiled c(Source("graph(name=g band=detail sizetodisplay=1 x=\"30\" y=\"40\" width=\"50\" height=\"60\")\r\n"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  RZ_OBJECT* g = c.named("g");
  // The stored 30, 40 and 50 are ignored; left, top and width are 0 for such an object.
  EXPECT_EQ(rzObjectLeft(in, g), 0);
  EXPECT_EQ(rzObjectTop(in, g), 0);
  EXPECT_EQ(rzObjectWidth(in, g), 0);
  EXPECT_EQ(rzObjectRowLeft(in, g, nullptr, 0), 0);
  EXPECT_EQ(rzObjectRowTop(in, g, nullptr, 0), 0);
  // Height and width for a row come from the client area, which the fixture sets to 640 by 480.
  EXPECT_EQ(rzObjectRowHeight(in, g, nullptr, 0, 0), 480);
  EXPECT_EQ(rzObjectTextWidth(in, g, nullptr, 0, 0), 640);
  // The offset isn't applied either, so scrolling by 37 or -12 leaves the rectangle in place.
  for (int16_t offset : {0, 37, -12}) EXPECT_TRUE(same(Rect(in, g, offset), 0, 0, 640, 480)) << offset;
}

TEST(DesignGeometry, StoredValuesAgainstValuesForTheRow) {
  // x and y are 10 and 20 for row 0 and 50 and 60 for the later rows.
  Compiled c(
      Source("rectangle(name=r band=detail x=\"10\tif(n > 1, 50, 10)\" y=\"20\tif(n > 1, 60, 20)\" "
             "width=\"30\" height=\"40\")\r\n"
             "rectangle(name=up band=detail slideup=allabove slideleft=yes x=\"10\tif(n > 1, 50, 10)\" "
             "y=\"20\tif(n > 1, 60, 20)\" width=\"30\" height=\"40\")\r\n"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  for (const char* name : {"r", "up"}) {
    RZ_OBJECT* o = c.named(name);
    // n is 1 in row 0 and 3 in row 2, so the condition n > 1 is false for the first and true for
    // the second.
    for (int32_t row : {0, 2}) {
      SCOPED_TRACE(std::string(name) + " row " + std::to_string(row));
      // Row 0 is asked for while the evaluation row is 1, and row 2 while it is 0, so a call that
      // used the evaluation row would give the other pair of values.
      in->eval_row = 1 - row / 2;  // the row asked for, not the evaluation row, counts
      EXPECT_EQ(rzObjectRowLeft(in, o, nullptr, row), row ? 50 : 10);
      EXPECT_EQ(rzObjectRowTop(in, o, nullptr, row), row ? 60 : 20);
      // The calls for a row switch the evaluation row while they work and must put it back.
      EXPECT_EQ(in->eval_row, 1 - row / 2);
      // The design left and width are the stored values; the top is the
      // evaluation row's.
      EXPECT_EQ(rzObjectLeft(in, o), 10);
      EXPECT_EQ(rzObjectWidth(in, o), 30);
      // With evaluation row 1, n is 2 and the top is 60, although the top for the asked row 0 was
      // 20.
      EXPECT_EQ(rzObjectTop(in, o), in->eval_row ? 60 : 20);
    }
  }
}

TEST(ObjectRect, DetailObjectsMoveWithTheirRow) {
  Compiled c(
      Source("text(name=d band=detail text=\"x\" x=\"3\" y=\"4\" width=\"30\" height=\"10\")\r\n"
             "text(name=h band=header text=\"x\" x=\"3\" y=\"4\" width=\"30\" height=\"10\")\r\n"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  RZ_ROW_STORE* store = in->row_store;
  // The loop below writes to three rows, so their number is checked first.
  ASSERT_EQ(store->primaryCount, 3);
  // The rows get the tops 100, 200 and 300 by hand, as they have no positions after compiling.
  for (int32_t r = 0; r < 3; ++r) rzRowTrailer(store->primaryRows[r])->levels[0]->top = 100 * (r + 1);
  // A detail object adds its row's top and the offset to its y: row 1 with -50 gives 200 + 4 - 50
  // = 154. Rows 3 and -1 don't exist, so only the offset counts, 4 + 5 = 9. The header object
  // ignores the row but takes the offset, 4 + 7 = 11.
  const struct {
    const char* name;
    int32_t row;
    int16_t offset;
    RECT expected;
  } cases[] = {
      {"d", 0, 0, {3, 104, 33, 114}}, {"d", 2, 0, {3, 304, 33, 314}}, {"d", 1, -50, {3, 154, 33, 164}},
      {"d", 3, 5, {3, 9, 33, 19}},    {"d", -1, 0, {3, 4, 33, 14}},   {"h", 2, 0, {3, 4, 33, 14}},
      {"h", 0, 7, {3, 11, 33, 21}},
  };
  for (const auto& k : cases) {
    // The rectangle call has no row parameter; it takes the row from here.
    in->eval_row = k.row;
    const RECT r = Rect(in, c.named(k.name), k.offset);
    EXPECT_TRUE(same(r, k.expected.left, k.expected.top, k.expected.right, k.expected.bottom))
        << k.name << " row " << k.row << " offset " << k.offset << ": " << show(r);
  }
}

TEST(ObjectRect, BorderAllowances) {
  std::string entries;
  // Makes t0 to t7, the digit being the border number, so the cases can pick a border by name.
  for (int b = 0; b <= 7; ++b)
    entries += "text(name=t" + std::to_string(b) + " band=detail text=\"x\" border=\"" + std::to_string(b) +
               "\" x=\"1\" y=\"1\" width=\"1\" height=\"1\")\r\n";
  entries += "groupbox(name=g band=detail text=\"g\" border=\"1\" x=\"1\" y=\"1\" width=\"1\" height=\"1\")\r\n";
  entries += "column(name=c id=1 band=detail border=\"4\" x=\"1\" y=\"1\" width=\"1\" height=\"1\")\r\n";
  entries += "bitmap(name=b band=detail filename=\"a.bmp\" border=\"1\" x=\"1\" y=\"1\" width=\"1\" height=\"1\")\r\n";
  entries += "rectangle(name=r band=detail x=\"1\" y=\"1\" width=\"1\" height=\"1\")\r\n";
  Compiled c(Source(entries));
  ASSERT_NE(c.in(), nullptr) << c.error();
  // The size of a window frame depends on the system, so border 3 can't be tested against
  // literals.
  const LONG fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  // The deltas are added to the edges, so a negative left or top moves outward. Border 1 turns
  // 100, 200, 300, 400 into 99, 199, 304, 404, and border 4 only adds 2 at the bottom. The group
  // box keeps its rectangle in spite of border 1, and the rectangle object has no border slot.
  const struct {
    const char* name;
    RECT delta;
  } cases[] = {{"t0", {0, 0, 0, 0}}, {"t1", {-1, -1, 4, 4}}, {"t2", {-1, -1, 1, 1}}, {"t3", {-fx, -fy, fx, fy}},
               {"t4", {0, 0, 0, 2}}, {"t5", {-2, -2, 2, 2}}, {"t6", {-2, -2, 2, 2}}, {"t7", {0, 0, 0, 0}},
               {"c", {0, 0, 0, 2}},  {"b", {-1, -1, 4, 4}},  {"g", {0, 0, 0, 0}},    {"r", {0, 0, 0, 0}}};
  for (const auto& k : cases) {
    // Unrelated to the objects' own positions, which shows that only the passed rectangle is
    // adjusted.
    RECT r = {100, 200, 300, 400};
    rzInflateByBorder(c.in(), c.named(k.name), &r);
    EXPECT_TRUE(same(r, 100 + k.delta.left, 200 + k.delta.top, 300 + k.delta.right, 400 + k.delta.bottom))
        << k.name << ": " << show(r);
  }
}

TEST(Rectangles, OverlapIncludesTheEdges) {
  const RECT a = {10, 10, 20, 20};
  // Touching counts, even at a single corner: b starting at x 20 overlaps a, which ends at 20, and
  // b starting at 21 doesn't. One rectangle inside the other overlaps as well.
  const struct {
    RECT b;
    int overlap;
  } cases[] = {{{20, 10, 30, 20}, 1}, {{0, 20, 10, 30}, 1}, {{20, 20, 25, 25}, 1},
               {{12, 12, 15, 15}, 1}, {{0, 0, 40, 40}, 1},  {{21, 10, 30, 20}, 0},
               {{10, 21, 20, 30}, 0}, {{0, 0, 9, 40}, 0},   {{0, 0, 40, 9}, 0}};
  for (const auto& k : cases) {
    EXPECT_EQ(rzRectsOverlap(&a, &k.b), k.overlap) << show(k.b);
    // The order of the two rectangles must not matter.
    EXPECT_EQ(rzRectsOverlap(&k.b, &a), k.overlap) << show(k.b);
  }
}

TEST(BandLists, HeightsOffsetsAndNumbers) {
  const std::string text =
      "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=10)\r\n"
      "header[2](height=20)\r\nheader[3](height=30)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "detail(height=40)\r\n";
  Compiled c(text);
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  RZ_BAND* first = in->header_bands;
  ASSERT_NE(first, nullptr);
  RZ_BAND* second = first->next;
  ASSERT_NE(second, nullptr);
  RZ_BAND* third = second->next;
  ASSERT_NE(third, nullptr);
  // The sums below hold only if one unit is one pixel.
  ASSERT_EQ(rzUnitsToPixelsY(in, 30), 30);
  // Each band adds one pixel: 11 + 21 + 31 = 63.
  EXPECT_EQ(rzBandListHeight(in, first), 63);
  EXPECT_EQ(rzBandListHeight(in, third), 31);
  EXPECT_EQ(rzBandListHeight(in, nullptr), 0);
  // The stop band itself isn't counted: 11 + 21 = 32.
  EXPECT_EQ(rzBandListOffset(in, first, third), 32);
  EXPECT_EQ(rzBandListOffset(in, first, first), 0);
  // The detail band isn't in this list, so the walk never meets it and gives the full height.
  EXPECT_EQ(rzBandListOffset(in, first, in->detail_band), 63);
  // Counts the bands after the given one, 21 + 31 = 52; the last band has none after it and gives
  // 0.
  EXPECT_EQ(rzBandEntryOffset(in, first, first), 52);
  EXPECT_EQ(rzBandEntryOffset(in, first, third), 0);
  EXPECT_EQ(rzBandEntryOffset(in, second, first), 0);  // not in the list from the second on
  EXPECT_EQ(rzBandEntryOffset(in, first, in->detail_band), 0);
  // Numbers start at 1 for the band with index 0, so neither 0 nor 4 finds one of the three bands.
  EXPECT_EQ(rzFindGroupBand(first, 1), first);
  EXPECT_EQ(rzFindGroupBand(first, 3), third);
  EXPECT_EQ(rzFindGroupBand(first, 4), nullptr);
  EXPECT_EQ(rzFindGroupBand(first, 0), nullptr);
  EXPECT_EQ(rzIsInHeaderList(in, second), 1);
  EXPECT_EQ(rzIsInHeaderList(in, in->detail_band), 0);
  EXPECT_EQ(rzIsInHeaderList(in, in->summary_band), 0);
}

TEST(BandLists, TheNumberInABandName) {
  // Digits must fill the brackets, while text after the closing one is ignored. The names starting
  // with \x81 expect a code page in which that is a lead byte: in the last case the first bracket
  // belongs to the character and the second opens the number.
  const struct {
    const char* name;
    int found;
    uint16_t level;
  } cases[] = {
      {"header[2]", 1, 2},
      {"header", 0, 0},
      {"h[12]x", 1, 12},
      {"header[]", 0, 0},
      {"header[x]", 0, 0},
      {"header[2", 0, 0},
      {"[7]", 1, 7},
      {"header[3a]", 0, 0},
      {"\x81[3]", 0, 0},  // the bracket is the second byte
                          // of a double-byte character
      {"\x81[[4]", 1, 4},
  };
  for (const auto& k : cases) {
    // Starts at a value no case expects, so a failed parse must be seen to set the level to 0.
    uint16_t level = 99;
    EXPECT_EQ(rzParseBandName(k.name, &level), k.found) << k.name;
    EXPECT_EQ(level, k.level) << k.name;
  }
  // Null and empty names return before the level is written, unlike names that merely lack a
  // number.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    uint16_t level = 99;
    EXPECT_EQ(rzParseBandName(none, &level), 0);
    EXPECT_EQ(level, 99) << "left as it was";
  }
}

TEST(ContentWidth, TheWidestVisibleRightEdgeInUnits) {
  // Base units: the right edges are compared as stored, not in pixels; the
  // line reaches furthest from either end.
  for (const char* line : {"x1=\"20\" y1=\"1\" x2=\"450\" y2=\"1\"", "x1=\"450\" y1=\"1\" x2=\"20\" y2=\"1\""}) {
    // The visible edges are 100 + 200 = 300, the line's 450 and 300 + 140 = 440, so the line wins.
    // The hidden text would reach 950 and the graph sized to the display 2050, and both must be
    // left out.
    const std::string text =
        "release 7;\r\nrowscriber(units=0 processing=0)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
        "footer(height=0)\r\ndetail(height=60)\r\n" +
        std::string(geomtest::kTable) +
        "text(band=header text=\"a\" x=\"100\" y=\"1\" width=\"200\" height=\"10\")\r\n" + "line(band=summary " + line +
        ")\r\n" +
        "text(band=detail visible=\"0\" text=\"hidden\" x=\"900\" y=\"1\" width=\"50\" height=\"10\")\r\n"
        "graph(band=detail sizetodisplay=1 x=\"2000\" y=\"1\" width=\"50\" height=\"10\")\r\n"
        "text(band=footer visible=\"1\" border=\"3\" text=\"b\" x=\"300\" y=\"1\" width=\"140\" height=\"10\")\r\n";
    Compiled c(text);
    ASSERT_NE(c.in(), nullptr) << c.error();
    RZ_INSTANCE* in = c.in();
    // Installation counted the hidden text and the border's allowance.
    EXPECT_GT(in->widest_right_edge, 450) << line;
    EXPECT_EQ(rzComputeContentWidth(in), 450) << line;
    // The call also stores its result in the instance, replacing the larger number seen before.
    EXPECT_EQ(in->widest_right_edge, 450) << line;
  }
}

TEST(CrosstabObject, OnlyTheDefinitionOfACrosstabPresentation) {
  const char kDefinition[] =
      "crosstab(band=foreground columns=\"n\" rows=\"s\" values=\"sum(n for crosstab)\" sourcenames=\"n, s\" "
      "crosstabonly=yes)\r\n";
  const char kNotOnly[] =
      "crosstab(band=foreground columns=\"n\" rows=\"s\" values=\"sum(n for crosstab)\" sourcenames=\"n, s\" "
      "crosstabonly=no)\r\n";
  // Both conditions must hold: processing 4 for the presentation and crosstabonly=yes for the
  // object. With a plain crosstab in front, the search has to pass over it and find position 1.
  const struct {
    std::string entries;
    int processing;
    int found;  // the position in the foreground band, or -1
  } cases[] = {{kDefinition, 4, 0},
               {kDefinition, 0, -1},
               {kNotOnly, 4, -1},
               {std::string(kNotOnly) + kDefinition, 4, 1},
               {"", 4, -1}};
  for (const auto& k : cases) {
    Compiled c(Source(k.entries, "detail(height=60)", "processing=" + std::to_string(k.processing)));
    ASSERT_NE(c.in(), nullptr) << c.error();
    // Stays null for -1; otherwise the object is reached by following next from the band's first.
    RZ_OBJECT* expected = nullptr;
    if (k.found >= 0) {
      expected = c.in()->foreground_band->first_object;
      for (int i = 0; i < k.found; ++i) expected = expected->next;
    }
    EXPECT_EQ(rzFindCrosstabObject(c.in()), expected) << k.entries << " processing " << k.processing;
  }
}

TEST(PresentForms, PositionsForARowAndNoNestedChild) {
  Compiled c(
      Source("rectangle(name=s band=detail slideleft=yes x=\"10\tif(n > 1, 50, 10)\" y=\"20\" width=\"30\" "
             "height=\"40\")\r\n"
             "report(name=rep band=detail dataobject=\"d\" height.autosize=yes x=\"5\" y=\"6\" width=\"70\" "
             "height=\"80\")\r\n",
             "detail(height=60)\r\nheader[2](height=10)"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  RZ_OBJECT_SLOTS s;
  ASSERT_EQ(rzObjectSlots(c.named("s"), &s), 1);
  // Row 1 has n = 2, so the expression gives 50 and not the stored 10.
  EXPECT_EQ(rzObjectXForRow(in, c.named("s"), nullptr, *s.position[0], 1), 50);
  EXPECT_EQ(rzObjectYForRow(in, c.named("s"), nullptr, *s.position[1], 1), 20);
  // A nested report without its child: top 0, height 0, its own width.
  RZ_OBJECT* rep = c.named("rep");
  // The stored y of 6 isn't used, since a report's top in a row comes from its child.
  EXPECT_EQ(rzObjectRowTop(in, rep, nullptr, 0), 0);
  // The last argument asks for the autosized height, which is 0 without a child; with 0 in its
  // place the next call gives the stored 80.
  EXPECT_EQ(rzObjectRowHeight(in, rep, nullptr, 0, 1), 0);
  EXPECT_EQ(rzObjectRowHeight(in, rep, nullptr, 0, 0), 80);
  // Set directly on the object after compiling; the width must still be the stored 70, as no child
  // supplies another.
  rep->flags |= RZ_OBJF_SLIDE_LEFT;
  EXPECT_EQ(rzObjectTextWidth(in, rep, nullptr, 0, 0), 70);
}

}  // namespace
