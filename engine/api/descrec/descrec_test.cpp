// The description interface over compiled definitions: the region order
// with groups, the object walk past generated objects, the column walk
// ending at a blob, the object records, the control and table records, and
// every record decoded again by the reader in tools/ from a dump.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/api/rzshapes.h"
#include "kvrzinfo.h"
#include "rows_fixture.h"
#include "rzcompile_fixture.h"

namespace {

using rowstest::Cp932;
using rztest::Compiled;

// Puts the pieces into one definition text. head goes inside the parentheses of rowscriber after
// units=1, and bands stands where a header may be given, because detail (20), summary (5) and
// footer (6) are always written here. Tests rely on those heights: the dump test expects summary 5
// and footer 6, and a header height of 0 when bands is empty.
std::string Source(const std::string& head, const std::string& bands, const std::string& table,
                   const std::string& rest) {
  return "release 7;\r\nrowscriber(units=1 " + head + ")\r\n" + bands + "detail(height=20)\r\nsummary(height=5)\r\n" +
         "footer(height=6)\r\ntable(" + table + ")\r\n" + rest;
}

// A fragment for the inside of table(...), so it has no closing parenthesis and a test can append
// more columns to it, as the one with id=3 does. Column ids count from 1 in written order: a is 1,
// n is 2.
const char kTwoColumns[] =
    "column=(type=char(10) update=yes key=yes name=a dbname=\"t.a\") "
    "column=(type=number update=yes name=n dbname=\"t.n\") retrieve=\"select a, n from t\"";

// A cursor opened over the instance and closed at the end.
struct Cursor {
  rzInfoCursor c;
  // The cursor borrows the instance. In the tests it is declared after the Compiled object, so it
  // is destroyed first and rzInfoEnd still finds the pool from which the record blocks came.
  explicit Cursor(RZ_INSTANCE* in) { rzInfoBegin(in, &c); }
  ~Cursor() { rzInfoEnd(&c); }
};

// Turns a null text into a comparable value, so a missing text shows up as a failed comparison
// instead of a null read inside std::string.
std::string Str(const char* text) { return text ? text : "(null)"; }
// A field of a packed record by value: the test macros bind references,
// which a field at an odd offset cannot take.
template <class T>
T V(T value) {
  return value;
}

// The regions as "kind:number" in walk order.
std::vector<std::string> Regions(rzInfoCursor* c, std::vector<rzInfoRegionRecord>* records = nullptr) {
  // The loop runs the region walk to its end, so on return the cursor stands past the last region.
  // Copies put in records still share the blocks their pointers name, which last until the cursor
  // is closed; read them before that.
  std::vector<std::string> out;
  rzInfoRegionRecord r;
  for (int32_t more = rzInfoRegionFirst(c, &r); more; more = rzInfoRegionNext(c, &r)) {
    out.push_back(std::to_string(r.kind) + ":" + std::to_string(r.number));
    if (records) records->push_back(r);
  }
  return out;
}

TEST(DescRec, RegionsFollowTheLayoutWithGroupTrailersReversed) {
  Compiled compiled(Source("", "header(height=12)\r\n", kTwoColumns,
                           "group(level=1 header.height=7 trailer.height=8 by=(\"a\") sort=\"a D\" newpage=yes)\r\n"
                           "group(level=2 header.height=9 trailer.height=10 by=(\"n\", \"a\"))\r\n")
                        .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  // A freshly opened cursor has no column walk yet. 0xFFFF marks that state, in which
  // rzInfoGetNextColumn gives 0 until rzInfoGetFirstColumn has been called.
  EXPECT_EQ(V(cursor.c.column_position), 0xFFFF);
  std::vector<rzInfoRegionRecord> r;
  // Kinds are 1 header, 5 group header, 2 detail, 6 group trailer, 3 summary, 4 footer. Trailer
  // numbers count outward from the detail, so with two groups trailer k belongs to level 2 + 1 -
  // k: 6:1 is level 2 with height 10, and 6:2 is level 1 with height 8.
  const std::vector<std::string> expected = {"1:0", "5:1", "5:2", "2:0", "6:1", "6:2", "3:0", "4:0"};
  EXPECT_EQ(Regions(&cursor.c, &r), expected);
  ASSERT_EQ(r.size(), expected.size());
  EXPECT_EQ(V(r[0].height), 12);
  // Header A: its by-expression, its sort block and page setting.
  EXPECT_EQ(V(r[1].height), 7);
  ASSERT_EQ(V(r[1].by_count), 1);
  EXPECT_EQ(Str(r[1].by_expressions[0]), "a");
  ASSERT_TRUE(V(r[1].sort));
  ASSERT_EQ(V(r[1].sort->count), 1);
  EXPECT_EQ(Str(r[1].sort->keys[0].text), "a");
  // The definition writes the direction as a capital D; the record holds it in lower case, so code
  // that reads sort blocks compares with 'd'.
  EXPECT_EQ(V(r[1].sort->keys[0].direction), 'd');
  EXPECT_EQ(V(r[1].new_page), 1);
  EXPECT_EQ(V(r[2].height), 9);
  EXPECT_EQ(V(r[2].by_count), 2);
  EXPECT_FALSE(V(r[2].sort));
  // Next to the detail the last group's trailer: numbered 1, B's by-list,
  // no sort block or page settings.
  EXPECT_EQ(V(r[4].height), 10);
  ASSERT_EQ(V(r[4].by_count), 2);
  EXPECT_EQ(Str(r[4].by_expressions[1]), "a");
  EXPECT_EQ(V(r[5].height), 8);
  EXPECT_FALSE(V(r[5].sort));
  EXPECT_EQ(V(r[5].new_page), 0);
  // After the last region there is none, and the walk can start over.
  rzInfoRegionRecord after;
  // A fill pattern makes an untouched record recognizable: the two-byte kind then reads 0x5A5A,
  // whereas a filler that zeroed or wrote the record would change it.
  memset(&after, 0x5A, sizeof after);
  EXPECT_EQ(rzInfoRegionNext(&cursor.c, &after), 0);
  EXPECT_EQ(V(after.kind), 0x5A5A) << "the record stays as it was";
  // After the walk has run out there is no current region, so the object walk has nothing to start
  // from and gives null.
  EXPECT_EQ(rzInfoGetFirstObject(&cursor.c), nullptr);
  EXPECT_EQ(Regions(&cursor.c), expected);
}

TEST(DescRec, WithoutGroupsOrOptionalBandsTheFixedRegionsRemain) {
  Compiled compiled(Source("", "", kTwoColumns, "").c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  // The header is listed although the definition has no header band, so a caller can count on
  // kinds 1 to 4 and must look at the height to see whether a band has room. Kinds 5 and 6 drop
  // out without groups.
  const std::vector<std::string> expected = {"1:0", "2:0", "3:0", "4:0"};
  EXPECT_EQ(Regions(&cursor.c), expected);
}

TEST(DescRec, ADynamicCrosstabIsDescribedByItsDefinition) {
  // Declared outside the loop because both passes point to it. Its header height of 33 is what
  // tells it apart from the crosstab, which has no header band and therefore reports 0.
  Compiled definition(Source("", "header(height=33)\r\n", kTwoColumns, "").c_str());
  ASSERT_TRUE(definition.instance) << definition.error;
  for (const char* dynamic : {"yes", "no"}) {
    Compiled crosstab(Source(std::string("processing=4 crosstab.dynamic=") + dynamic, "", kTwoColumns,
                             "crosstab(band=foreground columns=\"a\" rows=\"n\" values=\"count(n for crosstab)\")\r\n")
                          .c_str());
    ASSERT_TRUE(crosstab.instance) << crosstab.error;
    // The link is set by hand, and before the cursor is opened, since opening is when the cursor
    // picks the instance it describes. With crosstab.dynamic=no the same link is present but must
    // be ignored.
    crosstab.instance->crosstab_definition = definition.instance;
    Cursor cursor(crosstab.instance);
    EXPECT_EQ(V(cursor.c.instance), *dynamic == 'y' ? definition.instance : crosstab.instance) << dynamic;
    // The pool has to follow the chosen instance: record blocks are allocated from the described
    // instance's pool, and this may be another one than the instance handed to rzInfoBegin.
    EXPECT_EQ(V(cursor.c.pool), V(cursor.c.instance)->pool);
    rzInfoRegionRecord r;
    ASSERT_EQ(rzInfoRegionFirst(&cursor.c, &r), 1);
    EXPECT_EQ(V(r.height), *dynamic == 'y' ? 33 : 0);
    // Detached before the crosstab leaves scope, because definition owns that instance and the
    // next pass uses it again.
    crosstab.instance->crosstab_definition = nullptr;
  }
}

TEST(DescRec, ObjectWalkPassesGeneratedObjectsAndNamesKinds) {
  Compiled compiled(Source("", "", kTwoColumns,
                           "text(band=detail text=\"first\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=t1)\r\n"
                           "column(band=detail id=2 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=n)\r\n"
                           "text(band=detail text=\"last\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=t2)\r\n")
                        .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  RZ_OBJECT* t1 = rztest::Named(compiled.instance, "t1");
  RZ_OBJECT* t2 = rztest::Named(compiled.instance, "t2");
  ASSERT_TRUE(t1 && t2);
  // Marking the first and the last object of the band covers both places where the walk has to
  // skip: rzInfoGetFirstObject must move on from t1 to n, and rzInfoGetNextObject must pass over
  // t2 and report the end.
  t1->flags |= RZ_OBJF_GENERATED;  // first in the band, as an n-up copy would be
  t2->flags |= RZ_OBJF_GENERATED;
  Cursor cursor(compiled.instance);
  rzInfoRegionRecord r;
  ASSERT_EQ(rzInfoRegionFirst(&cursor.c, &r), 1);
  // Two steps reach the detail, because without groups the order is header, detail. The object
  // walk works on the region the cursor stands on, so the region has to be selected first.
  ASSERT_EQ(rzInfoRegionNext(&cursor.c, &r), 1);
  ASSERT_EQ(V(r.kind), RZ_INFO_REGION_DETAIL);
  RZ_OBJECT* o = rzInfoGetFirstObject(&cursor.c);
  ASSERT_TRUE(o);
  EXPECT_EQ(Str(o->name), "n");
  EXPECT_EQ(rzInfoGetObjectType(&cursor.c, o), RZ_OBJ_COLUMN);
  EXPECT_EQ(rzInfoGetNextObject(&cursor.c), nullptr);
  // Asked a second time on purpose: the end of the object walk is stable and does not wrap round
  // to the first object.
  EXPECT_EQ(rzInfoGetNextObject(&cursor.c), nullptr);
  const uint16_t kind = o->kind;
  // Kind 15 stands for a value the interface does not report, which gives -1. The real kind is put
  // back afterwards, since the object still belongs to the instance.
  o->kind = 15;
  EXPECT_EQ(rzInfoGetObjectType(&cursor.c, o), -1);
  o->kind = kind;
  t1->flags &= ~RZ_OBJF_GENERATED;
  t2->flags &= ~RZ_OBJF_GENERATED;
}

TEST(DescRec, ColumnWalkEndsAtTheFirstBlob) {
  Compiled compiled(Source("", "",
                           "column=(type=char(20) name=c dbname=\"t.c\" key=yes updatewhereclause=no "
                           "validation=\"len(c) > 0\" values=\"A\tB/\") "
                           "column=(type=number name=n dbname=\"t.n\" update=yes identity=yes) "
                           "column=(type=blob name=b dbname=\"t.b\") column=(type=date name=d dbname=\"t.d\")",
                           "")
                        .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  rzInfoTableColumnRecord r;
  // Depends on the cursor being new. Once rzInfoGetFirstColumn has run, the same call would give
  // the second column.
  EXPECT_EQ(rzInfoGetNextColumn(&cursor.c, &r), 0) << "no walk before the first column";
  ASSERT_EQ(rzInfoGetFirstColumn(&cursor.c, &r), 1);
  EXPECT_EQ(V(r.number), 1);
  EXPECT_EQ(V(r.type), 1);
  EXPECT_EQ(V(r.length), 20);
  EXPECT_EQ(Str(r.name), "c");
  EXPECT_EQ(Str(r.db_name), "t.c");
  EXPECT_EQ(Str(r.validation), "len(c) > 0");
  // The C++ escape puts a real tab into the definition, and the value list comes back with the tab
  // and the slash in place: the record gives the text as written, not split into its entries.
  EXPECT_EQ(Str(r.values), "A\tB/");
  EXPECT_EQ(V(r.key), 1);
  EXPECT_EQ(V(r.update), 0);
  EXPECT_EQ(V(r.update_where_clause), 0);
  ASSERT_EQ(rzInfoGetNextColumn(&cursor.c, &r), 1);
  EXPECT_EQ(V(r.number), 2);
  EXPECT_EQ(V(r.type), 2);
  EXPECT_EQ(V(r.update), 1);
  EXPECT_EQ(V(r.identity), 1);
  // This column does not mention updatewhereclause, so 1 is the default; the first column had to
  // write no to get 0.
  EXPECT_EQ(V(r.update_where_clause), 1);
  memset(&r, 0x5A, sizeof r);
  // Repeated calls must stay at the blob. If a call stepped past it, the date column d behind it
  // would be reported on a later try.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rzInfoGetNextColumn(&cursor.c, &r), 0);
  EXPECT_EQ(V(r.number), 0x5A5A) << "the record stays as it was";
  EXPECT_EQ(V(cursor.c.column_position), 3);
}

// The column object refers to id=3, so this text needs a table with a third column. The two
// ellipse sizes differ (9 and 10) so that exchanged fields in the round rectangle record would be
// noticed.
const char kObjects[] =
    "column(band=detail id=3 x=\"1\" y=\"2\" height=\"10\" width=\"20\" name=d format=\"[general]\" tabsequence=0 "
    "edit.limit=4 edit.focusrectangle=no resizeable=1 slideleft=yes)\r\n"
    "compute(band=detail expression=\"n * 2\" x=\"3\" y=\"4\" height=\"10\" width=\"20\" name=twice)\r\n"
    "roundrectangle(band=detail x=\"5\" y=\"6\" height=\"7\" width=\"8\" ellipseheight=\"9\" ellipsewidth=\"10\" "
    "name=rr moveable=1 pen.color=\"255\" brush.hatch=\"6\" brush.color=\"65280\")\r\n"
    "button(band=detail x=\"1\" y=\"1\" height=\"5\" width=\"5\" text=\"Go\" action=\"3\" name=b)\r\n";

TEST(DescRec, ObjectRecordsCarryTheWrittenTexts) {
  Compiled compiled(
      Source("", "", std::string(kTwoColumns) + " column=(type=date name=d dbname=\"t.d\")", kObjects).c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  Cursor cursor(in);
  rzInfoColumnRecord col;
  rzInfoColumn(&cursor.c, rztest::Named(in, "d"), &col);
  EXPECT_EQ(Str(col.name), "d");
  EXPECT_EQ(Str(col.x), "1");
  EXPECT_EQ(Str(col.y), "2");
  EXPECT_EQ(Str(col.format), "[general]");
  EXPECT_EQ(V(col.column), 3);
  EXPECT_EQ(V(col.tab_sequence), 30) << "tab value 0: ten times the column";
  EXPECT_EQ(V(col.row_in_detail), 1);
  EXPECT_EQ(V(col.limit), 4);
  // The comparison covers the low six bits, where the edit attributes written for this column give
  // 1; what the higher bits hold is left open here.
  EXPECT_EQ(col.edit_style & 0x3Fu, 1u);
  EXPECT_EQ(V(col.layout.resizeable), 1);
  EXPECT_EQ(V(col.layout.slide_left), 1);
  EXPECT_EQ(V(col.layout.moveable), 0);
  rzInfoComputeRecord comp;
  rzInfoCompute(&cursor.c, rztest::Named(in, "twice"), &comp);
  EXPECT_EQ(Str(comp.expression), "n * 2");
  // Code 2 is number, found from the result of the expression: n is a number column, so n * 2 is a
  // number too.
  EXPECT_EQ(V(comp.result_type), 2);
  rzInfoRoundRectRecord rr;
  rzInfoRoundRect(&cursor.c, rztest::Named(in, "rr"), &rr);
  EXPECT_EQ(Str(rr.ellipse_width), "10");
  EXPECT_EQ(Str(rr.ellipse_height), "9");
  EXPECT_EQ(Str(rr.pen.color), "255");
  EXPECT_EQ(Str(rr.brush.color), "65280");
  EXPECT_EQ(Str(rr.brush.hatch), "6");
  EXPECT_EQ(V(rr.moveable), 1);
  EXPECT_EQ(V(rr.zero), 0);
  // A filler handed an object of another kind gives a zeroed record.
  std::vector<unsigned char> bytes(sizeof(rzInfoTextRecord), 0x5A);
  auto* text = reinterpret_cast<rzInfoTextRecord*>(bytes.data());
  rzInfoText(&cursor.c, rztest::Named(in, "b"), text);
  EXPECT_EQ(std::vector<unsigned char>(bytes.size(), 0), bytes);
  rzInfoText(&cursor.c, nullptr, text);
  EXPECT_EQ(std::vector<unsigned char>(bytes.size(), 0), bytes);
  rzInfoButtonRecord button;
  rzInfoButton(&cursor.c, rztest::Named(in, "b"), &button);
  EXPECT_EQ(Str(button.text), "Go");
  EXPECT_EQ(Str(button.action), "3");
}

TEST(DescRec, EntryRecordsOfReportBlobAndCrosstab) {
  Compiled compiled(
      Source("", "",
             "column=(type=char(10) name=dept dbname=\"dept\") column=(type=blob name=photo dbname=\"emp.photo\") "
             "retrieve=\"SELECT dept FROM emp\"",
             "report(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" dataobject=\"d_nested\" name=r "
             "nest_arguments=((\"1\"), (\"'x'\")) height.autosize=yes slideleft=yes)\r\n"
             "tableblob(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" table=\"emp\" keyclause=\"id = :id\" "
             "id=2 template=\"t.doc\" clientname=\"'c'\" name=blob1)\r\n"
             "crosstab(band=foreground columns=\"dept\" rows=\"year\" crosstabonly=yes sourcenames=\"dept\")\r\n")
          .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  Cursor cursor(in);
  // Kind 8 is the foreground. It comes after the four fixed regions here, where the crosstab
  // object is placed in that band.
  const std::vector<std::string> expected = {"1:0", "2:0", "3:0", "4:0", "8:0"};
  EXPECT_EQ(Regions(&cursor.c), expected);
  rzInfoReportRecord report;
  rzInfoReport(&cursor.c, rztest::Named(in, "r"), &report);
  EXPECT_EQ(Str(report.data_object), "d_nested");
  ASSERT_TRUE(V(report.nest_args));
  ASSERT_EQ(V(report.nest_args->count), 2);
  EXPECT_EQ(Str(report.nest_args->args[0]), "1");
  // The double quotes delimit the argument in the definition and are gone, while the single quotes
  // belong to the expression and stay. A reader of the record gets an expression text, not its
  // value.
  EXPECT_EQ(Str(report.nest_args->args[1]), "'x'");
  EXPECT_EQ(V(report.height_autosize), 1);
  EXPECT_EQ(V(report.slide_left), 1);
  EXPECT_EQ(V(report.hide_snaked), 0);
  rzInfoBlobRecord blob;
  rzInfoBlob(&cursor.c, rztest::Named(in, "blob1"), &blob);
  EXPECT_EQ(Str(blob.table), "emp");
  EXPECT_EQ(Str(blob.key_clause), "id = :id");
  // The blob object has id=2, so the name comes from the second table column, photo, whose dbname
  // is emp.photo. The object itself writes the table emp but no database name.
  EXPECT_EQ(Str(blob.db_name), "emp.photo") << "the database name of the object's column";
  EXPECT_EQ(Str(blob.template_name), "t.doc");
  // The crosstab keeps what the caller's record held where it has no
  // statement, and bits 0 to 5 of the flag byte.
  rzInfoRegionRecord region;
  RZ_OBJECT* x = nullptr;
  // The object must be fetched while the foreground is the current region. The walk then goes on
  // to its end; x remains usable because the object belongs to the instance and not to the walk.
  for (int32_t more = rzInfoRegionFirst(&cursor.c, &region); more; more = rzInfoRegionNext(&cursor.c, &region))
    if (region.kind == RZ_INFO_REGION_FOREGROUND) x = rzInfoGetFirstObject(&cursor.c);
  ASSERT_TRUE(x);
  ASSERT_EQ(rzInfoGetObjectType(&cursor.c, x), RZ_OBJ_CROSSTAB);
  rzInfoCrosstabRecord cross;
  static const char kept[] = "kept";
  // Unlike the other fillers, this one does not clear the record for an object of its kind, so a
  // caller must set the fields beforehand. The values chosen here make it visible which of them
  // were written.
  cross.columns = nullptr;
  cross.rows = nullptr;
  cross.values = kept;
  cross.not_written = 0x12345678u;
  // 0x45 has bits 0, 2 and 6 set. The result 0x85 keeps bits 0 and 2 from the caller, clears bit 6
  // and sets bit 7: the call decides the top two bits and returns the same byte it stores.
  cross.flags = 0x45;
  EXPECT_EQ(rzInfoCrosstab(&cursor.c, x, &cross), 0x85);
  EXPECT_EQ(Str(cross.columns), "dept");
  EXPECT_EQ(Str(cross.rows), "year");
  EXPECT_EQ(V(cross.values), kept);
  EXPECT_EQ(V(cross.not_written), 0x12345678u);
  EXPECT_EQ(V(cross.flags), 0x85);
  // Handed an object of another kind, every filler's record is zeroed.
  EXPECT_EQ(rzInfoCrosstab(&cursor.c, rztest::Named(in, "r"), &cross), 0);
  EXPECT_EQ(V(cross.columns), nullptr);
  rzInfoReport(&cursor.c, x, &report);
  EXPECT_EQ(V(report.nest_args), nullptr);
  EXPECT_EQ(V(report.data_object), nullptr);
}

TEST(DescRec, RecordsOfTheDrawingKindsGraphAndOle) {
  Compiled compiled(
      Source("", "", kTwoColumns,
             "bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" filename=\"logo.bmp\" name=bm)\r\n"
             "ellipse(band=detail x=\"5\" y=\"2\" height=\"3\" width=\"4\" moveable=1 name=el)\r\n"
             "rectangle(band=detail x=\"6\" y=\"2\" height=\"3\" width=\"4\" slideup=allabove name=re)\r\n"
             "line(band=detail x1=\"1\" y1=\"2\" x2=\"30\" y2=\"4\" hidesnaked=1 name=li)\r\n"
             "groupbox(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"Box\" righttoleft=1 name=gb)\r\n"
             "text(band=detail x=\"7\" y=\"2\" height=\"3\" width=\"4\" text=\"Hi\" font.face=\"Arial\" "
             "font.height=\"-9\" name=te)\r\n"
             "graph(band=detail x=\"10\" y=\"20\" height=\"30\" width=\"40\" name=g values=\"sum(1 for graph)\" "
             "title=\"T\" series.label=\"S\" category.dispattr.backcolor=\"255\" range=2 sizetodisplay=1 hidesnaked=1)\r\n"
             "ole(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" activation=0 displaytype=2 name=ol)\r\n")
          .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  Cursor cursor(in);
  rzInfoBitmapRecord bm;
  rzInfoBitmap(&cursor.c, rztest::Named(in, "bm"), &bm);
  EXPECT_EQ(Str(bm.file_name), "logo.bmp");
  rzInfoShapeRecord sh;
  rzInfoOval(&cursor.c, rztest::Named(in, "el"), &sh);
  EXPECT_EQ(Str(sh.x), "5");
  EXPECT_EQ(V(sh.layout.moveable), 1);
  // The same record is used again while it still holds the ellipse. A null name therefore shows
  // that the mismatch cleared the old contents, and stale data cannot pass for a rectangle.
  rzInfoRect(&cursor.c, rztest::Named(in, "el"), &sh);
  EXPECT_EQ(V(sh.name), nullptr) << "an ellipse is no rectangle";
  rzInfoRect(&cursor.c, rztest::Named(in, "re"), &sh);
  EXPECT_EQ(Str(sh.x), "6");
  EXPECT_EQ(V(sh.layout.slide_up_all_above), 1);
  rzInfoLineRecord li;
  rzInfoLine(&cursor.c, rztest::Named(in, "li"), &li);
  EXPECT_EQ(Str(li.x2), "30");
  EXPECT_EQ(V(li.layout.hide_snaked), 1);
  rzInfoGroupBoxRecord gb;
  rzInfoGroupBox(&cursor.c, rztest::Named(in, "gb"), &gb);
  EXPECT_EQ(Str(gb.text), "Box");
  EXPECT_EQ(V(gb.right_to_left), 1);
  rzInfoTextRecord te;
  rzInfoText(&cursor.c, rztest::Named(in, "te"), &te);
  EXPECT_EQ(Str(te.text), "Hi");
  EXPECT_EQ(Str(te.font.face), "Arial");
  // Sizes and colors are handed over as texts because the definition may hold expressions there;
  // the sign of the font height is kept.
  EXPECT_EQ(Str(te.font.height), "-9");
  rzInfoGraphRecord g;
  rzInfoGraph(&cursor.c, rztest::Named(in, "g"), &g);
  EXPECT_EQ(Str(g.title), "T");
  EXPECT_EQ(Str(g.values), "sum(1 for graph)");
  EXPECT_EQ(Str(g.series_axis.texts[4]), "S") << "the label, fifth of the axis texts";
  EXPECT_EQ(Str(g.category_axis.dispattr.back_color), "255");
  EXPECT_EQ(V(g.range), 2);
  EXPECT_EQ(V(g.size_to_display), 1);
  EXPECT_EQ(V(g.hide_snaked), 1);
  EXPECT_EQ(V(g.moveable), 0);
  EXPECT_EQ(V(g.values_type), 2);
  // 0 is none of the codes that result_column_type gives (1, 2, 3 and 5), so a reader can tell a
  // missing statement from one with a text result.
  EXPECT_EQ(V(g.series_type), 0) << "no series list";
  rzInfoOleRecord ol;
  rzInfoOle(&cursor.c, rztest::Named(in, "ol"), &ol);
  EXPECT_EQ(Str(ol.x), "1");
  EXPECT_EQ(V(ol.activation), 0);
  EXPECT_EQ(V(ol.display_type), 2);
  // The definition says nothing about the allowed contents, so 2 is a default. It also shows that
  // a filled record is not simply zero where an attribute was left out.
  EXPECT_EQ(V(ol.contents_allowed), 2);
}

TEST(DescRec, ControlRecordCutsTheDocumentNameAtACharacter) {
  const std::string forty(40, 'x');
  // 30 single bytes, then a double-byte character across the 31st byte.
  const std::string split = std::string(30, 'y') + Cp932("日本");
  struct Case {
    std::string name;
    std::string reported;
  } cases[] = {{forty, forty.substr(0, 31)}, {split, split.substr(0, 30)}, {"Doc", "Doc"}};
  for (const Case& c : cases) {
    Compiled compiled(
        Source("processing=1 print.documentname=\"" + c.name + "\" print.margin.left=7 timer_interval=5", "",
               kTwoColumns, "")
            .c_str());
    ASSERT_TRUE(compiled.instance) << compiled.error;
    Cursor cursor(compiled.instance);
    rzInfoRowscriberRecord r;
    rzInfoRowscriber(&cursor.c, &r);
    // The length is bounded by the size of the field, 32 bytes, so the check does not run on into
    // the next field if the terminator were missing.
    EXPECT_EQ(std::string(r.document_name, strnlen(r.document_name, 32)), c.reported);
    // The rest of the field must be zero as well: 1 byte for the name cut at 31, 2 for the one cut
    // at 30 and 29 for Doc. cut_copy leaves this to its caller, who zeroes the field first.
    EXPECT_EQ(std::string(32 - c.reported.size(), '\0'), std::string(r.document_name + c.reported.size(), 32 - c.reported.size()));
    EXPECT_EQ(V(r.style), 1);
    EXPECT_EQ(V(r.timer_interval), 5);
    EXPECT_EQ(V(r.print_margin_left), 7);
    // A grid: no label or rich-text fields.
    EXPECT_EQ(V(r.label_rows), 0);
    EXPECT_EQ(V(r.label_shape), 0);
    EXPECT_EQ(V(r.richtext_units_per_inch), 0);
    EXPECT_EQ(V(r.richtext_back_color), 0);
  }
}

TEST(DescRec, LabelControlReportsOneRowPerDetailAndItsShape) {
  Compiled compiled(Source("processing=2 rows_per_detail=3 label.rows=5 label.columns.spacing=4 label.shape=oval "
                           "label.topdown=yes",
                           "", kTwoColumns, "")
                        .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  rzInfoRowscriberRecord r;
  rzInfoRowscriber(&cursor.c, &r);
  // The definition asks for 3 rows per detail, but a label control reports 1 here. Code that needs
  // the written number for labels cannot take it from this field.
  EXPECT_EQ(V(r.rows_per_detail), 1);
  EXPECT_EQ(V(r.label_rows), 5);
  EXPECT_EQ(V(r.label_columns_spacing), 4);
  EXPECT_EQ(V(r.label_topdown), 1);
  EXPECT_EQ(V(r.label_shape), 3);
  compiled.instance->label.shape = 9;  // no shape of its own: a roundrectangle
  rzInfoRowscriber(&cursor.c, &r);
  EXPECT_EQ(V(r.label_shape), 6);
}

TEST(DescRec, ReportWidthInPixelsCountsThePrintColumns) {
  // The width is asked of a window and not of a cursor, so this test needs a live control instead
  // of a compiled definition alone.
  rowstest::Control plain(Source("", "", kTwoColumns,
                                 "text(band=detail text=\"x\" x=\"10\" y=\"1\" height=\"5\" width=\"90\" name=t)\r\n"));
  ASSERT_TRUE(plain.window);
  EXPECT_EQ(rzInfoGetRZWidth(plain.window), 100) << "the rightmost extent, pixel units";
  rowstest::Control columns(Source("print.columns=2 print.columns.width=300", "", kTwoColumns,
                                   "text(band=detail text=\"x\" x=\"10\" y=\"1\" height=\"5\" width=\"90\" name=t)\r\n"));
  ASSERT_TRUE(columns.window);
  // With print columns the width is their number times their width, 2 * 300 = 600; the text that
  // ends at 10 + 90 = 100 no longer decides it.
  EXPECT_EQ(rzInfoGetRZWidth(columns.window), 600);
  EXPECT_EQ(rzInfoGetRZWidth(nullptr), 0);
}

TEST(DescRec, RichTextControlReportsItsSettingsOrMakesTheDefaults) {
  Compiled compiled(
      "release 7;\r\nrowscriber(units=2 processing=7)\r\n detail(text=\"Dear\")\r\n header(text=\"\")\r\n"
      " footer(text=\"\")\r\ntable(column=(type=char(10) update=yes name=a dbname=\"a\"))\r\n");
  ASSERT_TRUE(compiled.instance) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  Cursor cursor(in);
  rzInfoRowscriberRecord r;
  rzInfoRowscriber(&cursor.c, &r);
  EXPECT_EQ(V(r.style), 7);
  EXPECT_EQ(Str(r.richtext_detail_text), "Dear");
  EXPECT_EQ(V(r.richtext_units_per_inch), 1000);
  // A definition without rich-text settings gets the defaults, kept by the
  // instance.
  RZ_RICHTEXT_SETTINGS* compiled_settings = in->richtext;
  in->richtext = nullptr;
  rzInfoRowscriber(&cursor.c, &r);
  ASSERT_TRUE(V(in->richtext));
  // The detail text came from the settings just taken away, so it is null now, although the
  // definition contained "Dear".
  EXPECT_EQ(V(r.richtext_detail_text), nullptr);
  EXPECT_EQ(V(r.richtext_back_color), 0xFFFFFF);
  EXPECT_EQ(V(r.richtext_input_field_back_color), 0x20000000);
  EXPECT_EQ(V(r.richtext_units_per_inch), 1000);
  // Of the 13 flag words the first and the ninth are on by default. They are compared as one
  // block, so both the order and the four-byte width of the words count.
  const int32_t flags[13] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(0, memcmp(flags, r.richtext_flags, sizeof flags));
  RZ_RICHTEXT_SETTINGS* made = in->richtext;
  rzInfoRowscriber(&cursor.c, &r);
  // The second call must find the settings made by the first. Making new ones on each call would
  // let the pool grow and would drop changes to the old block.
  EXPECT_EQ(V(in->richtext), made);
  // The defaults were stored in the instance, so they go back to its pool before the compiled
  // settings take their place. The order matters: once the pointer is overwritten, made is the
  // last reference to the block.
  kvstg_fee(in->pool, made);
  in->richtext = compiled_settings;
}

TEST(DescRec, RichTextEntriesListTheFirstFieldThenTheOthersFromTheLast) {
  Compiled compiled(
      "release 7;\r\nrowscriber(units=2 processing=7)\r\n detail(text=\"Dear\")\r\n header(text=\"\")\r\n"
      " footer(text=\"\")\r\ntable(column=(type=char(10) update=yes name=a dbname=\"a\")"
      " column=(type=number update=yes name=n dbname=\"n\") column=(type=date update=yes name=d dbname=\"d\"))\r\n"
      "column(id=1 tabsequence=10 alignment=\"1\")\r\n"
      "column(id=2 format=\"#,##0.00\" tabsequence=20 lineremove=yes multiline=yes)\r\n"
      "column(id=3 format=\"yyyy/mm/dd\" tabsequence=0 width.autosize=yes visible=\"1\")\r\n"
      "compute(name=total expression=\"n * 2\" format=\"0.0\")\r\n");
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  rzInfoRowscriberRecord r;
  rzInfoRowscriber(&cursor.c, &r);
  struct Seen {
    std::string format;
    unsigned flags, marker, value, type;
    bool operator==(const Seen& o) const {
      return format == o.format && flags == o.flags && marker == o.marker && value == o.value && type == o.type;
    }
  };
  std::vector<Seen> inputs;
  // The record gives the list as an untyped pointer to its first entry, and null ends the chain.
  // Entry fields are copied through V because the entries may have fields at odd offsets.
  for (auto* e = static_cast<rzInfoInputFieldEntry*>(V(r.richtext_input_fields)); e; e = V(e->next))
    inputs.push_back({Str(V(e->text_a)), V(e->flags), V(e->marker), V(e->value), V(e->type)});
  ASSERT_EQ(inputs.size(), 3u);
  // a first, then d and n: each later entry is linked in after the first.
  EXPECT_EQ(inputs[1].format, "yyyy/mm/dd");
  // Order by example: a is the head, n is linked in behind it (a, n), then d behind a again (a, d,
  // n), so index 1 is the third column. The types 3 and 2 are the codes for date and number. 0x21
  // lacks the 0x80 that a and n both carry.
  EXPECT_TRUE((inputs[1] == Seen{"yyyy/mm/dd", 0x21, 0, 1, 3})) << std::hex << inputs[1].flags;
  EXPECT_TRUE((inputs[2] == Seen{"#,##0.00", 0xE0, 1, 0, 2})) << std::hex << inputs[2].flags;
  EXPECT_EQ(inputs[0].flags, 0xA0u);
  auto* compute = static_cast<rzInfoComputedFieldEntry*>(V(r.richtext_computed_fields));
  ASSERT_TRUE(compute);
  EXPECT_EQ(Str(V(compute->name)), "total");
  EXPECT_EQ(Str(V(compute->expression)), "n * 2");
  EXPECT_EQ(V(compute->flags), 0xA0);
  EXPECT_EQ(V(compute->next), nullptr);
}

TEST(DescRec, TableRecordOfAProcedureWithArguments) {
  Compiled compiled(Source("", "",
                           "column=(type=char(10) name=a dbname=\"a\" key=yes) "
                           "column=(type=char(10) name=b dbname=\"b\") "
                           "procedure=\"exec p :s, :nl, :d\" "
                           "arguments=((\"s\", string), (\"nl\", numberlist), (\"d\", date)) sort=\"a A b D\"",
                           "data(null, \"ab\")\r\n")
                        .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  rzInfoTableColumnRecord col;
  // Starts a column walk first, so the position is no longer the 0xFFFF of a new cursor when the
  // table record is filled; afterwards it must read 0.
  ASSERT_EQ(rzInfoGetFirstColumn(&cursor.c, &col), 1);
  rzInfoTableRecord t;
  rzInfoTable(&cursor.c, &t);
  EXPECT_EQ(V(cursor.c.column_position), 0);
  // Kind 3 goes with a table that has a procedure. The procedure text is then delivered in
  // retrieve, so a reader must check the kind before treating that text as a select.
  EXPECT_EQ(V(t.source_kind), 3);
  EXPECT_EQ(V(t.column_count), 2);
  EXPECT_EQ(Str(t.retrieve), "exec p :s, :nl, :d");
  ASSERT_TRUE(V(t.arguments));
  ASSERT_EQ(V(t.arguments->count), 3);
  EXPECT_EQ(V(t.arguments->count_again), 3);
  EXPECT_EQ(std::string(t.arguments->args[1].name), "nl");
  const uint8_t types[] = {t.arguments->args[0].type, t.arguments->args[1].type, t.arguments->args[2].type};
  // The type codes do not follow the order of the arguments: string is 3, numberlist 2 and date 7.
  // A plain number is 1, as the dump test shows.
  EXPECT_EQ(std::vector<uint8_t>(types, types + 3), (std::vector<uint8_t>{3, 2, 7}));
  EXPECT_EQ(V(t.updatable), 0) << "key columns without an update table";
  EXPECT_EQ(V(t.memory_storage), 1);
  ASSERT_TRUE(V(t.sort));
  ASSERT_EQ(V(t.sort->count), 2);
  EXPECT_EQ(V(t.sort->keys[1].direction), 'd');
  // This text is built anew and not copied from the source, where it reads data(null, "ab"). The
  // separators differ and a blank ends it, so a comparison must include that blank.
  EXPECT_EQ(Str(t.data), "data(null \"ab\", ) ");
}

TEST(DescRec, ReportDocumentFileNameIsKeptOnce) {
  Compiled compiled(Source("", "", kTwoColumns, "").c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  // Spelled out character by character because a wide literal has the element type wchar_t, which
  // need not be the same as WCHAR.
  const WCHAR first[] = {'a', '.', 't', 'x', 'r', 0};
  const WCHAR second[] = {'b', 0};
  rzInfoSetTXRFileName(compiled.instance, first, 0);
  // The first name wins: with a file name already stored, this call changes nothing. The next line
  // shows that a null instance is accepted and ignored.
  rzInfoSetTXRFileName(compiled.instance, second, 0);
  rzInfoSetTXRFileName(nullptr, second, 0);
  ASSERT_TRUE(V(compiled.instance->report_document));
  ASSERT_TRUE(V(compiled.instance->report_document->file_name));
  // sizeof includes the closing zero, so the comparison also proves that the stored name is
  // terminated.
  EXPECT_EQ(0, memcmp(compiled.instance->report_document->file_name, first, sizeof first));
  EXPECT_EQ(rzInfoProcessType(nullptr), 0);
  EXPECT_EQ(rzInfoProcessType(compiled.instance), 0);
}

// ---- Dumps for the reader in tools/ ----

// Up to n bytes at the address copied into out, as many as can be read
// (the kernel's copy stops at the first page that cannot).
size_t ReadMemory(uint32_t address, size_t n, std::string* out) {
  out->assign(n, '\0');
  struct iovec local = {&(*out)[0], n};
  struct iovec remote = {reinterpret_cast<void*>(address), n};
  // Reading its own process through the kernel turns a bad address into a short count or -1, where
  // a direct copy would end the test with a fault. That allows any word to be tried as an address.
  const long got = syscall(SYS_process_vm_readv, getpid(), &local, 1, &remote, 1, 0);
  // A failed read gives -1, which must not be converted to size_t; it becomes an empty result, and
  // the returned 0 tells the caller to drop the address.
  out->resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out->size();
}

// An image of the records and of the memory their words point to, two
// levels deep: the reader finds texts and blocks in it by address, knowing
// nothing but the record layouts. The memory is taken once every record is
// in, so that no block is seen before a later call filled it.
struct Image {
  struct Record {
    std::string kind;
    uint32_t address;
    std::string bytes;
  };
  std::vector<Record> records;
  std::string bytes = "DESCDUMP";
  // Addresses already taken. They keep a shared block from being written twice and end chains that
  // lead back to themselves.
  std::set<uint32_t> seen;
  // Copies the bytes at once, because callers reuse one record variable through a whole walk.
  // Several records can therefore carry the same address and differ in their bytes.
  void record(const std::string& kind, const void* p, size_t n) {
    records.push_back({kind, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)),
                       std::string(static_cast<const char*>(p), n)});
  }
  // Writes each record as R, one length byte, the kind, address, size and contents, then the
  // memory blocks. It appends to bytes, so call it once, and while the cursor is open: the blocks
  // it follows are freed by rzInfoEnd. The single length byte limits a kind name to 255
  // characters.
  const std::string& finish() {
    for (const Record& r : records) {
      bytes += 'R';
      bytes += static_cast<char>(r.kind.size());
      bytes += r.kind;
      u32(r.address);
      u32(static_cast<uint32_t>(r.bytes.size()));
      bytes += r.bytes;
    }
    // Depth 1 gives two levels: a word in the record leads to a block, and a word in that block
    // leads to a text, where depth 0 stops. A region needs both, first its list of by-expressions
    // and then the expression itself.
    for (const Record& r : records) pointees(reinterpret_cast<const unsigned char*>(r.bytes.data()), r.bytes.size(), 1);
    return bytes;
  }

 private:
  void u32(uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void memory(uint32_t address, int depth) {
    // Words below 0x10000 are taken for plain numbers such as heights, counts and flags, and not
    // tried as addresses.
    if (address < 0x10000 || seen.count(address)) return;
    std::string copy;
    // Asks for 256 bytes, but a block close to the end of readable memory gives fewer. The size
    // written below is therefore that of the copy.
    if (!ReadMemory(address, 256, &copy)) return;
    seen.insert(address);
    bytes += 'M';
    u32(address);
    u32(static_cast<uint32_t>(copy.size()));
    bytes += copy;
    if (depth > 0) pointees(reinterpret_cast<const unsigned char*>(copy.data()), copy.size(), depth - 1);
  }
  void pointees(const unsigned char* p, size_t n, int depth) {
    // Moves by one byte, not four, since a packed record can hold a pointer at any offset. The
    // bound i + 4 <= n keeps the last read inside and makes the loop do nothing for fewer than
    // four bytes.
    for (size_t i = 0; i + 4 <= n; ++i) {
      uint32_t v;
      memcpy(&v, p + i, 4);
      memory(v, depth);
    }
  }
};

// The reader's lines for the image.
std::vector<std::string> Decoded(Image& image) {
  const std::string& bytes = image.finish();
  // Must be a writable array: mkstemp replaces the six X characters with the name it picked, and
  // that name is then passed to the reader.
  char path[] = "/tmp/descrec_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  const std::string command = std::string("/usr/bin/python3 ") + KV_TOOLS_DIR + "/descrec_reader.py " + path;
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  char line[4096];
  while (pipe && fgets(line, sizeof line, pipe)) {
    std::string s = line;
    // fgets keeps the line end, which has to go before lines are compared. A line of 4096 bytes or
    // more would arrive in pieces and count as several.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    lines.push_back(s);
  }
  // pclose waits for the reader and gives its exit status, so a reader that failed is noticed even
  // if it printed lines. The file is removed after this, when nobody reads it any more. A pipe
  // that could not be opened counts as -1.
  EXPECT_EQ(pipe ? pclose(pipe) : -1, 0);
  unlink(path);
  return lines;
}

TEST(DescRec, ReaderDecodesDumpedRecords) {
  // A document name whose double-byte character the 31-byte field would
  // split.
  const std::string document = std::string(30, 'y') + Cp932("日本");
  Compiled compiled(Source("print.documentname=\"" + document + "\"", "",
                           "column=(type=char(20) name=a dbname=\"t.a\" key=yes) "
                           "column=(type=number name=n dbname=\"t.n\") column=(type=number name=c dbname=\"t.c\") "
                           "column=(type=blob name=b dbname=\"t.b\") update=\"t\" "
                           "procedure=\"exec p :x\" arguments=((\"x\", number)) "
                           "insert.method=\"ins\" insert.method.arguments=((\"pa\", column=(\"a\", new, in)))",
                           "group(level=1 header.height=7 trailer.height=8 by=(\"a\"))\r\n"
                           "group(level=2 header.height=9 trailer.height=10 by=(\"n\"))\r\n"
                           "column(band=detail id=3 x=\"1\" y=\"2\" height=\"10\" width=\"20\" name=c tabsequence=0)\r\n")
                        .c_str());
  ASSERT_TRUE(compiled.instance) << compiled.error;
  Cursor cursor(compiled.instance);
  Image image;
  rzInfoRegionRecord region;
  for (int32_t more = rzInfoRegionFirst(&cursor.c, &region); more; more = rzInfoRegionNext(&cursor.c, &region)) {
    image.record("region", &region, sizeof region);
    // The object walk runs inside the region walk on the same cursor and does not disturb it: the
    // next region is found from the region position, which object steps leave alone.
    for (RZ_OBJECT* o = rzInfoGetFirstObject(&cursor.c); o; o = rzInfoGetNextObject(&cursor.c))
      if (rzInfoGetObjectType(&cursor.c, o) == RZ_OBJ_COLUMN) {
        rzInfoColumnRecord col;
        rzInfoColumn(&cursor.c, o, &col);
        image.record("column", &col, sizeof col);
      }
  }
  rzInfoTableColumnRecord tc;
  // The blob b is the fourth column and ends this walk, so three column records are dumped while
  // the table record still counts four.
  for (int32_t more = rzInfoGetFirstColumn(&cursor.c, &tc); more; more = rzInfoGetNextColumn(&cursor.c, &tc))
    image.record("tablecolumn", &tc, sizeof tc);
  rzInfoTableRecord table;
  rzInfoTable(&cursor.c, &table);
  image.record("table", &table, sizeof table);
  rzInfoRowscriberRecord control;
  rzInfoRowscriber(&cursor.c, &control);
  image.record("rowscriber", &control, sizeof control);

  // The image is completed while the cursor is open, since the texts and blocks are looked up in
  // live memory and not in the copied records.
  const std::vector<std::string> lines = Decoded(image);
  // Heights show the trailer order again: number 1 has 10 and by=n, number 2 has 8 and by=a.
  // Column c has tab sequence 0 and id 3, hence tab=30, and the document name stops at 30 bytes
  // because the 31st would split a character.
  const std::vector<std::string> expected = {
      "region header 0 height=0",
      "region groupheader 1 height=7 by=a",
      "region groupheader 2 height=9 by=n",
      "region detail 0 height=20",
      "column c column=3 tab=30 x=1 y=2 width=20 height=10",
      "region grouptrailer 1 height=10 by=n",
      "region grouptrailer 2 height=8 by=a",
      "region summary 0 height=5",
      "region footer 0 height=6",
      "tablecolumn 1 a char length=20 key=1",
      "tablecolumn 2 n number length=8 key=0",
      "tablecolumn 3 c number length=8 key=0",
      "table kind=3 columns=4 updatable=1 retrieve=exec p :x arguments=x:1",
      "method insert ins pa:a:in:new",
      "rowscriber style=0 units=1 document=" + std::string(30, 'y'),
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
