// The readers and writers of data through dotted paths, on controls made
// from source texts with inline rows, in a session of the runtime.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/api/rzdotted.h"
#include "api/api/rzitems.h"
#include "kvscriptargs.h"
#include "kvscriptdata.h"
#include "core/api/rzservices.h"
#include "kvsysclass.h"
#include "rows/api/rzspill.h"
#include "dotdata_fixture.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

// Columns: a char(10), n number, l long, d decimal(2).
const char kColumns[] =
    "column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\") "
    "column=(type=long name=l dbname=\"l\") column=(type=decimal(2) name=d dbname=\"d\")";
const char kRows[] = "\"r1\", 1, 10, 1.5, \"r2\", 2, 20, 2.5, \"r3\", 3, 30, 3.5";

std::function<int32_t()> g_work;
int32_t KVAPI Trampoline(obThis*, uint32_t) { return g_work(); }

class DotDataTest : public rztest::DataSessionTest {
 protected:
  void Make(const std::string& columns = kColumns, const std::string& rows = kRows) {
    DataSessionTest::Make(columns, rows);
  }
  RZ_INSTANCE* in() const { return control_->in(); }
  RzObjectStorage Node(uint16_t flags, uint16_t column = 0) const {
    RzObjectStorage node{};
    node.hwnd = control_->window;
    node.flags = flags;
    node.columnId = column;
    return node;
  }
  // Runs the work as a script method does, and answers its code and result.
  ScriptResult Run(std::function<int32_t()> work, int32_t* code) {
    g_work = std::move(work);
    ScriptResult result = call_->call(Trampoline, nullptr, {});
    *code = result.code;
    return result;
  }
  int32_t Read(RzObjectStorage node, std::vector<uint32_t> subs, ScriptResult* out = nullptr) {
    int32_t code = 0;
    const bool column = node.flags & RZ_NODE_COLUMN;
    ScriptResult r = Run(
        [&] {
          return column ? rzReadColumn(in(), C_, subs.data(), static_cast<uint32_t>(subs.size()), &node)
                        : rzReadData(in(), C_, subs.data(), static_cast<uint32_t>(subs.size()), &node);
        },
        &code);
    if (out) *out = r;
    return code;
  }
  int32_t Write(RzObjectStorage node, std::vector<uint32_t> subs, OT_DATA_NODE value) {
    int32_t code = 0;
    const bool column = node.flags & RZ_NODE_COLUMN;
    Run(
        [&] {
          return column ? rzWriteColumn(in(), C_, subs.data(), static_cast<uint32_t>(subs.size()), &value, &node)
                        : rzWriteData(in(), C_, subs.data(), static_cast<uint32_t>(subs.size()), &value, &node);
        },
        &code);
    return code;
  }

  // A value as text for comparisons: strings as they are, numbers by %g,
  // arrays as [..] of their items, nulls as "-".
  std::string Text(const OT_DATA_NODE& v) const {
    if (v.flags & OT_FLAG_ARRAY) {
      OB_ARRAY_INFO* info = ob_get_array_info(C_, &v);
      if (!info) return "<no array>";
      std::string out = "[";
      const int32_t n = info->dims[0].upper - info->dims[0].lower + 1;
      for (int32_t i = 1; i <= n; ++i) {
        const OT_DATA_NODE* item = ob_array_item(C_, info->array, static_cast<uint32_t>(i));
        out += (i > 1 ? " " : "") + (item ? Text(*item) : std::string("<none>"));
      }
      ob_free_memory(C_, info);
      return out + "]";
    }
    if (v.flags & OT_FLAG_NULL) return "-";
    char text[64];
    switch (v.type) {
      case OT_STRING:
        return reinterpret_cast<const char*>(static_cast<uintptr_t>(v.value));
      case OT_DOUBLE:
        snprintf(text, sizeof text, "%g", *reinterpret_cast<const double*>(static_cast<uintptr_t>(v.value)));
        return text;
      case OT_LONG:
        snprintf(text, sizeof text, "%d", static_cast<int32_t>(v.value));
        return text;
      case OT_DECIMAL:
        return "dec";
      default:
        snprintf(text, sizeof text, "type%u", v.type);
        return text;
    }
  }
  OT_DATA_NODE Array(const std::vector<OT_DATA_NODE>& items) { return call_->arrayv(OT_ANY, items); }
  OT_DATA_NODE Str(const char* text) { return call_->stringv(text); }
  OT_DATA_NODE Dbl(double value) { return call_->doublev(value); }
  int32_t PrimaryCount() const { return control_->store()->primaryCount; }

};

