// Script values through the ORB client itself: a request written by the
// marshalling travels over IIOP to a server of the same library in this
// process, whose servant reads it by the typed operations (or by the
// marshalling) and answers; script errors and system exceptions come back
// as runtime errors.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>

#include "core/api/obfield.h"
#include "core/api/rterror.h"
#include "ob_session.h"
#include "ost_local.h"
#include "ost_test_server.h"
#include "ost_userexc.h"
#include "shdt.h"

namespace {

template <typename T>
T* ptr(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

struct Served {
  obThis* ctx = nullptr;
  const OST_CLIENT_TABLE* table = nullptr;
  std::string seen;  // what the servant read, as text
};

// The servant: "longs" reads an unbounded array's wire form by hand;
// "echo" reads a string, a date and an unbounded array of longs with the
// marshalling and writes them back; "fail" answers a script error, "down"
// a communication failure.
void serve(void* data, const char* operation, OstStream* s) {
  auto* served = static_cast<Served*>(data);
  const OstStreamOps& o = *s->ops;
  const std::string name = operation;
  if (name == "longs") {
    uint32_t count = 0;
    o.read_ulong(s, &count);
    served->seen = "count " + std::to_string(count);
    for (uint32_t i = 0; i < count && !s->status; i++) {
      int32_t v = 0;
      o.read_long(s, &v);
      served->seen += " " + std::to_string(v);
    }
    const uint8_t done = s->status == 0;
    o.write_boolean(s, &done);
  } else if (name == "echo") {
    OstValueContext m;
    m.stream = s;
    m.ctx = served->ctx;
    m.table = served->table;
    m.server_side = 1;
    OT_DATA_NODE items[] = {{0, 0x0D00, OT_STRING}, {0, 0x0D00, OT_DATE}, {0, 0x3D00, OT_LONG}};
    for (OT_DATA_NODE& item : items) {
      if (ost_read_value(&m, &item, 0, nullptr)) {
        s->status = 18;
        break;
      }
    }
    o.end_request(s);
    if (s->status) return;
    served->seen = ptr<char>(items[0].value);
    for (const OT_DATA_NODE& item : items) ost_write_value(&m, &item, nullptr, 0);
  } else if (name == "fail") {
    char message[] = "割り算エラー", window[] = "w_main", object[] = "cb_ok", event[] = "clicked";
    RT_ERROR_STRUCT record{nullptr, message, 22, 7, window, object, event};
    char* text = ost_user_exception_text(&record);
    const char* id = OST_USER_EXCEPTION_ID;
    const char* member = text;
    o.begin_user_exception(s);
    o.write_string(s, &id, nullptr);
    o.write_string(s, &member, nullptr);
    free(text);
  } else if (name == "down") {
    s->status = 7;
  }
}

class OstThroughLibocc : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.mode = OST_BIND_LINKED;
    ASSERT_EQ(ost_bind_client_table_from(&table_, nullptr), 0);
    served_.ctx = session_.ctx();
    served_.table = &table_;
    server_.start("values", "IDL:KvTest/Values:1.0", serve, &served_);
    ref_ = server_.ref();
    ASSERT_NE(ref_, nullptr);
  }
  OstValueContext client(OstStream* s) {
    OstValueContext m;
    m.stream = s;
    m.ctx = session_.ctx();
    m.table = &table_;
    return m;
  }
  OB_NARRAY* longs(std::initializer_list<int32_t> values) {
    obThis* ctx = session_.ctx();
    OB_NARRAY* a = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, OB_HNDL(OB_NO_GROUP, OT_LONG), 8, 0x1D00, 0,
                                            1, nullptr);
    uint32_t i = 0;
    for (int32_t v : values)
      *static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(a->items), i++, 1)) = {
          static_cast<uint32_t>(v), 0x1D00, OT_LONG};
    return a;
  }

  obtest::Session session_;
  OST_CLIENT_TABLE table_{};
  Served served_;
  OstStatus st_{};
  osttest::Server server_;
  OstObjectRef* ref_ = nullptr;
};

