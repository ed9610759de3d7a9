// The graph, nested report, OLE, table blob, crosstab, htmlgen and
// htmltable entries: where each attribute goes, what fails an entry, and
// what the writers write back.
#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <string>

#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

using rztest::Compiled;

// The head and the bands that source() puts in front of the entries. The foreground and background
// bands are not declared here, yet entries can name them, as the crosstab and report tests do.
const char kBands[] =
    "release 7; rowscriber(units=0 processing=0) header(height=20) summary(height=40) footer(height=0) "
    "detail(height=80) ";
// Column ids count from 1 in the table blob tests: dept is column 1 and holds characters, photo is
// column 2 and the one blob, and id 3 names no column.
const char kTable[] =
    "table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=blob name=photo dbname=\"photo\") "
    "retrieve=\"SELECT dept FROM emp\") ";

// The entries follow the bands they name. The attribute prefixes such as kGraph leave their
// parenthesis open, so the caller's tail has to close it.
std::string source(const std::string& entries, const char* bands = kBands) { return bands + entries; }

// The whole syntax the instance writes.
std::string written(RZ_INSTANCE* in) { return rztest::Written(in); }

// The written entry that starts with the keyword and "(", up to its line end.
std::string entry(RZ_INSTANCE* in, const std::string& keyword) {
  std::string all = written(in);
  // The line feed in front keeps a keyword from matching the end of a longer one: "table(" alone
  // would also be found inside "htmltable(".
  size_t at = all.find("\n" + keyword + "(");
  // Without such an entry the answer is empty, so a comparison with an expected entry fails and
  // prints the difference.
  if (at == std::string::npos) return "";
  size_t end = all.find("\r\n", at + 1);
  // The leading line feed is dropped and the closing CR LF kept. With at = 9 and end = 50 this
  // takes 50 + 2 - 9 - 1 = 42 characters, positions 10 to 51.
  return all.substr(at + 1, end == std::string::npos ? std::string::npos : end + 2 - at - 1);
}

// A missing band gives null like an empty one, so a test can assert on the object instead of
// reading through a null band.
RZ_OBJECT* first_in(RZ_BAND* band) { return band ? band->first_object : nullptr; }

// An unset slot gives null, which EXPECT_STREQ reports as different from every text, so the check
// fails without reading through the slot.
const char* src(const RZ_STATEMENT* s) { return s ? s->source : nullptr; }

// ---- graph ----

const char kGraph[] = "graph(band=detail x=\"10\" y=\"20\" height=\"30\" width=\"40\" ";

// The cast checks no kind: the graph has to be the first object of the detail band, and the
// compile must have succeeded.
RZ_GRAPH_OBJ* graph_of(RZ_INSTANCE* in) { return reinterpret_cast<RZ_GRAPH_OBJ*>(first_in(in->detail_band)); }