// What a range read hands out is the script's own: copies of the values,
// which outlive a change of the items and the rows going.
TEST_F(DotDataTest, ARangeReadKeepsItsValuesWhenTheRowsChange) {
  Make();
  struct Case {
    RzObjectStorage node;
    std::vector<uint32_t> subs;
    const char* text;
  };
  const Case cases[] = {
      {Node(RZ_NODE_DATA), {}, "[[r1 1 10 dec] [r2 2 20 dec] [r3 3 30 dec]]"},
      {Node(0), {2}, "[r2 2 20 dec]"},
      {Node(RZ_NODE_COLUMN, 1), {}, "[r1 r2 r3]"},
  };
  std::vector<ScriptResult> reads(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) ASSERT_EQ(Read(cases[i].node, cases[i].subs, &reads[i]), 0);
  ASSERT_EQ(Write(Node(0), {2, 1}, Str("changed")), 0);
  ASSERT_EQ(Write(Node(RZ_NODE_DATA | RZ_NODE_PRIMARY), {}, reads[0].item), 0);
  ASSERT_EQ(Write(Node(RZ_NODE_DATA | RZ_NODE_PRIMARY), {},
                  Array({Array({Str("n1"), Dbl(7), Dbl(8), Dbl(9)})})),
            0);
  ASSERT_EQ(PrimaryCount(), 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Text(reads[i].item), cases[i].text);
}

