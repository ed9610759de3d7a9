// The rows of nested-report children in a report file: each parent row's
// child rows in their own stream of "neststg", as SQLite holds them, and
// back in the children of a control that loads the file without a
// database to retrieve from.
#include <string>

#include "nested_fixture.h"
#include "persist/api/rzdatastream.h"

namespace {

using namespace nestedtest;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The child rows of the report in a parent row of the control: each
// row's items joined by "|".
std::string child_rows(RZ_INSTANCE* in, int32_t row) {
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  if (!rzRowBandSlotGet(in, in->detail_band, row, &slot, 0) || !slot || slot->count < 1 || !slot->records[0])
    return "no record";
  const RZ_NESTED_CHILD_RECORD* rec = slot->records[0];
  RZ_INSTANCE* child = rec->head.child;
  if (!child) return "no child";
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

using NestedData = NestedTest;

TEST_F(NestedData, ChildRowsTravelInTheirOwnStreams) {
  open(orders_source());
  ASSERT_EQ(retrieved_, kOrders);
  const std::string file = db_.dir() + "/orders.txr";
  const std::u16string name = wide(file);
  IStorage* made = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(reinterpret_cast<const OLECHAR*>(name.c_str()), 0x1012, 0, &made));
  made->lpVtbl->Release(made);
  for (int32_t r = 0; r < kOrders; ++r) ASSERT_NE(child_rows(in_, r), "no record") << r;
  ASSERT_EQ(rzSaveData(reinterpret_cast<const WCHAR*>(name.c_str()), control_), 0);

  for (int32_t r : {0, 1, 6, kOrders - 1}) {
    const std::string sqlite =
        db_.rows("SELECT line_no, item, qty FROM lines WHERE order_id = " + std::to_string(r + 1) + " ORDER BY line_no");
    const std::string stream = "neststg/datanest_" + std::to_string(r + 1) + "_1_1";
    EXPECT_EQ(run("/usr/bin/python3 " KV_TOOLS_DIR "/datcheck/datcheck.py rows " + file + " " + stream + " 2>&1"),
              sqlite)
        << stream;
    EXPECT_EQ(child_rows(in_, r), sqlite) << r;
  }

  // A control of the orders without a transaction: the file's rows, and
  // its children's rows from their streams.
  in_ = static_cast<RZ_INSTANCE*>(rzCompile(orders_source().c_str(), nullptr, nullptr, 0));
  ASSERT_NE(in_, nullptr);
  const char* list[] = {library_.c_str()};
  ASSERT_EQ(rzSetLibrary(in_, list, 1), 0);
  HWND second = rzCreateWindow(nullptr, "orders", WS_CHILD | WS_VISIBLE, 0, 0, 320, 1300, parent_,
                               reinterpret_cast<HMENU>(8), nullptr, in_);
  ASSERT_TRUE(second);
  RZ_INSTANCE* loaded = in_;
  host_.instance = loaded;
  host_.control = second;
  rzSetExtent(loaded, 320, 1300);
  ASSERT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(name.c_str()), second), 0);
  ASSERT_EQ(loaded->row_store->primaryCount, kOrders);
  for (int32_t r = 0; r < kOrders; ++r) {
    const std::string sqlite =
        db_.rows("SELECT line_no, item, qty FROM lines WHERE order_id = " + std::to_string(r + 1) + " ORDER BY line_no");
    EXPECT_EQ(child_rows(loaded, r), sqlite) << r;
  }
  DestroyWindow(second);
}

}  // namespace
