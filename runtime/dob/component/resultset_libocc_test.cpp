// Result sets through the ORB client itself: an adapter written on a
// request travels over IIOP to a server of the same library in this
// process, whose servant reads its head by the typed operations, or reads
// it into an adapter and writes it back on the reply.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <thread>

#include "dob/api/ostclient.h"
#include "resultset_local.h"

namespace {

// The component passes result sets as 32-bit handles; this and result_set convert by way of
// uintptr_t, which loses nothing where pointers are 32 bits wide.
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
IResultSet* result_set(uint32_t handle) { return reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle)); }

// "head" reads the row and column counts and the first column's head by
// hand; "echo" reads the result set and writes it back.
void serve(void* data, const char* operation, OstStream* s) {
  auto* seen = static_cast<std::string*>(data);
  const OstStreamOps& o = *s->ops;
  if (strcmp(operation, "head") == 0) {
    uint32_t rows = 0, columns = 0, flags = 0, size = 0, scale = 0, length = 0;
    char* name = nullptr;
    int32_t type = 0;
    o.read_ulong(s, &rows);
    o.read_ulong(s, &columns);
    o.read_ulong(s, &flags);
    o.read_ulong(s, &size);
    o.read_ulong(s, &scale);
    o.read_string(s, &name, &length);
    *seen = std::to_string(rows) + " " + std::to_string(columns) + " " + std::to_string(flags) + " " +
            std::to_string(size) + " " + std::to_string(scale) + " " + (name ? name : "?");
    OstMemory__free(name, 1);
    char* label = nullptr;
    o.read_string(s, &label, &length);
    OstMemory__free(label, 1);
    o.read_long(s, &type);
    *seen += " " + std::to_string(type);
    // The reply is 1 when none of the reads before it set the stream's status.
    const uint8_t done = s->status == 0;
    o.write_boolean(s, &done);
  } else if (strcmp(operation, "echo") == 0) {
    uint32_t handle = 0;
    ostcomp_read_resultset(&handle, s);
    // The request must be read to its end before the result set is written, because the same
    // stream then carries the reply.
    o.end_request(s);
    if (s->status || !handle) return;
    ostcomp_write_resultset(handle, s, nullptr);
    // Reading gave the servant a reference of its own, which it drops once the reply is written.
    result_set(handle)->lpVtbl->Release(result_set(handle));
  }
}

class ResultSetsThroughLibocc : public ::testing::Test {
 protected:
  void SetUp() override {
    orb_ = new_OstORB(&st_, nullptr, nullptr);
    server_ = new_OstServer(&st_, orb_, nullptr, 0);
    ASSERT_NE(server_, nullptr);
    ref_ = OstServer_activate(&st_, server_, "results", "IDL:KvTest/Results:1.0", serve, &seen_);
    ASSERT_NE(ref_, nullptr);
    serving_ = std::thread([this] {
      // The thread has its own status record, since the test thread uses st_ at the same time.
      OstStatus st{};
      OstServer_serve(&st, server_, 0);
    });
    // Two columns: unsigned longs with a null, and texts.
    RsResultSet* rs = rs_new();
    rs->rows = 2;
    rs_set_columns(rs, 2);
    RsColumn& n = rs->columns.buffer[0];
    n.flags = RS_FLAG_UNSIGNED;
    n.size = 4;
    n.name = rs_strdup("count");
    n.label = rs_strdup("");
    // The SQL type has to be set before rs_size_column, which picks the sequence to size by it.
    n.sql_type = RS_SQL_INTEGER;
    rs_size_column(&n, 2);
    // The value does not fit a signed long and is stored as -294967296; the unsigned flag lets the
    // getter return 4000000000.
    n.longs.buffer[0] = static_cast<int32_t>(4000000000u);
    n.nulls.buffer[1] = 1;
    RsColumn& t = rs->columns.buffer[1];
    t.size = 20;
    t.name = rs_strdup("name");
    t.label = rs_strdup("Name");
    t.sql_type = RS_SQL_VARCHAR;
    rs_size_column(&t, 2);
    t.strings.buffer[0] = rs_strdup("東京");
    t.strings.buffer[1] = rs_strdup("");
    // The adapter takes the structure over, so TearDown frees it by releasing the adapter.
    adapter_ = rs_adapter_new(rs);
  }
  void TearDown() override {
    if (adapter_) adapter_->lpVtbl->Release(adapter_);
    // The server is stopped and its thread joined before the server is deleted, since the thread
    // works inside it until then. The checks cover a SetUp that ended early at an assertion.
    if (server_) OstServer_stop(server_);
    if (serving_.joinable()) serving_.join();
    delete_OstObjectRef(&st_, ref_);
    delete_OstServer(server_);
  }

