// An instance made by hand for the attribute readers: its pool, a row
// store of a number, a text, a date and a datetime column with two rows
// (row 0 all null, row 1 with values), the default formats, and
// statements built over column references.
#ifndef KV_ATTRS_FIXTURE_H
#define KV_ATTRS_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdt.h"

// Builds a small but working instance from nothing: a pool, the instance allocated inside it,
// default formats, then a row store with a null row and a filled one. The column constants are the
// store's column numbers, starting at 1, so 0 is free to mean no column. They also index the
// tables of types, lengths and opcodes, which have to keep the same order, and the last column
// doubles as the count. Tests pick a row through eval_row and make statements whose tree, if any,
// refers to one column.
enum { COL_NUMBER = 1, COL_TEXT, COL_DATE, COL_DATETIME, COL_TIME, COL_COUNT = COL_TIME };

// Everything a test allocates comes from the instance's pool, so tests free only what they measure
// and ending the pool takes back the rest.
class AttrsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  static void TearDownTestSuite() { rzLibraryStop(); }

  void SetUp() override {
    KVSTG_POOL* pool = kvstg_begin_nofast(0);
    in_ = static_cast<RZ_INSTANCE*>(kvstg_alc(pool, sizeof(RZ_INSTANCE), nullptr));
    // The readers take zero as absent: no window, an empty list of pointer records, evaluation row
    // 0.
    memset(in_, 0, sizeof *in_);
    memcpy(in_->tag, RZ_INSTANCE_TAG, 4);
    in_->pool = pool;
    // Compiling allocates from the instance's pool, so the pool has to be set first.
    in_->default_formats[0] = rzFormatMaskCompile(in_, "[GENERAL]", 2);
    in_->default_formats[1] = rzFormatMaskCompile(in_, "[SHORTDATE] [TIME]", 3);
    in_->default_formats[2] = rzFormatMaskCompile(in_, "[SHORTDATE]", 3);
    in_->default_formats[3] = rzFormatMaskCompile(in_, "[TIME]", 5);
    RZ_ROW_STORE* store = rzRowStoreMake(pool, nullptr, COL_COUNT);
    ASSERT_NE(nullptr, store);
    const uint8_t types[COL_COUNT] = {RZ_TYPE_NUMBER, RZ_TYPE_CHAR, RZ_TYPE_DATE, RZ_TYPE_DATETIME, RZ_TYPE_TIME};
    const int32_t lengths[COL_COUNT] = {8, 4000, 12, 12, 12};
    for (int16_t c = 1; c <= COL_COUNT; ++c) {
      RZ_COLUMN column = {};
      column.number = c;
      column.type = types[c - 1];
      column.length = lengths[c - 1];
      ASSERT_EQ(1, rzRowStoreSetColumn(store, c, &column));
    }
    in_->row_store = store;
    // Loading a null into each column creates row 0.
    for (int16_t c = 1; c <= COL_COUNT; ++c) ASSERT_EQ(1, rzLoadItem(store, pool, nullptr, 0, c, nullptr));
    shdtBuildTime(&date_, 2003, 5, 1, 0, 0, 0, 0);
    // Building the date gives midnight, which is a real time; the marker makes it a date without
    // one.
    date_.hour = SH_NO_TIME;
    shdtBuildTime(&datetime_, 2003, 5, 1, 13, 45, 30, 123000);
    time_ = datetime_;
    time_.year = SH_NO_DATE;
    time_.month = time_.day = 0;
    // Has to come first: it alone adds the missing row 1, while the setters after it write into a
    // row that exists.
    set_number(1, 40);
    set_text(1, "value");
    set_item(1, COL_DATE, &date_);
    set_item(1, COL_DATETIME, &datetime_);
    set_item(1, COL_TIME, &time_);
  }
  void TearDown() override { kvstg_end(in_->pool); }

  // The value's type follows the column: a double, a text or an SH_TIME.
  void set_item(int32_t row, int16_t column, const void* value) {
    ASSERT_EQ(1, rzItemSet(in_->row_store, in_->pool, nullptr, RZ_PRIMARY, row, column, value));
  }
  void set_number(int32_t row, double value) {
    // Only the row just past the end is added, filled with nulls first; a row further on is not
    // created.
    if (row == in_->row_store->primaryCount) {
      for (int16_t c = 1; c <= COL_COUNT; ++c) ASSERT_EQ(1, rzLoadItem(in_->row_store, in_->pool, nullptr, row, c, nullptr));
    }
    set_item(row, COL_NUMBER, &value);
  }
  void set_text(int32_t row, const char* text) { set_item(row, COL_TEXT, text); }

  // A zeroed statement of the kind, with a reference to the column as its
  // tree when column is not 0.
  template <typename T>
  T* statement(uint16_t kind, uint16_t column = 0) {
    T* s = static_cast<T*>(kvstg_alc(in_->pool, sizeof(T), nullptr));
    // The dynamic flag starts at 0 as well, so a test that needs it set does so itself.
    memset(s, 0, sizeof(T));
    s->h.kind = kind;
    if (column) s->h.tree = column_ref(column);
    return s;
  }
  RZ_COLUMN_REF* column_ref(uint16_t column) {
    // Slot 0 is a filler, since column numbers start at 1.
    static const uint16_t opcodes[COL_COUNT + 1] = {0, RZX_COL_NUM, RZX_COL_STR, RZX_COL_DATE, RZX_COL_DATETIME,
                                                    RZX_COL_TIME};
    RZ_COLUMN_REF* ref = static_cast<RZ_COLUMN_REF*>(kvstg_alc(in_->pool, sizeof(RZ_COLUMN_REF), nullptr));
    memset(ref, 0, sizeof *ref);
    ref->opcode = opcodes[column];
    ref->column = column;
    return ref;
  }
  char* dup(const char* text) { return kvstg_strdup(in_->pool, text, nullptr); }

  // Bytes the pool has handed out and not taken back.
  DWORD in_use() {
    KVSTG_STAT stat;
    kvstg_stat(in_->pool, &stat);
    return stat.bytes_in_use;
  }

  RZ_INSTANCE* in_ = nullptr;
  SH_TIME date_ = {};
  SH_TIME datetime_ = {};
  SH_TIME time_ = {};
};

#endif
