// Test support of nested reports: a SQLite database of 20 orders and their
// lines made by Python's sqlite3, a library holding the lines' definition
// (retrieved by the order's id) and the definitions that nest themselves,
// and a control of the orders whose detail band shows each order's lines
// through a report object. Printing to PDF uses the same control.
#ifndef KV_NESTED_FIXTURE_H
#define KV_NESTED_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/api/rzentries.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "image_library.h"
#include "present/api/rzcontrol.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace nestedtest {

using retrievetest::RetrievalTest;

constexpr int kOrders = 20;
// Order i has (i % 6) + 1 lines; orders 1 to 5, 6 to 10 ... share a group
// number.
inline int lines_of(int order) { return order % 6 + 1; }

inline std::string orders_and_lines() {
  return "c.execute('create table orders (id integer, customer varchar(20), grp integer)')\n"
         "c.execute('create table lines (order_id integer, line_no integer, item varchar(20), qty integer)')\n"
         "for i in range(1, " + std::to_string(kOrders + 1) + "):\n"
         "    c.execute('insert into orders values (?, ?, ?)', (i, 'customer %02d' % i, (i - 1) // 5))\n"
         "    for k in range(1, i % 6 + 2):\n"
         "        c.execute('insert into lines values (?, ?, ?, ?)', (i, k, 'item %d-%d' % (i, k), i * 10 + k))\n"
         "c.commit()\n";
}

// Python that gives the order 120 lines, more than a printed page holds.
inline std::string tall_order(int order) {
  const std::string o = std::to_string(order);
  return "c.execute('delete from lines where order_id = " + o + "')\n"
         "for k in range(1, 121):\n"
         "    c.execute('insert into lines values (" + o + ", ?, ?, ?)', (k, 'item " + o + "-%d' % k, 20 + k))\n"
         "c.commit()\n";
}

inline const char kFont[] = " font.face=\"MS Gothic\" font.height=\"-9\" background.mode=\"1\" color=\"0\"";

// The lines of an order: line number, item and quantity, 14 pixels a
// line (narrow: the line number alone); the head's extra settings
// (newspaper columns) go into it.
inline std::string lines_source(const std::string& head = "", bool narrow = false) {
  return "release 7;\r\nrowscriber(units=1 processing=0 " + head +
         ")\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=14)\r\n"
         "table(column=(type=long name=line_no dbname=\"line_no\") column=(type=char(20) name=item dbname=\"item\") "
         "column=(type=long name=qty dbname=\"qty\") "
         "retrieve=\"SELECT line_no, item, qty FROM lines WHERE order_id = :oid ORDER BY line_no\" "
         "arguments=((\"oid\", number)))\r\n"
         "column(band=detail id=1 x=\"0\" y=\"0\" width=\"20\" height=\"14\" format=\"0\"" + std::string(kFont) + ")\r\n" +
         (narrow ? std::string()
                 : std::string("column(band=detail id=2 x=\"24\" y=\"0\" width=\"80\" height=\"14\" "
                               "format=\"[general]\"") + kFont + ")\r\ncolumn(band=detail id=3 x=\"108\" y=\"0\" "
                               "width=\"30\" height=\"14\" format=\"0\"" + kFont + ")\r\n");
}

// The lines of an order as a grid.
inline std::string grid_source() {
  std::string s = lines_source();
  const std::string style = "processing=0";
  return s.replace(s.find(style), style.size(), "processing=1");
}

// The lines of an order by a union of two selects (the second finds
// nothing): a select that cannot take criteria.
inline std::string union_source() {
  std::string s = lines_source();
  const std::string order = " ORDER BY line_no\"";
  return s.replace(s.find(order), order.size(),
                   " UNION SELECT line_no, item, qty FROM lines WHERE order_id = -1 ORDER BY line_no\"");
}