  std::string seen_;
  OstStatus st_{};
  OstORB* orb_ = nullptr;
  OstServer* server_ = nullptr;
  OstObjectRef* ref_ = nullptr;
  std::thread serving_;
  IResultSet* adapter_ = nullptr;
};

TEST_F(ResultSetsThroughLibocc, TheHeadIsInTheInterfacesFieldOrder) {
  OstStream* s = new_OstStream(&st_, ref_, 0, "head");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(ostcomp_write_resultset(word(adapter_), s, nullptr), 0);
  ASSERT_EQ(s->ops->invoke(s), 0);
  uint8_t done = 0;
  s->ops->read_boolean(s, &done);
  EXPECT_EQ(done, 1);
  // In wire order: 2 rows, 2 columns, flags 0x80 (128), size 4, scale 0, the name, then SQL type 4
  // for INTEGER. The label between name and type is read but not recorded.
  EXPECT_EQ(seen_, "2 2 128 4 0 count 4");
  s->ops->release(s);
}

TEST_F(ResultSetsThroughLibocc, AResultSetComesBackWhole) {
  OstStream* s = new_OstStream(&st_, ref_, 0, "echo");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(ostcomp_write_resultset(word(adapter_), s, nullptr), 0);
  ASSERT_EQ(s->ops->invoke(s), 0);
  ASSERT_EQ(s->status, 0);
  uint32_t handle = 0;
  ASSERT_EQ(ostcomp_read_resultset(&handle, s), 0);
  ASSERT_EQ(s->status, 0);
  IResultSet* back = result_set(handle);
  ULONG rows = 0, columns = 0;
  back->lpVtbl->RowCount(back, &rows);
  back->lpVtbl->ColumnCount(back, &columns);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(columns, 2u);
  WORD type = 0;
  ASSERT_EQ(back->lpVtbl->DescribeColumn(back, 1, nullptr, nullptr, &type, nullptr, nullptr), S_OK);
  // The unsigned type can be described only if the column's flag made the trip along with its SQL
  // type.
  EXPECT_EQ(type, KV_RS_TYPE_ULONG);
  double v = 0;
  // Starts at a value the getter does not produce, so a flag left unwritten would fail the check.
  ULONG is_null = 9;
  ASSERT_EQ(back->lpVtbl->ItemNumber(back, 1, 1, &v, &is_null), S_OK);
  EXPECT_EQ(v, 4000000000.0);
  EXPECT_EQ(is_null, 0u);
  ASSERT_EQ(back->lpVtbl->ItemNumber(back, 2, 1, &v, &is_null), S_OK);
  EXPECT_EQ(is_null, 1u);
  IValueString* text = nullptr;
  ASSERT_EQ(back->lpVtbl->ItemString(back, 1, 2, &text), S_OK);
  LPCSTR got = nullptr;
  text->lpVtbl->GetText(text, &got);
  // The text belongs to the string object, so it is compared before the release.
  EXPECT_STREQ(got, "東京");
  text->lpVtbl->Release(text);
  IValueString* label = nullptr;
  ASSERT_EQ(back->lpVtbl->DescribeColumn(back, 2, nullptr, &label, nullptr, nullptr, nullptr), S_OK);
  label->lpVtbl->GetText(label, &got);
  EXPECT_STREQ(got, "Name");
  label->lpVtbl->Release(label);
  back->lpVtbl->Release(back);
  s->ops->release(s);
}

}  // namespace
