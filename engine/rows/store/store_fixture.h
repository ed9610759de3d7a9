// A pool and a row store with one column of every item type, for the tests
// of the row store.
#ifndef RZ_ROWS_STORE_STORE_FIXTURE_H
#define RZ_ROWS_STORE_STORE_FIXTURE_H

#include <gtest/gtest.h>

#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

// The columns of the fixture's table, by number.
enum {
  COL_CHAR = 1,
  COL_NUMBER,
  COL_DATETIME,
  COL_DATE,
  COL_TIME,
  COL_TIMESTAMP,
  COL_BLOB,
  COL_DECIMAL,
  COL_REAL,
  COL_LONG,
  COL_ULONG,
  COL_OLE,
  COL_COUNT = COL_OLE
};

class RowStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    ASSERT_NE(pool_, nullptr);
    store_ = rzRowStoreMake(pool_, nullptr, COL_COUNT);
    ASSERT_NE(store_, nullptr);
    static const struct {
      uint8_t type;
      int32_t length;
      uint8_t precision;
    } kColumns[COL_COUNT] = {{RZ_TYPE_CHAR, 11, 0},  {RZ_TYPE_NUMBER, 8, 0}, {RZ_TYPE_DATETIME, 12, 0},
                             {RZ_TYPE_DATE, 12, 0},  {RZ_TYPE_TIME, 12, 0},  {RZ_TYPE_TIMESTAMP, 0, 0},
                             {RZ_TYPE_BLOB, 0, 0},   {RZ_TYPE_DECIMAL, 16, 2}, {RZ_TYPE_REAL, 4, 0},
                             {RZ_TYPE_LONG, 4, 0},   {RZ_TYPE_ULONG, 4, 0},  {RZ_TYPE_OLE, 0, 0}};
    for (int16_t c = 1; c <= COL_COUNT; ++c) {
      RZ_COLUMN column = {};
      column.number = c;
      column.type = kColumns[c - 1].type;
      column.length = kColumns[c - 1].length;
      column.precision = kColumns[c - 1].precision;
      ASSERT_EQ(rzRowStoreSetColumn(store_, c, &column), 1);
    }
  }
  void TearDown() override { kvstg_end(pool_); }

  // Bytes the pool has handed out and not taken back.
  DWORD inUse() {
    KVSTG_STAT stat;
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }

  KVSTG_POOL* pool_ = nullptr;
  RZ_ROW_STORE* store_ = nullptr;
};

#endif