// The orders with a report object of the lines in the detail band; the
// report object's own attributes (its size, autosizing, border) follow,
// then the detail band, the argument it hands the child and more objects.
inline std::string orders_source(const std::string& dataobject = "d_lines",
                                 const std::string& report = "width=\"150\" height=\"14\" height.autosize=yes",
                                 const std::string& detail = "detail(height=20 height.autosize=yes)",
                                 const std::string& argument = "id", const std::string& more = "") {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=16)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\n" + detail + "\r\n"
         "table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=customer dbname=\"customer\") "
         "retrieve=\"SELECT id, customer FROM orders ORDER BY id\")\r\n"
         "column(band=detail id=1 x=\"2\" y=\"2\" width=\"24\" height=\"14\" format=\"0\"" + std::string(kFont) + ")\r\n"
         "column(band=detail id=2 x=\"30\" y=\"2\" width=\"100\" height=\"14\" format=\"[general]\"" + kFont + ")\r\n"
         "report(band=detail name=lines x=\"140\" y=\"2\" " + report + " dataobject=\"" + dataobject +
         "\" nest_arguments=((\"" + argument + "\")))\r\n" + more;
}

// A composite of order 2's lines and, sliding up under them, order 3's by
// the same definition; more reports follow.
inline std::string composite_source(const std::string& more = "") {
  return "release 7;\r\nrowscriber(units=1 processing=5)\r\nheader(height=0)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=300 height.autosize=yes)\r\n"
         "table(column=(type=char(10) name=a dbname=\"a\") unbound=\"yes\")\r\n"
         "report(band=detail name=upper x=\"10\" y=\"10\" width=\"150\" height=\"14\" height.autosize=yes "
         "dataobject=\"d_lines\" nest_arguments=((\"2\")))\r\n"
         "report(band=detail name=lower x=\"10\" y=\"40\" width=\"150\" height=\"14\" height.autosize=yes "
         "slideup=allabove dataobject=\"d_lines\" nest_arguments=((\"3\")))\r\n" + more;
}

// A definition that shows itself again (directly, or through another).
inline std::string recursive_source(const std::string& shows) {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         "detail(height=20 height.autosize=yes)\r\n"
         "table(column=(type=long name=id dbname=\"id\") retrieve=\"SELECT id FROM orders WHERE id <= 2 ORDER BY id\")\r\n"
         "column(band=detail id=1 x=\"2\" y=\"2\" width=\"24\" height=\"14\" format=\"0\"" + std::string(kFont) + ")\r\n"
         "report(band=detail name=again x=\"40\" y=\"2\" width=\"100\" height=\"14\" height.autosize=yes dataobject=\"" +
         shows + "\")\r\n";
}

// The order again, one row showing its lines through a report object of
// its own: the lines are a child of a child.
inline std::string middle_source() {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         "detail(height=14 height.autosize=yes)\r\n"
         "table(column=(type=long name=id dbname=\"id\") retrieve=\"SELECT id FROM orders WHERE id = :oid\" "
         "arguments=((\"oid\", number)))\r\n"
         "report(band=detail name=inner x=\"0\" y=\"0\" width=\"150\" height=\"14\" height.autosize=yes "
         "dataobject=\"d_lines\" nest_arguments=((\"id\")))\r\n";
}

// Lines of its own: two rows in the definition, no select.
inline std::string inline_source() {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=14)\r\n"
         "table(column=(type=long name=line_no dbname=\"line_no\") column=(type=char(20) name=item dbname=\"item\") "
         "column=(type=long name=qty dbname=\"qty\"))\r\n"
         "data(1, \"own one\", 5, 2, \"own two\", 6)\r\n"
         "column(band=detail id=2 x=\"0\" y=\"0\" width=\"80\" height=\"14\" format=\"[general]\"" +
         std::string(kFont) + ")\r\n";
}

inline std::string rich_text_source() {
  return "release 7;\r\nrowscriber(units=1 processing=7)\r\n detail(text=\"Dear\")\r\n header(text=\"\")\r\n"
         " footer(text=\"\")\r\ntable(column=(type=long name=id dbname=\"id\") retrieve=\"SELECT id FROM orders\")\r\n"
         "column(id=1)\r\n";
}

// The record of the report in a parent row of the control.
inline const RZ_NESTED_CHILD_RECORD* record_of(RZ_INSTANCE* in, int32_t row) {
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  if (!rzRowBandSlotGet(in, in->detail_band, row, &slot, 0) || !slot || slot->count < 1) return nullptr;
  return slot->records[0];
}