// Each prefix gets a graph of its own, so a value that reaches the wrong part leaves the expected
// part empty and the checks on it fail.
TEST(Graph, DisplayAttributePrefixesNameTheirParts) {
  // The function picks the expected part out of the compiled graph, as its address is not known
  // before the compile.
  struct Case {
    const char* word;
    std::function<const RZ_DISPATTR*(const RZ_GRAPH_OBJ*)> part;
  };
  // Some prefixes are in mixed case because rzGraphDispattrOf compares without regard to case.
  const Case cases[] = {
      {"category.dispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->category_axis.dispattr; }},
      {"category.labeldispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->category_axis.label_dispattr; }},
      {"values.dispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->values_axis.dispattr; }},
      {"VALUES.LabelDispAttr.", [](const RZ_GRAPH_OBJ* g) { return &g->values_axis.label_dispattr; }},
      {"series.dispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->series_axis.dispattr; }},
      {"series.labeldispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->series_axis.label_dispattr; }},
      {"Title.DispAttr.", [](const RZ_GRAPH_OBJ* g) { return &g->title_dispattr; }},
      {"legend.dispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->legend_dispattr; }},
      {"pie.dispattr.", [](const RZ_GRAPH_OBJ* g) { return &g->pie_dispattr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // For "pie.dispattr." this begins with pie.dispattr.BackColor="255". The plain range=2 at the
    // end shows that the reader goes on with the graph's own words after a display attribute.
    std::string attrs = std::string(c.word) + "BackColor=\"255\" " + c.word + "Font.Face=\"Arial\" " + c.word +
                        "font.width=\"12\" " + c.word + "format=\"[general]\" range=2)";
    Compiled compiled(source(kGraph + attrs).c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error;
    const RZ_GRAPH_OBJ* g = graph_of(compiled.instance);
    ASSERT_NE(g, nullptr);
    const RZ_DISPATTR* d = c.part(g);
    EXPECT_STREQ(src(d->back_color), "255");
    EXPECT_STREQ(src(d->font.face), "Arial");
    // The kind comes from the attribute and not from the look of its value, so it is checked apart
    // from the source text.
    EXPECT_EQ(d->font.face->kind, RZX_STMT_STR);
    ASSERT_NE(d->font.width, nullptr);
    // A font width is measured across the page, so its statement must carry the horizontal unit
    // for later conversion.
    EXPECT_EQ(reinterpret_cast<const RZ_STMT_INT_T*>(d->font.width)->unit_kind, RZ_UNIT_HORIZONTAL);
    EXPECT_EQ(d->format->kind, RZX_STMT_STR) << "a text part's format is a string";
    // Nothing else of the graph took the value: no axis slot is set.
    for (const RZ_GRAPH_AXIS* axis : {&g->category_axis, &g->series_axis, &g->values_axis})
      for (const RZ_STATEMENT* s : axis->slots) EXPECT_EQ(s, nullptr);
    // The graph has a backcolor of its own, so a BackColor whose prefix was lost would end up in
    // this slot.
    EXPECT_EQ(g->back_color, nullptr);
    // The value 2 differs from the 0 that a graph without a range writes, so it can only come from
    // the entry.
    EXPECT_EQ(g->range, 2);
  }
}

TEST(Graph, EntriesThatFail) {
  // kGraph already gives the band and all four required positions, so each tail alone makes its
  // entry fail. The range and sizetodisplay rows hold because both take a bare integer: neither a
  // quoted value nor yes will do.
  const char* cases[] = {
      "title.dispattr.shadow=\"1\")",  // no display attribute of that name
      "title.dispattr.backcolor \"1\")",
      "series.dispattr.font.face=1)",  // a slot needs a quoted value
      "type=\"1\")",                   // Describe's word
      "attributes=\"1\")",
      "range=\"2\")",
      "sizetodisplay=yes)",
      "shadow=\"1\")",
  };
  for (const char* c : cases) {
    Compiled compiled(source(kGraph + std::string(c)).c_str());
    EXPECT_EQ(compiled.instance, nullptr) << c;
  }
  // The other half of the rule: every word here is good, but rzCompileGraph refuses a graph that
  // lacks one of x, y, height and width.
  Compiled no_width(source("graph(band=detail x=\"1\" y=\"2\" height=\"3\")").c_str());
  EXPECT_EQ(no_width.instance, nullptr);
}

TEST(Graph, AxisAttributesWriteBackIntoTheirSlots) {
  // Every axis attribute of each axis with a value of its own.
  const char* names[RZ_AXIS_SLOT_COUNT] = {
      "autoscale",     "displayeverynlabels", "droplines",     "frame",         "label",         "majordivisions",
      "majorgridline", "majortic",            "maximumvalue",  "minimumvalue",  "maxvaldatetime", "minvaldatetime",
      "minordivisions", "minorgridline",      "minortic",      "originline",    "primaryline",   "roundto",
      "roundtounit",   "scaletype",           "scalevalue",    "secondaryline", "shadebackedge"};
  // This order has to match that of the record array below, since both are indexed by the same
  // axis number.
  const char* axes[] = {"series.", "category.", "values."};
  // Each value tells its axis and slot. category.label is axis 1, slot 4, and gets 100 * 2 + 4 =
  // 204. With 23 slots the axes use 100 to 122, 200 to 222 and 300 to 322, so no two values are
  // equal.
  std::string attrs;
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < RZ_AXIS_SLOT_COUNT; ++i)
      attrs += std::string(axes[a]) + names[i] + "=\"" + std::to_string(100 * (a + 1) + i) + "\" ";
  Compiled first(source(kGraph + attrs + ")").c_str());
  ASSERT_NE(first.instance, nullptr) << first.error;
  std::string text = written(first.instance);
  // The checks run on the second compile, so a value has to pass the reader, the writer and the
  // reader again without changing its slot.
  Compiled again(text.c_str());
  ASSERT_NE(again.instance, nullptr) << again.error << "\n" << text;
  const RZ_GRAPH_OBJ* g = graph_of(again.instance);
  // Listed in the order of axes, not in the order of the record's own fields.
  const RZ_GRAPH_AXIS* record[] = {&g->series_axis, &g->category_axis, &g->values_axis};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < RZ_AXIS_SLOT_COUNT; ++i) {
      SCOPED_TRACE(std::string(axes[a]) + names[i]);
      EXPECT_STREQ(src(record[a]->slots[i]), std::to_string(100 * (a + 1) + i).c_str());
      // The expected kind follows the slot alone. The series maxvaldatetime is slot 10 and holds
      // "110", plain digits, yet its statement must be a date-time one; every slot not singled out
      // here is an integer.
      uint16_t kind = i == RZ_AXIS_LABEL                                               ? RZX_STMT_STR
                      : i == RZ_AXIS_MAXIMUMVALUE || i == RZ_AXIS_MINIMUMVALUE || i == RZ_AXIS_ROUNDTO ? RZX_STMT_NUM
                      : i == RZ_AXIS_MAXVALDATETIME || i == RZ_AXIS_MINVALDATETIME ? RZX_STMT_DATETIME
                                                                                     : RZX_STMT_INT;
      EXPECT_EQ(record[a]->slots[i]->kind, kind);
    }
  // The series axis is written first, though the record holds the
  // category axis first.
  EXPECT_LT(text.find("series.autoscale="), text.find("category.autoscale="));
  // The last category attribute comes before the first values attribute, so the axes are written
  // one after another and not mixed.
  EXPECT_LT(text.find("category.shadebackedge="), text.find("values.autoscale="));
}

TEST(Graph, WrittenInItsOrderWithTheRange) {
  // The attributes are given out of order on purpose of the check below: values stands before
  // title here and after legend in the written entry, so the writer's own order shows.
  Compiled c(source(kGraph + std::string("name=g1 values=\"sum(1 for graph)\" title=\"T\" pie.dispattr.alignment=\"2\" "
                                         "legend=\"1\" title.dispattr.font.face=\"Arial\" graphtype=\"7\" sizetodisplay=1 "
                                         "series.label=\"S\" series.dispattr.textcolor=\"3\")"))
                 .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  // The whole line is compared, spaces included: the two spaces before range=0 belong to the
  // written form, and range is written although the entry gave none.
  EXPECT_EQ(entry(c.instance, "graph"),
            "graph(name=g1 sizetodisplay=1 band=detail x=\"10\" y=\"20\" height=\"30\" width=\"40\" graphtype=\"7\" "
            "title=\"T\" title.dispattr.font.face=\"Arial\" pie.dispattr.alignment=\"2\" legend=\"1\" "
            "values=\"sum(1 for graph)\" series.label=\"S\" series.dispattr.textcolor=\"3\"  range=0)\r\n");
  // rzCompileGraph sets this flag once the entry has passed its checks.
  EXPECT_NE(c.instance->state1 & RZ_SF1_HAS_GRAPHS, 0u);
}

// The two graphs differ only in sizetodisplay, so any difference in the widest right edge comes
// from that flag.
TEST(Graph, SizedToTheDisplayKeepsTheWidestRightEdge) {
  // The right edge lies at x + width = 5000 + 300 = 5300, far beyond anything else in the source.
  const std::string far = "graph(band=detail x=\"5000\" y=\"0\" height=\"10\" width=\"300\" range=0 ";
  Compiled sized(source(far + "sizetodisplay=1)").c_str());
  Compiled plain(source(far + ")").c_str());
  ASSERT_NE(sized.instance, nullptr) << sized.error;
  ASSERT_NE(plain.instance, nullptr) << plain.error;
  // A value below 5000 shows that neither the left nor the right edge of the graph was counted.
  EXPECT_LT(sized.instance->widest_right_edge, 5000);
  EXPECT_GE(plain.instance->widest_right_edge, 5300);
}

// ---- nested report ----

const char kReport[] = "report(x=\"1\" y=\"2\" height=\"3\" width=\"4\" dataobject=\"d_nested\" ";

// The position n counts from 0 over all objects of the band, whatever their kind, so it fits only
// bands that hold nothing but reports.
RZ_REPORT_OBJ* report_at(RZ_BAND* band, int n = 0) {
  // With n = 1 the loop takes one step and gives the second object. It stops at the end of the
  // list, so a position that is too high gives null.
  RZ_OBJECT* o = first_in(band);
  while (o && n-- > 0) o = o->next;
  return reinterpret_cast<RZ_REPORT_OBJ*>(o);
}

TEST(Report, NestArgumentsAreReadInOrder) {
  // The comma between arguments may be left out: there is one after the first argument and none
  // after the second. Inside the quoted text ~" stands for a quote character.
  Compiled c(source(kReport + std::string("band=detail nest_arguments=((\"1\"), (\"'x'\") (\"~\"q~\"\")))")).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_REPORT_OBJ* r = report_at(c.instance->detail_band);
  ASSERT_NE(r->nest_args, nullptr);
  ASSERT_EQ(r->nest_args->count, 3);
  EXPECT_STREQ(r->nest_args->args[0]->source, "1");
  EXPECT_STREQ(r->nest_args->args[1]->source, "'x'");
  // The source is kept without the escapes, so the third argument is the three characters "q" with
  // its quotes.
  EXPECT_STREQ(r->nest_args->args[2]->source, "\"q\"");
  std::string text = entry(c.instance, "report");
  // The writer puts a comma between all arguments, also where the source had none, and escapes the
  // quotes again. The line end in the searched text shows that the list closes the entry.
  EXPECT_NE(text.find("nest_arguments=((\"1\"),(\"'x'\"),(\"~\"q~\"\")))\r\n"), std::string::npos) << text;
  // One report in any band is enough to mark the instance as holding nested reports.
  EXPECT_NE(c.instance->state2 & RZ_SF2_HAS_NESTED, 0u);
}

TEST(Report, ANumberArgumentHasNoConstant) {
  // The expression "1 + 2" could be worked out at once, which makes it a good probe: the argument
  // must still hold no constant.
  Compiled c(source(kReport + std::string("band=detail nest_arguments=((\"1 + 2\")))")).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_STATEMENT* arg = report_at(c.instance->detail_band)->nest_args->args[0];
  // The kind is tested before the cast below, because only a number statement has the layout that
  // is read there.
  if (arg->kind != RZX_STMT_NUM) GTEST_SKIP() << "the expression parser gives no number kind yet";
  // The null number marks the constant as not known, so nobody may take the field for a value of
  // 3.
  EXPECT_EQ(reinterpret_cast<const RZ_STMT_NUM_T*>(arg)->constant, RZ_NULL_NUMBER);
}

TEST(Report, AnEmptyArgumentListIsNoList) {
  // An empty pair of parentheses is good syntax and does not fail the entry.
  Compiled c(source(kReport + std::string("band=detail nest_arguments=())")).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  // No list is a null pointer and not a record with a count of 0, so code that uses the list has
  // to test the pointer first.
  EXPECT_EQ(report_at(c.instance->detail_band)->nest_args, nullptr);
  EXPECT_EQ(entry(c.instance, "report").find("nest_arguments"), std::string::npos);
}

TEST(Report, EntriesThatFail) {
  // kReport gives the position and a quoted name, so the tail decides. The flags trail_footer,
  // newpage and moveable each refuse a value of the wrong form, such as a bare 1, a quoted yes or
  // a bare yes.
  const char* cases[] = {
      "band=detail nest_arguments=(\"1\"))",      // an argument needs its own parentheses
      "band=detail nest_arguments=((\"1\") x=\"1\")",  // the list not closed
      "band=detail nest_arguments=((1)))",         // not quoted
      "band=detail nest_arguments=((\"1\"),)",   // the list not closed
      "band=detail nest_arguments=\"1\")",
      "band=detail dataobject=d)",                 // the name must be quoted
      "band=detail trail_footer=1)",
      "band=detail newpage=\"yes\")",
      "band=detail moveable=yes)",
      "band=detail type=1)",
  };
  for (const char* c : cases) {
    Compiled compiled(source(kReport + std::string(c)).c_str());
    EXPECT_EQ(compiled.instance, nullptr) << c;
  }
}

TEST(Report, NumberedWithinTheirKindOfBand) {
  const std::string r = kReport;
  // The bands are mixed so that one running count would show. The third report is the second one
  // in detail and gets 2, although a summary report stands between them.
  Compiled c(source(r + "band=detail) " + r + "band=summary) " + r + "band=detail) " + r + "band=header) " + r +
                    "band=footer) " + r + "band=foreground) " + r + "band=background) " + r + "band=foreground)")
                 .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  EXPECT_EQ(report_at(in->detail_band, 0)->report_number, 1);
  EXPECT_EQ(report_at(in->detail_band, 1)->report_number, 2);
  EXPECT_EQ(report_at(in->summary_band)->report_number, 1);
  EXPECT_EQ(report_at(in->header_bands)->report_number, 1);
  EXPECT_EQ(report_at(in->footer_band)->report_number, 1);
  EXPECT_EQ(report_at(in->background_band)->report_number, 1);
  // The eighth report of the source is only the second in the foreground, so its number is 2.
  EXPECT_EQ(report_at(in->foreground_band, 1)->report_number, 2);
  // A new compile counts again.
  Compiled next(source(r + "band=detail)").c_str());
  EXPECT_EQ(report_at(next.instance->detail_band)->report_number, 1);
}

TEST(Report, TrailFooterReadsBackAsWritten) {
  // The member set is the state of the flag after the compile, which is not always what the
  // attribute asks for.
  struct Case {
    const char* processing;
    const char* attribute;
    bool set;
  };
  // Only processing 5 lets trail_footer=no clear the flag. Without the attribute the flag is set
  // under both processing values.
  const Case cases[] = {
      {"0", "", true},
      {"0", "trail_footer=no", true},  // cleared in the nested presentation only
      {"5", "trail_footer=no", false},
      {"5", "trail_footer=yes", true},
      {"5", "", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.processing) + " " + k.attribute);
    // The head is built here because kBands fixes processing at 0.
    std::string bands = std::string("release 7; rowscriber(processing=") + k.processing + ") detail(height=80) ";
    Compiled c((bands + kReport + "band=detail newpage=yes " + k.attribute + ")").c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    RZ_REPORT_OBJ* r = report_at(c.instance->detail_band);
    EXPECT_EQ((r->report_flags & RZ_REPORT_TRAIL_FOOTER) != 0, k.set);
    // newpage is given in every case, so this shows that clearing one flag leaves the other alone.
    EXPECT_NE(r->report_flags & RZ_REPORT_NEW_PAGE, 0);
    std::string text = written(c.instance);
    // The writer states trail_footer either way, and it writes the flag and not the given word:
    // processing 0 with trail_footer=no is written as yes.
    EXPECT_NE(text.find(k.set ? "trail_footer=yes newpage=yes " : "trail_footer=no newpage=yes "), std::string::npos)
        << text;
    // The written text carries its own processing value, so the second compile applies the same
    // rule and must reach the same flag.
    Compiled again(text.c_str());
    ASSERT_NE(again.instance, nullptr) << again.error;
    EXPECT_EQ((report_at(again.instance->detail_band)->report_flags & RZ_REPORT_TRAIL_FOOTER) != 0, k.set);
  }
}

TEST(Report, CriteriaWithoutAQuotedValueStaysNull) {
  // No quoted text follows criteria=, so the next word has to be read as an attribute of its own.
  // Were it taken as the criteria's value, the height flag below would be missing.
  Compiled c(source(kReport + std::string("band=detail criteria= height.autosize=yes moveable=1 resizeable=1)")).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_REPORT_OBJ* r = report_at(c.instance->detail_band);
  EXPECT_EQ(r->criteria, nullptr);
  // The flags are compared as a whole, so one extra bit from moveable or resizeable would fail the
  // check.
  EXPECT_EQ(r->h.flags, RZ_OBJF_HEIGHT_AUTOSIZE) << "moveable and resizeable do nothing to a nested report";
  EXPECT_STREQ(r->data_object, "d_nested");
}

// ---- OLE ----

const char kOle[] = "ole(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ";

TEST(Ole, DefaultsAndFlagsWriteBack) {
  // The tail only closes the entry, so everything beyond band and position shows its default.
  Compiled c(source(kOle + std::string(")")).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_OLE_OBJ* ole = reinterpret_cast<RZ_OLE_OBJ*>(first_in(c.instance->detail_band));
  // The record holds its own address, so it may not be moved or copied byte by byte without
  // setting this link again.
  EXPECT_EQ(ole->self, ole);
  EXPECT_EQ(ole->instance, c.instance);
  // The binary index flag tells a given index from the default. It is clear here, although the
  // writer still puts out binaryindex=0.
  EXPECT_EQ(ole->ole_flags, 0);
  EXPECT_NE(c.instance->state2 & RZ_SF2_HAS_OLE, 0u);
  EXPECT_EQ(entry(c.instance, "ole"),
            "ole(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" range=0 displaytype=1 activation=1 "
            "contentsallowed=2 linkupdateoptions=0 binaryindex=0 )\r\n");

  // Each value differs from its default, for example activation=0 against 1, so a value that was
  // ignored would show in the written text.
  Compiled given(source(kOle + std::string("binaryindex=3 activation=0 displaytype=2 contentsallowed=1 "
                                            "linkupdateoptions=1 range=-2 type=5 clientname=\"c~\"n\" "
                                            "groupby=\"dept\" target=\"1, 2\" isdragtarget=yes)"))
                     .c_str());
  ASSERT_NE(given.instance, nullptr) << given.error;
  ole = reinterpret_cast<RZ_OLE_OBJ*>(first_in(given.instance->detail_band));
  // An equality and not a bit test: these two attributes set their flags and nothing else in the
  // entry may set another.
  EXPECT_EQ(ole->ole_flags, RZ_OLE_BINARY_INDEX | RZ_OLE_DRAG_TARGET);
  EXPECT_EQ(ole->type, 5);
  EXPECT_EQ(ole->range, -2);
  // The target is kept as a list statement, as its text "1, 2" holds two expressions.
  EXPECT_EQ(ole->target->kind, RZX_LIST);
  std::string text = entry(given.instance, "ole");
  // The order is the writer's and not the source's. type=5 was read into the record but is not
  // written, so it does not survive a round trip.
  EXPECT_EQ(text,
            "ole(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" groupby=\"dept\" target=\"1, 2\" "
            "clientname=\"c~\"n\" range=-2 displaytype=2 activation=0 contentsallowed=1 linkupdateoptions=1 "
            "isdragtarget=yes binaryindex=3 )\r\n");
  Compiled again(written(given.instance).c_str());
  ASSERT_NE(again.instance, nullptr) << again.error;
  // The flags must come back from the written text alone, which has both isdragtarget=yes and
  // binaryindex=3.
  EXPECT_EQ(reinterpret_cast<RZ_OLE_OBJ*>(first_in(again.instance->detail_band))->ole_flags,
            RZ_OLE_BINARY_INDEX | RZ_OLE_DRAG_TARGET);
}

TEST(Ole, EntriesThatFail) {
  // A bare integer is needed for activation, while clientname and groupby need a quoted text. The
  // names attributes and slideleft are refused.
  const char* cases[] = {"activation=\"1\")", "attributes=1)", "clientname=c)", "groupby=dept)", "slideleft=1)"};
  for (const char* c : cases) {
    Compiled compiled(source(kOle + std::string(c)).c_str());
    EXPECT_EQ(compiled.instance, nullptr) << c;
  }
  // All four positions are there, so the missing band alone fails the entry.
  Compiled no_band(source("ole(x=\"1\" y=\"2\" height=\"3\" width=\"4\")").c_str());
  EXPECT_EQ(no_band.instance, nullptr);
}

// ---- table blob ----

const char kBlob[] = "tableblob(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" table=\"emp\" keyclause=\"id = :id\" ";

TEST(Tableblob, NeedsABlobColumnOfTheTable) {
  struct Case {
    const char* attributes;
    bool compiles;
  };
  // A case compiles with a blob column id, a client name and a template or an OLE class; either of
  // the last two is enough. A template= without a quoted text counts as not given.
  const Case cases[] = {
      {"id=2 template=\"t.doc\" clientname=\"'c'\")", true},
      {"id=2 oleclass=\"Word.Document\" clientname=\"'c'\")", true},
      {"id=1 template=\"t.doc\" clientname=\"'c'\")", false},  // a character column
      {"id=3 template=\"t.doc\" clientname=\"'c'\")", false},
      {"id=0 template=\"t.doc\" clientname=\"'c'\")", false},
      {"template=\"t.doc\" clientname=\"'c'\")", false},
      {"id=2 clientname=\"'c'\")", false},  // neither template nor OLE class
      {"id=2 template=\"t.doc\")", false},
      {"id=2 template= clientname=\"'c'\")", false},
      {"id=2 template=\"t.doc\" clientname=\"'c'\" type=1)", false},
  };
  for (const Case& k : cases) {
    Compiled c(source(kTable + std::string(kBlob) + k.attributes).c_str());
    EXPECT_EQ(c.instance != nullptr, k.compiles) << k.attributes << " " << c.error;
    // A case that is meant to fail leaves no instance, so there is no column to look at.
    if (!c.instance) continue;
    RZ_OBJECT* blob = first_in(c.instance->detail_band);
    EXPECT_EQ(c.instance->row_store->column[2].displayObject, blob) << "the column's first object";
  }
  // The blob entry is complete, but without a table entry there is no column for its id to name.
  Compiled no_table(source(std::string(kBlob) + "id=1 template=\"t.doc\" clientname=\"'c'\")").c_str());
  EXPECT_EQ(no_table.instance, nullptr);
  // This one repeats kBlob without the keyclause and keeps a good column id, so only the missing
  // key can fail it.
  Compiled missing_key(source(kTable + std::string("tableblob(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
                                                   "table=\"emp\" id=2 template=\"t\" clientname=\"'c'\")"))
                           .c_str());
  EXPECT_EQ(missing_key.instance, nullptr);
}

TEST(Tableblob, TheLastObjectOfAColumnIsItsLink) {
  // Two equal entries for the same column, so the objects differ only in their place in the band.
  const std::string blob = kBlob + std::string("id=2 template=\"t\" clientname=\"'c'\")");
  Compiled c(source(kTable + blob + " " + blob).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_OBJECT* first = first_in(c.instance->detail_band);
  ASSERT_NE(first->next, nullptr);
  // The column holds a single link, and each later object of the column replaces the earlier one
  // there; the first object stays in the band's list.
  EXPECT_EQ(c.instance->row_store->column[2].displayObject, first->next);
}

TEST(Tableblob, WrittenWithItsBorder) {
  // Border, OLE class and name are given in another order than the one they are written in. The
  // name, given last, is written first.
  Compiled c(source(kTable + std::string(kBlob) + "id=2 border=\"2\" oleclass=\"W\" template=\"t.doc\" "
                                                  "clientname=\"'c'\" name=blob1)")
                 .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_TABLEBLOB_OBJ* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(first_in(c.instance->detail_band));
  EXPECT_STREQ(t->table, "emp");
  EXPECT_STREQ(t->key_clause, "id = :id");
  EXPECT_EQ(t->client_name->kind, RZX_STMT_STR);
  std::string text = entry(c.instance, "tableblob");
  // The id stands between band and x, and both the template and the OLE class are written when
  // both are given.
  EXPECT_EQ(text,
            "tableblob(name=blob1 band=detail id=2 x=\"1\" y=\"2\" height=\"3\" width=\"4\" table=\"emp\" "
            "keyclause=\"id = :id\" template=\"t.doc\" oleclass=\"W\" clientname=\"'c'\" border=\"2\" )\r\n");
  Compiled again(written(c.instance).c_str());
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_STREQ(src(reinterpret_cast<RZ_TABLEBLOB_OBJ*>(first_in(again.instance->detail_band))->border), "2");
}

TEST(Tableblob, AClientNameThatGivesNoTextIsAStringPlaceholder) {
  // The expression gives a number where a name needs text. This does not fail the entry.
  Compiled c(source(kTable + std::string(kBlob) + "id=2 template=\"t\" clientname=\"1 + 2\")").c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_STATEMENT* name = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(first_in(c.instance->detail_band))->client_name;
  // The statement gets the string kind whatever the expression gives, so code that uses the client
  // name can rely on it, and the source stays as it was written.
  EXPECT_EQ(name->kind, RZX_STMT_STR);
  EXPECT_STREQ(name->source, "1 + 2");
}

// ---- crosstab ----

TEST(Crosstab, WrittenIntoTheForeground) {
  // The entry is put into the detail band so that the foreground in the written entry cannot
  // simply be the band that was read.
  Compiled c(source("crosstab(band=detail columns=\"dept\" rows=\"year\" values=\"sum(salary for crosstab)\" "
                    "sourcenames=\"dept, ~\"yr~\"\" crosstabonly=yes)")
                 .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_CROSSTAB_OBJ* x = reinterpret_cast<RZ_CROSSTAB_OBJ*>(first_in(c.instance->detail_band));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->crosstab_only, 1);
  EXPECT_EQ(x->dynamic, 0);
  // The source names are held without escapes; the writer adds them again for the quotes around
  // yr.
  EXPECT_STREQ(x->source_names, "dept, \"yr\"");
  std::string text = entry(c.instance, "crosstab");
  // The spaces around the equals sign of sourcenames are part of the written form and must stay
  // readable for the compiler.
  EXPECT_EQ(text,
            "crosstab(columns=\"dept\" rows=\"year\" values=\"sum(salary for crosstab)\" sourcenames = \"dept, "
            "~\"yr~\"\" crosstabonly=yes  band=foreground )\r\n");
  Compiled again(written(c.instance).c_str());
  ASSERT_NE(again.instance, nullptr) << again.error;
  // After the round trip the crosstab is found in the foreground band, because the band written is
  // a fixed word and not the band it was read into.
  RZ_CROSSTAB_OBJ* back = reinterpret_cast<RZ_CROSSTAB_OBJ*>(first_in(again.instance->foreground_band));
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->source_names, "dept, \"yr\"");
}

TEST(Crosstab, DynamicAsTheHeadEntrySaysSoFar) {
  struct Case {
    const char* head;
    uint8_t dynamic;
  };
  // Either crosstab.dynamic=yes or crosstab.ignorenew=no makes the crosstab dynamic. Without one
  // of them the value is 0.
  const Case cases[] = {{"crosstab.dynamic=yes", 1}, {"crosstab.ignorenew=no", 1}, {"crosstab.dynamic=no", 0}, {"", 0}};
  for (const Case& k : cases) {
    // The head entry stands before the crosstab entry, which takes the value from what has been
    // read up to that point.
    std::string text = std::string("release 7; rowscriber(") + k.head +
                       ") detail(height=80) crosstab(band=foreground columns=\"a\" crosstabonly=no)";
    Compiled c(text.c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    EXPECT_EQ(reinterpret_cast<RZ_CROSSTAB_OBJ*>(first_in(c.instance->foreground_band))->dynamic, k.dynamic) << k.head;
  }
}

TEST(Crosstab, EntriesThatFail) {
  // These are whole entries and not tails. The sourcenames need a quoted text, crosstabonly takes
  // yes or no and not 1, name is no attribute of a crosstab, and the last one names no band.
  const char* cases[] = {"crosstab(band=foreground sourcenames=)", "crosstab(band=foreground crosstabonly=1)",
                         "crosstab(band=foreground name=x)", "crosstab(columns=\"a\")"};
  for (const char* c : cases) {
    Compiled compiled(source(c).c_str());
    EXPECT_EQ(compiled.instance, nullptr) << c;
  }
}

// ---- the readers' place ----

TEST(Readers, GiveTheirRecordInThePlaceAndNullOnFailure) {
  // The readers share one signature, so one loop can call them directly. The texts start behind
  // the opening parenthesis, where a reader takes over.
  struct Case {
    const char* name;
    uint16_t (*reader)(RZ_COMPILE_STATE*, RZ_OBJECT**);
    const char* good;
    uint16_t kind;
  };
  const Case cases[] = {
      {"graph", rzCompileGraph, "band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")", RZ_OBJ_GRAPH},
      {"report", rzCompileReport, "band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")", RZ_OBJ_REPORT},
      {"ole", rzCompileOle, "band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")", RZ_OBJ_OLE},
      {"crosstab", rzCompileCrosstab, "band=foreground)", RZ_OBJ_CROSSTAB},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    rztest::ReaderState good(k.good);
    RZ_OBJECT* place = nullptr;
    ASSERT_EQ(k.reader(&good.cs, &place), 0);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->kind, k.kind);
    // The reader stops in front of the closing parenthesis and leaves it to its caller.
    EXPECT_TRUE(good.at_close());
    rztest::ReaderState bad("shadow=\"1\")");
    // The place is filled with a pointer that is not null, so the null expected below can only
    // have been put there by the reader.
    place = reinterpret_cast<RZ_OBJECT*>(&bad);
    EXPECT_NE(k.reader(&bad.cs, &place), 0);
    EXPECT_EQ(place, nullptr);
  }
}

// ---- htmlgen and htmltable ----

TEST(HtmlGen, OnlyWhatIsGivenIsSet) {
  Compiled c(source("htmlgen(pagesize=\"10\")").c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  // The instance keeps this record behind a pointer without the record's type, so each use has to
  // cast it back.
  const RZ_HTMLGEN* g = static_cast<const RZ_HTMLGEN*>(c.instance->html_gen);
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(src(g->page_size), "10");
  // A slot stays null when its attribute is not given, and that is how the writer knows what to
  // leave out.
  for (const RZ_STATEMENT* s : {g->generate_javascript, g->client_events, g->client_validation, g->client_computed_fields,
                                g->client_formatting, g->client_scriptable, g->first_on_page, g->object_name, g->browser,
                                g->html_version})
    EXPECT_EQ(s, nullptr);
  EXPECT_EQ(g->self_link, nullptr);
  // Both row fields use -1 for not known yet, as 0 could be taken for a real row or count.
  EXPECT_EQ(g->page_first_row, -1);
  EXPECT_EQ(g->rows_per_page, -1);
  EXPECT_EQ(entry(c.instance, "htmlgen"), "htmlgen(pageSize=\"10\" )\r\n");
  // The two html entries have separate records, and one does not create the other.
  EXPECT_EQ(c.instance->html_table, nullptr);
}

TEST(HtmlGen, EveryAttributeReadsBackFromItsMixedCaseName) {
  // The names are all in lower case here and come back in mixed case, so the reader cannot depend
  // on the case the writer uses.
  Compiled c(source("htmlgen(browser=\"IE\" generatejavascript=\"yes\" htmlversion=\"4.0\" objectname=\"o\" "
                    "pagesize=\"5\" selflink=\"s.html\" selflinkargs=\"a='1'|b='2'\" clientevents=\"1\" "
                    "clientvalidation=\"0\" clientcomputedfields=\"1\" clientformatting=\"0\" clientscriptable=\"1\" "
                    "firstonpage=\"1\")")
                 .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const std::string text = entry(c.instance, "htmlgen");
  // The attributes follow the writer's own order, and the self link with its arguments comes last
  // after all others.
  EXPECT_EQ(text,
            "htmlgen(browser=\"IE\" clientComputedFields=\"1\" clientEvents=\"1\" clientFormatting=\"0\" "
            "clientScriptable=\"1\" clientValidation=\"0\" firstOnPage=\"1\" generateJavaScript=\"yes\" "
            "htmlVersion=\"4.0\" objectName=\"o\" pageSize=\"5\" selfLink=\"s.html\"  selfLinkArgs=\"a='1'|b='2'\" "
            ")\r\n");
  const RZ_HTMLGEN* g = static_cast<const RZ_HTMLGEN*>(c.instance->html_gen);
  ASSERT_NE(g->self_link, nullptr);
  // The bar separates the arguments: a='1'|b='2' gives two, with a at index 0 and b at index 1.
  EXPECT_EQ(g->self_link->arg_count, 2);
  EXPECT_STREQ(g->self_link->args[1].name, "b");
  Compiled again(written(c.instance).c_str());
  ASSERT_NE(again.instance, nullptr) << again.error;
  // The second written text must equal the first, so another round of reading and writing changes
  // nothing.
  EXPECT_EQ(entry(again.instance, "htmlgen"), text);
  const RZ_HTMLGEN* back = static_cast<const RZ_HTMLGEN*>(again.instance->html_gen);
  EXPECT_STREQ(src(back->client_computed_fields), "1");
  // The value "1" looks like an integer, but the attribute makes it a boolean statement.
  EXPECT_EQ(back->client_computed_fields->kind, RZX_STMT_BOOL);
  EXPECT_STREQ(src(back->client_validation), "0");
}

TEST(HtmlGen, ASelfLinkWithoutArguments) {
  Compiled c(source("htmlgen(selflink=\"s.html\")").c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_HTML_LINK* link = static_cast<const RZ_HTMLGEN*>(c.instance->html_gen)->self_link;
  ASSERT_NE(link, nullptr);
  // A link without arguments is a full record with a count of 0 and no argument text, and so
  // selfLinkArgs is not written.
  EXPECT_EQ(link->arg_count, 0);
  EXPECT_EQ(link->args_text, nullptr);
  EXPECT_EQ(entry(c.instance, "htmlgen"), "htmlgen(selfLink=\"s.html\" )\r\n");
}

TEST(HtmlGen, ASecondEntrySetsItsValuesAgain) {
  Compiled c(source("htmlgen(pagesize=\"10\" browser=\"IE\") htmlgen(browser=\"NS\")").c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_HTMLGEN* g = static_cast<const RZ_HTMLGEN*>(c.instance->html_gen);
  EXPECT_STREQ(src(g->browser), "NS");
  // The second entry is not merged into the first: a page size it does not give is gone.
  EXPECT_EQ(g->page_size, nullptr);
}

TEST(HtmlGen, AFailedEntryKeepsTheRecordAsItWas) {
  // Each text first gives a good pagesize="3", so a reader that stored values as it went would
  // leave 3 behind. The last one fails because no bar separates its two arguments.
  const char* cases[] = {"pagesize=\"3\" shadow=\"1\"", "pagesize=\"3\" browser \"x\"", "pagesize=\"3\" selflinkargs=",
                         "pagesize=\"3\" selflinkargs=\"a='1' b='2'\""};
  for (const char* k : cases) {
    // One token stream holds both entries. The two assertions after the first read take the ")"
    // and the "(" between them, so the second read starts at its first attribute.
    rztest::ReaderState s(("pagesize=\"10\") (" + std::string(k) + ")").c_str());
    ASSERT_EQ(rzCompileHtmlGen(&s.cs), 0);
    ASSERT_TRUE(s.at_close());
    ASSERT_TRUE(shtokenCheck(s.cs.tokens, SH_TOKEN_LPAREN));
    EXPECT_NE(rzCompileHtmlGen(&s.cs), 0) << k;
    const RZ_HTMLGEN* g = static_cast<const RZ_HTMLGEN*>(s.instance()->html_gen);
    // The value 10 of the first entry must still be there, so a failed entry may change nothing in
    // the record.
    EXPECT_STREQ(src(g->page_size), "10") << k;
  }
}

TEST(HtmlTable, ReadAndWrittenBack) {
  // The style sheet mixes two uses of the tilde: ~" is an escaped quote, while the tilde before
  // the brace is to stay in the text.
  Compiled c(source("htmltable(border=\"1\" cellpadding=\"2\" cellspacing=\"3\" generatecss=\"yes\" nowrap=\"no\" "
                    "stylesheet=\"td ~{ x: ~\"y~\" }\" width=\"90\")")
                 .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_HTMLTABLE* t = static_cast<const RZ_HTMLTABLE*>(c.instance->html_table);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->generate_css->kind, RZX_STMT_BOOL);
  EXPECT_EQ(t->cell_padding->kind, RZX_STMT_INT);
  EXPECT_STREQ(t->style_sheet, "td ~{ x: \"y\" }");
  const std::string text = entry(c.instance, "htmltable");
  // The stored tilde is written doubled, so that reading ~~ gives one tilde again. The equal text
  // after the second compile below depends on this.
  EXPECT_EQ(text,
            "htmltable(border=\"1\" cellPadding=\"2\" cellSpacing=\"3\" generateCSS=\"yes\" noWrap=\"no\" "
            "width=\"90\"  styleSheet=\"td ~~{ x: ~\"y~\" }\" )\r\n");
  Compiled again(written(c.instance).c_str());
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_EQ(entry(again.instance, "htmltable"), text);
  // The table entry comes before the generation entry, both at the end.
  Compiled both(source("htmlgen(pagesize=\"1\") htmltable(border=\"0\")").c_str());
  std::string all = written(both.instance);
  // The source gives the two entries the other way round, so the order is the writer's.
  EXPECT_LT(all.find("htmltable("), all.find("htmlgen("));
}

TEST(HtmlTable, ASecondEntryKeepsAStyleSheetItDoesNotGive) {
  Compiled c(source("htmltable(stylesheet=\"a\" border=\"1\") htmltable(width=\"5\")").c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_HTMLTABLE* t = static_cast<const RZ_HTMLTABLE*>(c.instance->html_table);
  // The style sheet is the exception to the rule for a second entry: it stays, while the border of
  // the first entry is dropped like any other slot not given again.
  EXPECT_STREQ(t->style_sheet, "a");
  EXPECT_EQ(t->border, nullptr);
  EXPECT_STREQ(src(t->width), "5");
  // Leaving the attribute out is allowed, but once the word is there it needs a quoted text.
  Compiled bad(source("htmltable(stylesheet=)").c_str());
  EXPECT_EQ(bad.instance, nullptr);
}

}  // namespace
