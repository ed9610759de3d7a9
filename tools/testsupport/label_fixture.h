// A compiled label presentation for the label layout's tests (units of
// screen pixels, so that positions read directly): the source, its design
// objects, and a fixture that compiles, fills and lays it out and reads
// the detail band's chain.
#ifndef KV_TESTSUPPORT_LABEL_FIXTURE_H
#define KV_TESTSUPPORT_LABEL_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzgeometry.h"
#include "core/api/rznup.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace labeltest {

// Labels 100 x 50 with gaps of 10 across and 5 down: cell (r, c) spans
// x 110c .. 110c + 101 and y 55r .. 55r + 51.
inline std::string Source(int columns, int rows, const char* extra) {
  return std::string("release 7;\r\nrowscriber(units=1 processing=2 label.width=100 label.height=50 label.rows=") +
         std::to_string(rows) + " label.rows.spacing=5 label.columns=" + std::to_string(columns) +
         " label.columns.spacing=10 " + extra +
         ")\r\n"
         "header(height=20 )\r\nsummary(height=30 )\r\nfooter(height=20 )\r\ndetail(height=60 )\r\n"
         "table(column=(type=number name=a dbname=\"a\" )\r\n column=(type=number name=b dbname=\"b\" ) )\r\n"
         "column(name=ca band=detail id=1 x=\"2\" y=\"3\" height=\"10\" width=\"30\" visible=\"1\" )\r\n"
         "compute(name=twice band=detail x=\"40\" y=\"3\" height=\"10\" width=\"20\" expression=\"a + 1\" )\r\n"
         "text(name=wide band=detail x=\"90\" y=\"45\" height=\"10\" width=\"40\" text=\"w\" )\r\n"
         "text(name=beyond band=detail x=\"102\" y=\"3\" height=\"10\" width=\"20\" text=\"b\" )\r\n"
         "line(name=slant band=detail x1=\"5\" y1=\"60\" x2=\"200\" y2=\"2\" )\r\n"
         "column(name=cb band=detail id=2 x=\"-4\" y=\"-2\" height=\"10\" width=\"30\" )\r\n";
}

inline const char* const kDesign[] = {"ca", "twice", "wide", "beyond", "slant", "cb"};

inline int32_t Units(const RZ_STATEMENT* slot) { return reinterpret_cast<const RZ_STMT_INT_T*>(slot)->constant; }
inline int32_t Pixels(const RZ_STATEMENT* slot) { return reinterpret_cast<const RZ_STMT_INT_T*>(slot)->cached; }

class LabelLayout : public ::testing::Test {
 protected:
  void Compile(int columns, int rows, const char* extra = "") {
    compiled_ = std::make_unique<rztest::Compiled>(Source(columns, rows, extra).c_str());
    in_ = compiled_->instance;
    ASSERT_NE(in_, nullptr) << compiled_->error;
  }
  // n rows whose a is 10 times their number and b 100 times.
  void AddRows(int n) {
    RZ_ROW_STORE* s = in_->row_store;
    for (int r = 0; r < n; ++r) {
      ASSERT_NE(rzBufferRowAppend(s, in_->pool, in_->sub, RZ_PRIMARY), nullptr);
      double a = 10.0 * r, b = 100.0 * r;
      ASSERT_EQ(1, rzItemSet(s, in_->pool, in_->sub, RZ_PRIMARY, r, 1, &a));
      ASSERT_EQ(1, rzItemSet(s, in_->pool, in_->sub, RZ_PRIMARY, r, 2, &b));
    }
  }
  // Compiled, with rows, and laid out as labels; the build's result.
  int32_t Built(int columns, int rows, int row_count = 7, const char* extra = "") {
    Compile(columns, rows, extra);
    if (!in_) return -1;
    AddRows(row_count);
    return rzBuildLabelLayout(in_);
  }
  std::vector<RZ_OBJECT*> Chain() {
    std::vector<RZ_OBJECT*> v;
    for (RZ_OBJECT* o = in_->detail_band->first_object; o; o = o->next) v.push_back(o);
    return v;
  }
  // The copies of the named design object, in chain order.
  std::vector<RZ_OBJECT*> Clones(const char* name) {
    std::vector<RZ_OBJECT*> v;
    for (RZ_OBJECT* o : Chain())
      if ((o->flags & RZ_OBJF_GENERATED) && o->name && strcmp(o->name, name) == 0) v.push_back(o);
    return v;
  }
  RZ_OBJECT_SLOTS Slots(RZ_OBJECT* o) {
    RZ_OBJECT_SLOTS s;
    EXPECT_NE(0, rzObjectSlots(o, &s));
    return s;
  }
  int32_t Slot(RZ_OBJECT* o, int i) { return Units(*Slots(o).position[i]); }
  // The visible value of the object at the evaluation row.
  int32_t Shown(RZ_OBJECT* o, int32_t row) {
    in_->eval_row = row;
    return o->visible ? rzEvalAttrLong(in_, o->visible) : 1;
  }

  std::unique_ptr<rztest::Compiled> compiled_;
  RZ_INSTANCE* in_ = nullptr;
};

// The blocks in use in the instance's pool.
inline DWORD BlocksInUse(RZ_INSTANCE* in) {
  KVSTG_STAT stat{};
  kvstg_stat(in->pool, &stat);
  return stat.blocks_in_use;
}

}  // namespace labeltest

#endif