TEST_F(DotDataTest, ReadsRangesOfRowsAndColumns) {
  Make();
  ScriptResult r;
  // The whole buffer of a data node: an array of row arrays.
  ASSERT_EQ(Read(Node(RZ_NODE_DATA), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[r1 1 10 dec] [r2 2 20 dec] [r3 3 30 dec]]");
  // One row without the data word: that row's values; with it, still an
  // array holding one row array.
  ASSERT_EQ(Read(Node(0), {2}, &r), 0);
  EXPECT_EQ(Text(r.item), "[r2 2 20 dec]");
  ASSERT_EQ(Read(Node(RZ_NODE_DATA), {2}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[r2 2 20 dec]]");
  // Four subscripts in either order, the last column clamped.
  ASSERT_EQ(Read(Node(0), {3, 99, 2, 2}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[2 20 dec] [3 30 dec]]");
  // A single item is a value of its column's type.
  ASSERT_EQ(Read(Node(0), {3, 2}, &r), 0);
  EXPECT_EQ(uint16_t{r.item.type}, OT_DOUBLE);
  EXPECT_EQ(Text(r.item), "3");
  ASSERT_EQ(Read(Node(0), {1, 1}, &r), 0);
  EXPECT_EQ(r.text, "r1");
  // A column: every row, or the rows between two subscripts.
  ASSERT_EQ(Read(Node(RZ_NODE_COLUMN, 3), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[10 20 30]");
  ASSERT_EQ(Read(Node(RZ_NODE_COLUMN, 1), {3, 2}, &r), 0);
  EXPECT_EQ(Text(r.item), "[r2 r3]");
}

TEST_F(DotDataTest, RefusesReadsOutsideTheRows) {
  Make();
  struct Case {
    uint16_t flags;
    uint16_t column;
    std::vector<uint32_t> subs;
    int32_t code;
  } cases[] = {
      {0, 0, {0}, RZ_DOT_ROW_RANGE},            // row 0
      {0, 0, {5}, RZ_DOT_ROW_RANGE},            // past the 3 rows
      {0, 0, {1, 2, 3}, RZ_DOT_SUBSCRIPTS},     // three subscripts
      {0, 0, {1, 2, 3, 4, 5}, RZ_DOT_SUBSCRIPTS},
      {0, 0, {1, 5}, RZ_DOT_COLUMN_RANGE},      // no column 5
      {0, 0, {1, 5, 2, 6}, RZ_DOT_COLUMN_RANGE},
      {RZ_NODE_COLUMN, 1, {1, 2, 3}, RZ_DOT_SUBSCRIPTS},
      {RZ_NODE_COLUMN, 1, {0}, RZ_DOT_ROW_RANGE},
      {RZ_NODE_COLUMN, 1, {4, 9}, RZ_DOT_ROW_RANGE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(Node(c.flags, c.column), c.subs), c.code) << c.subs.size() << " subscripts, first " << c.subs[0];
  // An empty buffer has no rows to read.
  Make(kColumns, "");
  EXPECT_EQ(Read(Node(RZ_NODE_DATA), {}), RZ_DOT_ROW_RANGE);
}

TEST_F(DotDataTest, ComputedFieldsReadPerRow) {
  control_ = std::make_unique<rowstest::Control>(rowstest::Source(
      kColumns, kRows,
      "compute(band=detail name=twice x=\"125\" y=\"4\" height=\"16\" width=\"40\" expression=\"n * 2\")\r\n"
      "compute(band=detail name=label x=\"200\" y=\"4\" height=\"16\" width=\"40\" expression=\"a + '!'\")\r\n"));
  ASSERT_NE(control_->window, nullptr) << control_->compiled.error;
  RZ_OBJECT* twice = rzObjectByName(in(), "twice", 5);
  RZ_OBJECT* label = rzObjectByName(in(), "label", 5);
  ASSERT_TRUE(twice && label);
  RzObjectStorage node = Node(RZ_NODE_COMPUTE);
  node.object = twice;
  ScriptResult r;
  int32_t code = 0;
  r = Run([&] { return rzReadCompute(in(), C_, nullptr, 0, &node); }, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Text(r.item), "[2 4 6]");
  node.object = label;
  const uint32_t rows[] = {3, 2};
  r = Run([&] { return rzReadCompute(in(), C_, rows, 2, &node); }, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Text(r.item), "[r2! r3!]");
  // One row: the computed field's value through the item functions.
  r = Run([&] { return rzReadCompute(in(), C_, rows + 1, 1, &node); }, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(r.text, "r2!");
}

TEST_F(DotDataTest, DeleteAndFilterBuffersGetRowsOfTheirOwn) {
  Make();
  // Rows made in the delete buffer are new and deleted; in the filter
  // buffer new; the primary buffer's rows keep their status.
  ASSERT_EQ(Write(Node(RZ_NODE_DELETE), {2, 1}, Str("d2")), 0);
  EXPECT_EQ(control_->Texts(RZ_DELETE), rowstest::Texts({"-", "d2"}));
  for (uint16_t flags : control_->Flags(RZ_DELETE)) EXPECT_EQ(flags & (RZ_ROW_NEW | RZ_ROW_DELETED), RZ_ROW_NEW | RZ_ROW_DELETED);
  ASSERT_EQ(Write(Node(RZ_NODE_FILTER | RZ_NODE_COLUMN, 3), {}, Array({ScriptCall::longv(7)})), 0);
  ScriptResult r;
  ASSERT_EQ(Read(Node(RZ_NODE_FILTER), {1}, &r), 0);
  EXPECT_EQ(Text(r.item), "[- - 7 -]");
  EXPECT_EQ(control_->Flags(RZ_FILTER), std::vector<uint16_t>({RZ_ROW_NEW}));
  EXPECT_EQ(control_->Flags(), std::vector<uint16_t>({0, 0, 0}));
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "r2", "r3"}));
}

TEST_F(DotDataTest, DiskStorageHandsOutCopies) {
  Make();
  rzStorageModeSet(control_->store(), in()->pool, in()->sub, RZ_STORAGE_DISK);
  ASSERT_EQ(control_->store()->storageMode, RZ_STORAGE_DISK);
  ASSERT_EQ(Write(Node(0), {2, 1}, call_->stringv("", true)), 0);
  ScriptResult r;
  ASSERT_EQ(Read(Node(RZ_NODE_DATA), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[r1 1 10 dec] [- 2 20 dec] [r3 3 30 dec]]");
  // A copy: the item written afterwards leaves the read array as it was.
  ASSERT_EQ(Write(Node(0), {1, 1}, Str("later")), 0);
  EXPECT_EQ(Text(r.item), "[[r1 1 10 dec] [- 2 20 dec] [r3 3 30 dec]]");
  ASSERT_EQ(Read(Node(RZ_NODE_COLUMN, 1), {2}, &r), 0);
  EXPECT_TRUE(r.item.flags & OT_FLAG_NULL);
  EXPECT_EQ(uint16_t{r.item.type}, OT_STRING);
}

TEST_F(DotDataTest, BlobColumnsAreNeitherReadNorWritten) {
  Make("column=(type=char(10) name=a dbname=\"a\") column=(type=blob name=b dbname=\"b\")", "\"x\"");
  EXPECT_EQ(Read(Node(RZ_NODE_DATA), {}), RZ_DOT_TYPE);
  EXPECT_EQ(Read(Node(RZ_NODE_COLUMN, 2), {}), RZ_DOT_TYPE);
  ScriptResult r;
  // The text column alone is fine.
  ASSERT_EQ(Read(Node(0), {1, 1, 1, 1}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[x]]");
  EXPECT_EQ(Write(Node(0), {1}, Array({Str("y"), Str("z")})), RZ_DOT_FAILED);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"x"}));
}

TEST_F(DotDataTest, OriginalValuesReadAsRetrieved) {
  Make();
  EXPECT_EQ(Write(Node(0), {1, 1}, Str("changed")), 0);
  ScriptResult r;
  ASSERT_EQ(Read(Node(RZ_NODE_COLUMN, 1), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[changed r2 r3]");
  ASSERT_EQ(Read(Node(RZ_NODE_COLUMN | RZ_NODE_PRIMARY | RZ_NODE_ORIGINAL, 1), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[r1 r2 r3]");
  ASSERT_EQ(Read(Node(RZ_NODE_ORIGINAL), {1, 1}, &r), 0);
  EXPECT_EQ(r.text, "r1");
}

TEST_F(DotDataTest, ItemAssignmentConvertsOrRefusesByColumnType) {
  Make(std::string(kColumns) + " column=(type=timestamp name=ts dbname=\"ts\")",
       "\"r1\", 1, 10, 1.5");
  // A double into the long column is converted; a string into a number
  // column and anything into the timestamp column are refused.
  EXPECT_EQ(Write(Node(0), {1, 3}, Dbl(41.9)), 0);
  ScriptResult r;
  ASSERT_EQ(Read(Node(0), {1, 3}, &r), 0);
  EXPECT_EQ(uint16_t{r.item.type}, OT_LONG);
  EXPECT_EQ(Text(r.item), "41");
  EXPECT_EQ(Write(Node(0), {1, 2}, Str("7")), RZ_DOT_TYPE);
  EXPECT_EQ(Write(Node(0), {1, 5}, Str("2002-02-02")), RZ_DOT_TYPE);
  EXPECT_EQ(Write(Node(0), {1, 1}, ScriptCall::longv(5)), RZ_DOT_TYPE);
  // A long into the number column, a NULL string into the text column.
  EXPECT_EQ(Write(Node(0), {1, 2}, ScriptCall::longv(-4)), 0);
  EXPECT_EQ(Write(Node(0), {1, 1}, call_->stringv("", true)), 0);
  ASSERT_EQ(Read(Node(0), {1}, &r), 0);
  EXPECT_EQ(Text(r.item).substr(0, 6), "[- -4 ");
  EXPECT_EQ(Write(Node(0), {1, 9}, Str("x")), RZ_DOT_COLUMN_RANGE);
  EXPECT_EQ(Write(Node(0), {0, 1}, Str("x")), RZ_DOT_ROW_RANGE);
}

TEST_F(DotDataTest, ArraysFillRowsAndWholeBuffers) {
  Make();
  // A flat array of bounds 1 to 3 written to row 4 of a 4-column table:
  // the row is made, columns 1 to 3 written.
  ASSERT_EQ(Write(Node(0), {4}, Array({Str("r4"), Dbl(4), ScriptCall::longv(40)})), 0);
  ASSERT_EQ(PrimaryCount(), 4);
  ScriptResult r;
  ASSERT_EQ(Read(Node(0), {4, 1, 4, 3}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[r4 4 40]]");
  // Two row arrays of 3 items into a range of 4 columns.
  const OT_DATA_NODE rows = Array({Array({Str("a"), Dbl(1), Dbl(2)}), Array({Str("b"), Dbl(3), Dbl(4)})});
  EXPECT_EQ(Write(Node(0), {1, 1, 2, 4}, rows), RZ_DOT_COLUMN_RANGE);
  // Row arrays into the whole buffer replace every row with new ones.
  std::vector<OT_DATA_NODE> five;
  for (int i = 1; i <= 5; ++i)
    five.push_back(Array({Str(("n" + std::to_string(i)).c_str()), Dbl(i), ScriptCall::longv(i), Dbl(i)}));
  ASSERT_EQ(Write(Node(RZ_NODE_DATA | RZ_NODE_PRIMARY), {}, Array(five)), 0);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"n1", "n2", "n3", "n4", "n5"}));
  for (uint16_t flags : control_->Flags()) EXPECT_TRUE(flags & RZ_ROW_NEW);
  // The buffer read as row arrays (the store's own values) and written
  // back whole: the values are taken before the old rows go.
  ASSERT_EQ(Read(Node(RZ_NODE_DATA), {}, &r), 0);
  ASSERT_EQ(Write(Node(RZ_NODE_DATA | RZ_NODE_PRIMARY), {}, r.item), 0);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"n1", "n2", "n3", "n4", "n5"}));
  ASSERT_EQ(Read(Node(RZ_NODE_COLUMN, 3), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[1 2 3 4 5]");
  // Down a column, from the first row.
  ASSERT_EQ(Write(Node(RZ_NODE_COLUMN, 1), {}, Array({Str("c1"), Str("c2")})), 0);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"c1", "c2", "n3", "n4", "n5"}));
  // An array of arrays is no column's value; a two-dimensional one is no
  // row's.
  EXPECT_EQ(Write(Node(RZ_NODE_COLUMN, 1), {}, rows), RZ_DOT_FAILED);
}

TEST_F(DotDataTest, FiveStructuresMakeFiveNewRows) {
  // A table of the structure's four fields: two longs around two texts.
  Make("column=(type=long name=t dbname=\"t\") column=(type=char(20) name=p dbname=\"p\") "
       "column=(type=char(20) name=f dbname=\"f\") column=(type=long name=pos dbname=\"pos\")",
       "1, \"old\", \"old\", 1");
  std::vector<OT_DATA_NODE> items;
  for (int i = 1; i <= 5; ++i) {
    OB_OBJECT* s = call_->instance(KV_SCRIPT_LIBRARY, "s_fileinfo.str", "s_fileinfo");
    ASSERT_NE(s, nullptr);
    const uint32_t first = ob_get_first_user_field(C_, s);
    ASSERT_EQ(ob_get_no_fields(C_, s) - first, 4u);
    *ob_get_field_data(C_, s, first) = ScriptCall::longv(i);
    *ob_get_field_data(C_, s, first + 1) = Str(("p" + std::to_string(i)).c_str());
    *ob_get_field_data(C_, s, first + 2) = Str(("f" + std::to_string(i)).c_str());
    *ob_get_field_data(C_, s, first + 3) = ScriptCall::longv(i * 100);
    items.push_back(ScriptCall::objectv(s, 0xC000));
  }
  ASSERT_EQ(Write(Node(RZ_NODE_DATA | RZ_NODE_PRIMARY), {}, Array(items)), 0);
  ASSERT_EQ(PrimaryCount(), 5);
  for (uint16_t flags : control_->Flags()) EXPECT_TRUE(flags & RZ_ROW_NEW);
  ScriptResult r;
  ASSERT_EQ(Read(Node(RZ_NODE_DATA), {}, &r), 0);
  EXPECT_EQ(Text(r.item), "[[1 p1 f1 100] [2 p2 f2 200] [3 p3 f3 300] [4 p4 f4 400] [5 p5 f5 500]]");
  // One structure into one row of a structure's width.
  ASSERT_EQ(Write(Node(0), {2}, items[4]), 0);
  ASSERT_EQ(Read(Node(0), {2}, &r), 0);
  EXPECT_EQ(Text(r.item), "[5 p5 f5 500]");
}

TEST_F(DotDataTest, RowsThatCannotBeMadeAreRefusedBeforeAnyWrite) {
  Make();
  // Rows counted in 64 bits: a row far past what a buffer can hold.
  EXPECT_EQ(Write(Node(0), {4000000000u, 1}, Str("x")), RZ_DOT_ROW_RANGE);
  EXPECT_EQ(Write(Node(0), {1, 1, 0xFFFFFFFFu, 1}, Array({Array({Str("x")})})), RZ_DOT_ROW_RANGE);
  EXPECT_EQ(Write(Node(RZ_NODE_COLUMN, 1), {0x7FFFFFFFu}, Str("x")), RZ_DOT_ROW_RANGE);
  EXPECT_EQ(PrimaryCount(), 3);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "r2", "r3"}));
}

TEST_F(DotDataTest, SelectedRowsAreReadAndWritten) {
  Make();
  ASSERT_EQ(rzSelectRow(control_->window, 2, 1, 0), 0);
  ASSERT_EQ(rzSelectRow(control_->window, 3, 1, 0), 0);
  ScriptResult r;
  int32_t code = 0;
  RzObjectStorage node = Node(RZ_NODE_DATA);
  r = Run([&] { return rzReadSelected(in(), C_, &node); }, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Text(r.item), "[[r2 2 20 dec] [r3 3 30 dec]]");
  RzObjectStorage column = Node(RZ_NODE_COLUMN, 1);
  OT_DATA_NODE value = Array({Str("s2"), Str("s3")});
  Run([&] { return rzWriteSelected(in(), C_, &value, &column); }, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "s2", "s3"}));
}

}  // namespace
