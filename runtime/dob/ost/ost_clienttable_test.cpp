// The ORB client's binding table: linked and by-name binding reach the one
// library, a library lacking an entry leaves exactly its slot null, and a
// library that cannot be loaded leaves no table behind.
#include <gtest/gtest.h>

#include "ost_local.h"

namespace {

const std::string kLibocc = std::string(KV_BIN_DIR) + "/libocc.dll";
const std::string kPartial = std::string(KV_OST_TESTLIB_DIR) + "/partialocc.dll";

void* const* slots(const OST_CLIENT_TABLE& t) { return reinterpret_cast<void* const*>(&t); }

TEST(OstClientTable, BothModesBindTheOneLibrary) {
  OST_CLIENT_TABLE linked{};
  linked.mode = OST_BIND_LINKED;
  ASSERT_EQ(ost_bind_client_table_from(&linked, nullptr), 0);
  OST_CLIENT_TABLE named{};
  named.mode = OST_BIND_BY_NAME;
  ASSERT_EQ(ost_bind_client_table_from(&named, kLibocc.c_str()), 0);
  EXPECT_NE(named.library, nullptr);
  // Every slot but mode and handle holds the same address in both modes:
  // the library's entries, null where it exports none, and the runtime's own.
  for (int i = 2; i < OST_CLIENT_TABLE_SLOTS; i++) EXPECT_EQ(slots(linked)[i], slots(named)[i]) << "slot " << i;
  EXPECT_EQ(reinterpret_cast<void*>(linked.new_OstStream), reinterpret_cast<void*>(&new_OstStream));
  EXPECT_EQ(reinterpret_cast<void*>(named.OstMemory__free), reinterpret_cast<void*>(&OstMemory__free));
  EXPECT_EQ(named.OstORB_async, nullptr);
  EXPECT_EQ(named.new_OstStream_with_context, nullptr);
  EXPECT_EQ(named.invoke_pointer, &ost_invoke_pointer);
  EXPECT_EQ(named.read_resultset, &ostcomp_read_resultset);
  EXPECT_EQ(named.write_resultset, &ostcomp_write_resultset);
}

TEST(OstClientTable, AMissingEntryLeavesExactlyItsSlotNull) {
  OST_CLIENT_TABLE t{};
  t.mode = OST_BIND_BY_NAME;
  ASSERT_EQ(ost_bind_client_table_from(&t, kPartial.c_str()), 0);
  // The test library's entries answer their slot numbers.
  const int unbound[] = {2, 22, 32, 35, 36, 37, 38};
  for (int i = 3; i < 40; i++) {
    if (i == 25 || i == 26) continue;
    const bool expect_null = std::find(std::begin(unbound), std::end(unbound), i) != std::end(unbound);
    if (expect_null) {
      EXPECT_EQ(slots(t)[i], nullptr) << "slot " << i;
    } else {
      ASSERT_NE(slots(t)[i], nullptr) << "slot " << i;
      EXPECT_EQ(reinterpret_cast<int (*)()>(slots(t)[i])(), i);
    }
  }
}

// While it lives the process has no table of its own: the one found is
// set aside and given back at the end, and the one made meanwhile goes.
class WithoutProcessTable {
 public:
  WithoutProcessTable() : before_(ost_exchange_client_table(nullptr)) {}
  ~WithoutProcessTable() { ost_free_client_table(ost_exchange_client_table(before_)); }
  WithoutProcessTable(const WithoutProcessTable&) = delete;
  WithoutProcessTable& operator=(const WithoutProcessTable&) = delete;

 private:
  OST_CLIENT_TABLE* before_;
};

TEST(OstClientTable, AFailedLoadKeepsNoTableAndTheFirstModeHolds) {
  const WithoutProcessTable fresh;
  OST_CLIENT_TABLE* table = reinterpret_cast<OST_CLIENT_TABLE*>(1);
  EXPECT_EQ(ost_get_client_table_from(&table, OST_BIND_BY_NAME, "/nonexistent/libocc.dll"),
            static_cast<int32_t>(0x80004005u));
  EXPECT_EQ(table, nullptr);
  // The next call tries again; its mode is the process's from then on.
  ASSERT_EQ(ost_get_client_table(&table, OST_BIND_LINKED), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->mode, OST_BIND_LINKED);
  OST_CLIENT_TABLE* again = nullptr;
  EXPECT_EQ(ost_get_client_table(&again, OST_BIND_BY_NAME), 0);
  EXPECT_EQ(again, table);
  EXPECT_EQ(again->mode, OST_BIND_LINKED);
  EXPECT_EQ(ost_get_client_table(nullptr, 0), static_cast<int32_t>(0x80004005u));
}

TEST(OstClientTable, InvokePointerPassesBothArguments) {
  int a = 5, b = 7;
  EXPECT_EQ(ost_invoke_pointer([](void* x, void* y) { return *static_cast<int*>(x) * 10 + *static_cast<int*>(y); },
                               &a, &b),
            57);
  EXPECT_EQ(ost_invoke_pointer(nullptr, &a, &b), static_cast<int32_t>(0x80004005u));
}

}  // namespace