TEST_F(OstThroughLibocc, AnUnboundedArrayIsItsCountAndItsElements) {
  OstStream* s = new_OstStream(&st_, ref_, 0, "longs");
  ASSERT_NE(s, nullptr);
  OstValueContext m = client(s);
  const OT_DATA_NODE item{word(longs({5, -6, 7})), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_write_value(&m, &item, nullptr, 0), 0);
  ASSERT_EQ(s->ops->invoke(s), 0);
  OT_DATA_NODE done{0, 0, OT_BOOLEAN};
  ASSERT_EQ(ost_read_value(&m, &done, 0, nullptr), 0);
  EXPECT_EQ(done.value, 1u);
  EXPECT_EQ(served_.seen, "count 3 5 -6 7");
  s->ops->release(s);
}

TEST_F(OstThroughLibocc, ValuesGoOutAndComeBackWithTheirNullDefaults) {
  OstStream* s = new_OstStream(&st_, ref_, 0, "echo");
  ASSERT_NE(s, nullptr);
  OstValueContext m = client(s);
  // A null string and a null date: " " and 1 January 1900 on the wire.
  const OT_DATA_NODE args[] = {{0, 0x0D01, OT_STRING}, {0, 0x0D01, OT_DATE}, {word(longs({1, 2, 3})), 0x2D00, OT_LONG}};
  for (const OT_DATA_NODE& a : args) ASSERT_EQ(ost_write_value(&m, &a, nullptr, 0), 0);
  ASSERT_EQ(s->ops->invoke(s), 0);
  ASSERT_EQ(s->status, 0);
  OT_DATA_NODE text{0, 0, OT_STRING}, date{0, 0, OT_DATE}, array{0, 0x2D00, OT_LONG};
  ASSERT_EQ(ost_read_value(&m, &text, 0, nullptr), 0);
  ASSERT_EQ(ost_read_value(&m, &date, 0, nullptr), 0);
  ASSERT_EQ(ost_read_value(&m, &array, 0, nullptr), 0);
  EXPECT_EQ(served_.seen, " ");
  EXPECT_STREQ(ptr<char>(text.value), " ");
  double day = 0;
  shdtToMJDDate(ptr<SH_TIME>(date.value), &day);
  EXPECT_EQ(day, 15020.0);
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(array.value)->items);
  ASSERT_EQ(store->usedSize, 3u);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(session_.ctx(), store, 2, 0))->value, 3u);
  s->ops->release(s);
}

TEST_F(OstThroughLibocc, RemoteFailuresBecomeRuntimeErrors) {
  OstStream* s = new_OstStream(&st_, ref_, 0, "fail");
  ASSERT_NE(s, nullptr);
  s->ops->invoke(s);
  ASSERT_EQ(s->status, 1);
  RT_ERROR_STRUCT* r = ost_error_from_reply(session_.ctx(), s, &table_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(int32_t{r->id}, 22);
  EXPECT_EQ(int32_t{r->line}, 7);
  EXPECT_STREQ(r->text, "割り算エラー");
  EXPECT_STREQ(r->routine, "clicked");
  rt_free_error_struct(session_.ctx(), r);
  s->ops->release(s);
  OstStream* t = new_OstStream(&st_, ref_, 0, "down");
  ASSERT_NE(t, nullptr);
  t->ops->invoke(t);
  ASSERT_EQ(t->status, 7);
  r = ost_error_from_reply(session_.ctx(), t, &table_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(int32_t{r->id}, OST_ERROR_SYSTEM_EXCEPTION);
  EXPECT_NE(strstr(r->text, "CORBA_COMM_FAILURE"), nullptr) << r->text;
  rt_free_error_struct(session_.ctx(), r);
  t->ops->release(t);
}

}  // namespace