// The record of the first report in the first row a record holds: a
// child's own child.
inline const RZ_NESTED_CHILD_RECORD* inner_record(const RZ_NESTED_CHILD_RECORD* outer) {
  if (!outer || !outer->head.child || outer->primary_count < 1) return nullptr;
  const RZ_ROW_STORE* s = outer->head.child->row_store;
  const RZ_ROW_LEVEL* level = rzRowTrailer(static_cast<RZ_ROW**>(outer->primary_rows)[0])->levels[s->levelIndex];
  if (!level || !level->nested) return nullptr;
  for (const RZ_NESTED_SLOT_ARRAY* slot : level->nested->slot)
    if (slot && slot->count > 0 && slot->records[0]) return slot->records[0];
  return nullptr;
}

// A record's child rows of lines: each row's items joined by "|".
inline std::string lines_of_record(const RZ_NESTED_CHILD_RECORD* rec) {
  if (!rec || !rec->head.child) return "no child";
  auto** rows = static_cast<RZ_ROW**>(rec->primary_rows);
  std::string out;
  for (int32_t r = 0; r < rec->primary_count; ++r) {
    const auto* line = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(rows[r][1]));
    const auto* item = reinterpret_cast<const char*>(static_cast<uintptr_t>(rows[r][2]));
    const auto* qty = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(rows[r][3]));
    out += std::to_string(*line) + "|" + item + "|" + std::to_string(*qty) + "\n";
  }
  return out;
}

// The control of the orders on its host, with the library of the nested
// definitions and a transaction on the database.
class NestedTest : public RetrievalTest {
 protected:
  void SetUp() override {
    RetrievalTest::SetUp();
    make_database(orders_and_lines());
    library_ = db_.dir() + "/nested.kvd";
    ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(
        library_, {{"d_lines.rzo", lines_source()},
                   {"d_columns.rzo", lines_source("print.columns=3 print.columns.width=50", true)},
                   {"d_self.rzo", recursive_source("d_self")},
                   {"d_ping.rzo", recursive_source("d_pong")},
                   {"d_pong.rzo", recursive_source("d_ping")},
                   {"d_rich.rzo", rich_text_source()},
                   {"d_inline.rzo", inline_source()},
                   {"d_middle.rzo", middle_source()},
                   {"d_union.rzo", union_source()},
                   {"d_grid.rzo", grid_source()}}));
    MoveWindow(parent_, 0, 0, 640, 1400, FALSE);
  }
  void TearDown() override {
    RetrievalTest::TearDown();
    unlink(library_.c_str());
  }
  // The control of the source, its client area width x height, retrieved.
  void open(const std::string& source, int width = 320, int height = 1300) {
    // A case that opens a second control ends the first one's connection.
    if (t_) DBI_Disconnect(t_);
    t_ = nullptr;
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    const char* list[] = {library_.c_str()};
    ASSERT_EQ(rzSetLibrary(in_, list, 1), 0);
    control_ = rzCreateWindow(nullptr, "orders", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent_,
                              reinterpret_cast<HMENU>(7), nullptr, in_);
    ASSERT_TRUE(control_);
    host_.control = control_;
    host_.instance = in_;
    rzSetExtent(in_, static_cast<int16_t>(width), static_cast<int16_t>(height));
    attach();
    retrieved_ = retrieve();
  }
  RZ_REPORT_OBJ* report() {
    for (RZ_OBJECT* o = in_->detail_band->first_object; o; o = o->next)
      if (o->kind == RZ_OBJ_REPORT) return reinterpret_cast<RZ_REPORT_OBJ*>(o);
    return nullptr;
  }
  // The record of the report in a parent row.
  RZ_NESTED_CHILD_RECORD* record(int32_t row) {
    RZ_NESTED_SLOT_ARRAY* slot = nullptr;
    if (!rzRowBandSlotGet(in_, in_->detail_band, row, &slot, 0) || !slot || slot->count < 1) return nullptr;
    return slot->records[0];
  }
  RZ_ROW_LEVEL* level(int32_t row) {
    RZ_ROW_STORE* s = in_->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  }
  std::string library_;
  int32_t retrieved_ = -1;
};

}  // namespace nestedtest

#endif
