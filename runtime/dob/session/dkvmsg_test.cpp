// The session protocol: the header and the session bodies byte for byte,
// script values written and read, both ways with the independent peer in
// tools/dobpeer, and the hostile bodies a reader refuses.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "core/api/oblocalsession.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvmsg.h"
#include "dob/api/dkvqueued.h"
#include "ob_session.h"
#include "shdec.h"
#include "dkvmsg_test_local.h"
#include "dob/smi/smi_test_support.h"

namespace {

constexpr uint32_t kBody = 10 + 18;  // the buffer's and the routing header
using dkvtest::Hex;
using dkvtest::Unhex;



std::string Image(SMIMSG* m) { return smitest::MessageImage(m); }
using smitest::Received;

// What the peer tool prints for a python expression.
std::string Peer(const std::string& expression) {
  return kvtest::CommandOutput("python3 -c 'import sys; sys.path.insert(0, \"" KV_TOOLS_DIR
                               "/dobpeer\"); import session as s; " +
                               expression + "'");
}

// A reader over a body (the bytes after the session header).
struct Body {
  SMIMSG* message = nullptr;
  DataIter* reader = nullptr;
  explicit Body(const std::string& body) {
    SMIMSG* m = smi_new_message(0);
    dkvsess_write_request_header(m, DKV_REQ_INVOKE, 1);
    const std::string image = Image(m) + body;
    m->Release();
    message = Received(image);
    uint8_t code = 0, version = 0;
    EXPECT_EQ(dkvsess_read_header(message, &code, &version, &reader), 0);
  }
  ~Body() {
    if (reader) shmi_DataIter_Release(reader);
    message->Release();
  }
  uint32_t left() const { return dkvsess_bytes_left(reader); }
};

TEST(SessionHeader, RequestAndReplyHeadersAreTheTwelveBytes) {
  SMIMSG* m = smi_new_message(0);
  ASSERT_GE(dkvsess_write_request_header(m, DKV_REQ_CREATE_SESSION, 0), 0);
  EXPECT_EQ(Hex(Image(m).substr(kBody)), "000c5345534e53525643" "0001");
  uint32_t sequence = 0;
  m->GetSequenceNumber(&sequence);
  EXPECT_NE(sequence, 0u);  // a fresh number
  ASSERT_GE(dkvsess_write_reply_header(m, DKV_REPLY_SESSION, 1, 77), 0);
  EXPECT_EQ(Hex(Image(m).substr(kBody)), "000c5345534e53525643" "0082");
  int32_t reply = 0, flag = 0, more = 1;
  m->GetFlags(&reply, &flag, &more);
  EXPECT_EQ(reply, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(more, 0);
  m->GetSequenceNumber(&sequence);
  EXPECT_EQ(sequence, 77u);
  // The peer's writer makes the same bytes.
  EXPECT_EQ(Peer("sys.stdout.write(s.header(1).hex())"), "000c5345534e535256430001");
  m->Release();
}

TEST(SessionHeader, ADamagedHeaderLeavesCodeAndVersionUnknown) {
  struct Case {
    const char* body;
    int32_t result;
  } cases[] = {
      {"000c5345534e535256430106", 0},
      {"000d5345534e535256430001", DKV_E_HEADER_LENGTH},
      {"000c5345534e535256580001", DKV_E_HEADER_TAG},
      {"000c5345534e53", SHMI_E_UNDERRUN},
  };
  for (const Case& c : cases) {
    SMIMSG* m = smi_new_message(0);
    m->InitRequest(0, 5);
    const std::string image = Image(m) + Unhex(c.body);
    m->Release();
    SMIMSG* r = Received(image);
    uint8_t code = 0, version = 0;
    DataIter* reader = nullptr;
    EXPECT_EQ(dkvsess_read_header(r, &code, &version, &reader), c.result) << c.body;
    if (c.result == 0) {
      EXPECT_EQ(code, 6);
      EXPECT_EQ(version, 1);  // the handlers refuse it, not the header
      ASSERT_NE(reader, nullptr);
      EXPECT_EQ(dkvsess_bytes_left(reader), 0u);
      shmi_DataIter_Release(reader);
    } else {
      EXPECT_EQ(code, 0xFF);
      EXPECT_EQ(version, 0xFF);
      EXPECT_EQ(reader, nullptr);
    }
    r->Release();
  }
}

TEST(SessionHeader, RequestNamesComeFromTheCodeTable) {
  const std::pair<uint8_t, const char*> names[] = {
      {0, "CONNECT_SESSION"}, {10, "LOOKUP_FUNCTION"}, {11, "CHECK_DOWNCAST"}, {16, "WAS_FORCED_DISCONNECT"},
      {127, "EXEC_WEB_KV"},   {17, DKV_UNKNOWN_NAME},  {126, DKV_UNKNOWN_NAME},   {0x80, DKV_UNKNOWN_NAME},
      {255, DKV_UNKNOWN_NAME}};
  for (const auto& [code, name] : names) EXPECT_STREQ(dkvsess_request_name(code), name) << int(code);
  EXPECT_EQ(dkvsess_body_failure(SHMI_E_UNDERRUN), DKV_E_INCOMPLETE);
  EXPECT_EQ(dkvsess_body_failure(SHMI_E_TEXTREAD), DKV_E_FORMAT);
}

TEST(SessionTexts, NullEmptyAndTextReadBackAndBrokenOnesAreRefused) {
  struct Case {
    const char* bytes;
    int32_t result;
    const char* text;  // null: a null text
  } cases[] = {
      {"ffffffff", 0, nullptr},
      {"0000000100", 0, ""},
      {"0000000461626300", 0, "abc"},
      {"00000000", DKV_E_FORMAT, nullptr},          // no room even for the zero byte
      {"000000026162", DKV_E_FORMAT, nullptr},      // unterminated
      {"0000000461006300", DKV_E_FORMAT, nullptr},  // a zero byte inside
      {"0000000561626300", SHMI_E_UNDERRUN, nullptr},
      {"000000", SHMI_E_UNDERRUN, nullptr},
  };
  for (const Case& c : cases) {
    Body b(Unhex(c.bytes));
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(dkvsess_read_text(b.reader, &text), c.result) << c.bytes;
    if (c.text) {
      EXPECT_STREQ(text, c.text);
    } else {
      EXPECT_EQ(text, nullptr) << c.bytes;
    }
    free(text);
  }
  SMIMSG* m = smi_new_message(0);
  dkvsess_write_request_header(m, 2, 1);
  shmi_DataBlob_addString(m->Blob(), nullptr);
  shmi_DataBlob_addString(m->Blob(), "");
  EXPECT_EQ(Hex(Image(m).substr(kBody + 12)), "ffffffff0000000100");
  m->Release();
}

TEST(SessionBodies, TheConnectBodyTravelsAndItsPasswordIsWiped) {
  const std::string body = Unhex(Peer("sys.stdout.write(s.connect_body(\"{0}\", \"pc\", None, \"uid\", \"pw\", \"\", 7).hex())"));
  Body b(body);
  DKV_CONNECT_BODY c{};
  ASSERT_EQ(dkvsess_read_connect_body(b.reader, &c), 0);
  EXPECT_STREQ(c.session, "{0}");
  EXPECT_STREQ(c.computer, "pc");
  EXPECT_EQ(c.user, nullptr);
  EXPECT_STREQ(c.userId, "uid");
  EXPECT_STREQ(c.password, "pw");
  EXPECT_STREQ(c.connectString, "");
  EXPECT_EQ(c.sessionId, 7u);
  SMIMSG* m = smi_new_message(0);
  dkvsess_write_request_header(m, DKV_REQ_CREATE_SESSION, 1);
  dkvsess_write_connect_body(m->Blob(), &c);
  EXPECT_EQ(Image(m).substr(kBody + 12), body);
  m->Release();
  dkvsess_free_connect_body(&c);
  EXPECT_EQ(c.password, nullptr);
  // Cut short: nothing is left to free.
  Body cut(body.substr(0, body.size() - 2));
  EXPECT_EQ(dkvsess_read_connect_body(cut.reader, &c), SHMI_E_UNDERRUN);
  EXPECT_EQ(c.session, nullptr);
}

TEST(SessionBodies, TheErrorRecordTravelsBothWays) {
  RT_ERROR_STRUCT e{};
  char text[] = "bad", window[] = "w", object[] = "o", event[] = "clicked";
  e.text = text;
  e.id = 20550;
  e.line = 13;
  e.group = window;
  e.class_name = object;
  e.routine = event;
  SMIMSG* m = smi_new_message(0);
  dkvsess_write_reply_header(m, DKV_REPLY_ERROR, 0, 3);
  dkvsess_write_error_body(m->Blob(), &e);
  const std::string body = Image(m).substr(kBody + 12);
  m->Release();
  const std::string read = Peer("r = s.Reader(bytes.fromhex(\"" + Hex(body) + "\")); print(s.read_error_body(r))");
  EXPECT_EQ(read, "('bad', 20550, 13, 'w', 'o', 'clicked')\n");
  Body b(body);
  RT_ERROR_STRUCT back{};
  ASSERT_EQ(dkvsess_read_error_body(b.reader, &back), 0);
  EXPECT_STREQ(back.text, "bad");
  EXPECT_EQ(back.id, 20550);
  EXPECT_EQ(back.line, 13);
  EXPECT_STREQ(back.routine, "clicked");
  dkvsess_free_error_body(&back);
}

TEST(SessionBodies, ConnectionInformationOfEachVersion) {
  const char* record = "(\"Connection:7\", \"pc\", \"user\", True, 3, (0, 127, 0, 1, 2, 3, 4), (9, 127, 11, 31, 23, 59, 59), \"uid\", \"cs\")";
  for (int version : {0, 1}) {
    Body b(Unhex(Peer(std::string("sys.stdout.write(s.connection_info_body([") + record + ", " + record +
                      "], version=" + std::to_string(version) + ").hex())")));
    DKV_CONNECTION_INFO* list = nullptr;
    uint32_t count = 0;
    uint8_t v = 0xFF;
    ASSERT_EQ(dkvsess_read_connection_info(b.reader, &list, &count, &v), 0) << version;
    EXPECT_EQ(v, version);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(list[1].clientId, "Connection:7");
    EXPECT_EQ(list[1].busy, 1);
    EXPECT_EQ(list[1].callCount, 3);
    EXPECT_EQ(list[1].lastCallTime.microsecond, 9);
    EXPECT_EQ(list[1].lastCallTime.day, 31);
    EXPECT_STREQ(list[1].connectUserId, version ? "uid" : "");
    EXPECT_STREQ(list[1].connectString, version ? "cs" : "");
    if (version == 1) {
      SMIMSG* m = smi_new_message(0);
      dkvsess_write_reply_header(m, DKV_REPLY_CONNECTION_INFO, 1, 3);
      dkvsess_write_connection_info(m->Blob(), list, count);
      EXPECT_EQ(Hex(Image(m).substr(kBody + 12)),
                Peer(std::string("sys.stdout.write(s.connection_info_body([") + record + ", " + record + "]).hex())"));
      m->Release();
    }
    dkvsess_free_connection_info(list, count);
  }
  struct Case {
    const char* bytes;
    int32_t result;
  } refused[] = {
      {"02" "00000001", DKV_E_VERSION},  // no record is read
      {"01" "ffffffff", DKV_E_FORMAT},   // more records than bytes
      {"00" "00000001" "ffffffff" "ffffffff" "ffffffff" "01" "00000000" "00000000007f0c0100000000" "0000000000000000000000",
       DKV_E_FORMAT},  // month 12
  };
  for (const Case& c : refused) {
    Body b(Unhex(c.bytes));
    DKV_CONNECTION_INFO* list = nullptr;
    uint32_t count = 9;
    uint8_t v = 0;
    EXPECT_EQ(dkvsess_read_connection_info(b.reader, &list, &count, &v), c.result) << c.bytes;
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);
  }
}

// Values through a marshaller of a session of its own, on a "Local"
// connection that records the failures.
class SessionValues : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    SMI_SERVICE_MANAGER* manager = nullptr;
    smi_get_service_manager(&manager);
    ASSERT_EQ(manager->CreateLocalConnection(&connection_), 0);
    local_ = ob_get_local_session(ctx());
    m_ = new DKV_MARSHALING(nullptr, local_, connection_);
    m_->AddRef();
    Start();
  }
  void TearDown() override {
    m_->Release();
    connection_->Release();
  }
  obThis* ctx() { return session_.ctx(); }
  // A new current message to write values into.
  void Start() {
    if (m_->currentMessage) m_->currentMessage->Release();
    m_->currentMessage = smi_new_message(0);
    dkvsess_write_request_header(m_->currentMessage, DKV_REQ_INVOKE, 1);
  }
  std::string Written() { return Image(m_->currentMessage).substr(kBody + 12); }
  std::string Write(const OT_DATA_NODE& item) {
    Start();
    EXPECT_EQ(m_->WriteValue(&item, nullptr), 0);
    return Hex(Written());
  }
  // Reads one value from the bytes: the result, the item, the bytes left.
  int32_t Read(const std::string& bytes, OT_DATA_NODE* item, uint32_t* left = nullptr, int32_t reference = 0) {
    Body b(bytes);
    uint16_t group = 0;
    *item = OT_DATA_NODE{0, 0, 0};
    const int32_t r = m_->ReadValue(b.reader, item, 1, &group, reference);
    if (left) *left = b.left();
    return r;
  }
  OT_DATA_NODE Str(const char* text) { return {dkv_word(text ? ob_dup_string(ctx(), text) : nullptr), 0x0D00, OT_STRING}; }
  static uint32_t dkv_word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  template <typename T>
  static T* ptr(uint32_t word) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
  }
  OT_DATA_NODE Array(std::vector<OB_ARRAY_DIM> dims, uint16_t type, int bounded) {
    uint32_t count = 1;
    for (auto& d : dims) count *= static_cast<uint32_t>(d.upper - d.lower + 1);
    OB_NARRAY* a = bounded ? ob_narray_create_static(ctx(), ctx()->lvalue_subpool, count, OB_HNDL(OB_NO_GROUP, type), 8,
                                                     static_cast<uint16_t>(dims.size()), dims.data(), 0x0500, 0, 1, nullptr)
                           : ob_narray_create_dynamic(ctx(), ctx()->lvalue_subpool, OB_HNDL(OB_NO_GROUP, type), 8, 0x0500, 0, 1,
                                                      ob_array_item_init_callback);
    return {dkv_word(a), 0x2D00, type};
  }

  obtest::Session session_;
  SMI_CONNECTION* connection_ = nullptr;
  OB_LOCAL_SESSION* local_ = nullptr;
  DKV_MARSHALING* m_ = nullptr;
};

TEST_F(SessionValues, SimpleValuesAreTheirTagAndPayload) {
  auto* dec = static_cast<SH_DEC*>(ob_alloc_dec(ctx()));
  ConvAsciiToDecimal(dec, "-12.5");
  auto* t = static_cast<SH_TIME*>(ob_alloc_time(ctx()));
  *t = SH_TIME{5, SH_NO_DATE, 0, 0, 13, 14, 15, 0};
  double* d = ob_alloc_double(ctx());
  *d = 1.5;
  auto* blob = static_cast<uint8_t*>(ob_alloc_blob(ctx(), 2));
  blob[4] = 0xAB;
  blob[5] = 0xCD;
  float f = 2.0f;
  uint32_t fw = 0;
  memcpy(&fw, &f, 4);
  struct Case {
    OT_DATA_NODE item;
    const char* bytes;
  } cases[] = {
      {Str("x"), "06000000027800"},
      {{0, 0x0D01, OT_STRING}, "86"},
      {{0, 0x0D00, OT_STRING}, "06ffffffff"},
      {Str(""), "060000000100"},
      {{5, 0x0500, OT_BOOLEAN}, "0701"},
      {{0xFFFE, 0x0500, OT_INTEGER}, "01fffe"},
      {{0x10000, 0x0500, OT_UINT}, "090000"},
      {{0xFFFFFFFF, 0x1D00, OT_LONG}, "02ffffffff"},
      {{9, 0x1D00, OT_OBJHANDLE}, "1300000009"},
      {{'A', 0x0500, OT_CHARACTER}, "1241"},
      {{fw, 0x0900, OT_REAL}, "0340000000"},
      {{dkv_word(d), 0x0D00, OT_DOUBLE}, "043ff8000000000000"},
      {{dkv_word(dec), 0x0D00, OT_DECIMAL}, "05" "0001" "0001" "007d000000000000" "0000"},
      {{dkv_word(blob), 0x0D00, OT_BLOB}, "0b00000002abcd"},
      {{dkv_word(t), 0x0D00, OT_TIME}, "0d00000005" "8001" "00000d0e0f"},
      {{0, 0, OT_ANY}, "08"},
      {{0, 0x0500, OT_VOID}, "00"},
      {{0, 0x0501, OT_LONG}, "82"},
      {{0, 0x0D00, KV_SYSCLASS_KORVOBJECT}, "7d"},
      {{0, 0x0D01, KV_SYSCLASS_KORVOBJECT}, "fd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.item), c.bytes) << c.bytes;
  OT_DATA_NODE cursor{0, 0x0500, OT_CURSOR};
  Start();
  EXPECT_EQ(m_->WriteValue(&cursor, nullptr), DKV_E_INTERNAL);
  EXPECT_EQ(connection_->GetErrorCode(), DKV_E_INTERNAL);
}

TEST_F(SessionValues, WhatThePeerWritesReadsBackAsItems) {
  const std::string values =
      "[s.Simple(s.BOOLEAN, 5), s.Simple(s.STRING, \"abc\"), s.Simple(s.STRING, None, True), s.Simple(s.STRING, None),"
      " s.Simple(s.OBJHANDLE, 7), s.Simple(s.DATE, (0, 100, 11, 31, 255, 0, 0)), s.Simple(s.DECIMAL, (True, 2, 1250)),"
      " s.Simple(s.BLOB, b\"\\x01\\x02\"), s.Simple(s.DOUBLE, -0.25), s.Simple(s.CHARACTER, 0x82), s.NoObject(False),"
      " s.NoObject(True), s.Simple(s.ANY), s.Simple(s.INTEGER, -3, True)]";
  const std::string bytes = Unhex(Peer("sys.stdout.write(b\"\".join(s.encode_value(v) for v in " + values + ").hex())"));
  Body b(bytes);
  struct Expect {
    uint16_t flags, type;
  } expected[] = {{0x0500, OT_BOOLEAN}, {0x0D00, OT_STRING},  {0x0D01, OT_STRING}, {0x0D00, OT_STRING},
                  {0x1D00, OT_ULONG},   {0x0D00, OT_DATE},    {0x0D00, OT_DECIMAL}, {0x0D00, OT_BLOB},
                  {0x0D00, OT_DOUBLE},  {0x0500, OT_CHARACTER}, {0x0D00, KV_SYSCLASS_KORVOBJECT},
                  {0x0D01, KV_SYSCLASS_KORVOBJECT}, {0, OT_ANY}, {0x0501, OT_INTEGER}};
  std::vector<OT_DATA_NODE> items;
  for (const Expect& e : expected) {
    OT_DATA_NODE item{};
    uint16_t group = 0;
    ASSERT_EQ(m_->ReadValue(b.reader, &item, 0, &group, 0), 0) << items.size();
    EXPECT_EQ(item.flags, e.flags) << items.size();
    EXPECT_EQ(item.type, e.type) << items.size();
    items.push_back(item);
  }
  EXPECT_EQ(b.left(), 0u);
  EXPECT_EQ(items[0].value, 1u);
  EXPECT_STREQ(ptr<char>(items[1].value), "abc");
  EXPECT_EQ(items[3].value, 0u);
  EXPECT_EQ(items[4].value, 7u);
  EXPECT_EQ(ptr<SH_TIME>(items[5].value)->hour, SH_NO_TIME);
  EXPECT_EQ(ptr<SH_DEC>(items[6].value)->scale, 2);
  EXPECT_EQ(ptr<SH_DEC>(items[6].value)->flags, 1);
  EXPECT_EQ(ptr<SH_DEC>(items[6].value)->mag[0], 1250);
  EXPECT_EQ(memcmp(ptr<uint8_t>(items[7].value), "\x02\x00\x00\x00\x01\x02", 6), 0);
  EXPECT_EQ(*ptr<double>(items[8].value), -0.25);
  EXPECT_EQ(items[9].value, 0x82u);
  // And the system's writing of the same items is what the peer wrote,
  // but for the objhandle, which came back an unsignedlong.
  Start();
  for (const OT_DATA_NODE& item : items) ASSERT_EQ(m_->WriteValue(&item, nullptr), 0);
  std::string expectedBytes = Hex(bytes);
  expectedBytes.replace(expectedBytes.find("1300000007"), 2, "0a");
  EXPECT_EQ(Hex(Written()), expectedBytes);
  for (OT_DATA_NODE& item : items) ot_free_out_node(ctx(), &item);
}

TEST_F(SessionValues, ArraysKeepTheirShapeBothWays) {
  OT_DATA_NODE a = Array({{1, 2}, {1, 3}}, OT_INTEGER, 1);
  auto* array = ptr<OB_NARRAY>(a.value);
  for (uint32_t i = 0; i < 6; i++) static_cast<OT_DATA_NODE*>(array->items)[i] = {i + 1, 0x0500, OT_INTEGER};
  const std::string bytes = Write(a);
  EXPECT_EQ(bytes.substr(0, 52), "79" "81" "0500" "0002" "00000001" "00000002" "00000001" "00000003" "00000006");
  EXPECT_EQ(bytes.substr(52), "010001" "010002" "010003" "010004" "010005" "010006");
  EXPECT_EQ(Peer("print(s.describe(s.decode_value(s.Reader(bytes.fromhex(\"" + bytes + "\")))))"),
            "array:1[1..2,1..3]flags=1280(1:1,1:2,1:3,1:4,1:5,1:6)\n");
  OT_DATA_NODE back{};
  ASSERT_EQ(Read(Unhex(bytes), &back), 0);
  EXPECT_EQ(back.flags, 0x2D00);
  EXPECT_EQ(back.type, OT_INTEGER);
  auto* got = ptr<OB_NARRAY>(back.value);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->kind, OB_NARRAY_BOUNDED);
  EXPECT_EQ(got->dim_count, 2);
  EXPECT_EQ(OB_NARRAY_DIMS(got)[1].upper, 3);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(got->items)[5].value, 6u);
  ot_free_out_node(ctx(), &back);
  ot_free_out_node(ctx(), &a);
  // An empty unbounded array.
  OT_DATA_NODE empty = Array({}, OT_INTEGER, 0);
  EXPECT_EQ(Write(empty), "79" "01" "0500" "00000000");
  ASSERT_EQ(Read(Unhex("79010500" "00000000"), &back), 0);
  EXPECT_EQ(ptr<OB_NARRAY>(back.value)->kind, OB_NARRAY_UNBOUNDED);
  ot_free_out_node(ctx(), &back);
  ot_free_out_node(ctx(), &empty);
  // The peer's unbounded long array of two, one element NULL.
  ASSERT_EQ(Read(Unhex(Peer("sys.stdout.write(s.encode_value(s.Array(s.LONG, [s.Simple(s.LONG, 4), "
                            "s.Simple(s.LONG, 0, True)], flags=0x1d00)).hex())")),
                 &back),
            0);
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(back.value)->items);
  ASSERT_EQ(store->usedSize, 2u);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, 0, 0))->value, 4u);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, 1, 0))->flags, 0x1D01);
  ot_free_out_node(ctx(), &back);
}

// What a hostile peer sends is refused with the format error (or the
// reader's own code), recorded on the connection; the reader stays usable.
TEST_F(SessionValues, HostileValuesAreRefused) {
  std::string deep;
  for (int i = 0; i < 100000; i++) deep += Unhex("7901" "0000" "00000001");
  struct Case {
    std::string bytes;
    int32_t result;
    const char* what;
  } cases[] = {
      {deep + Unhex("0800"), DKV_E_FORMAT, "nesting 10^5"},
      {Unhex("7901" "0000" "ffffffff"), DKV_E_FORMAT, "count 2^32-1"},
      {Unhex("7981" "0000" "0001" "00000000" "00010000" "00000001" "0100"), DKV_E_FORMAT, "extent differs"},
      {Unhex("7981" "0000" "0001" "00000002" "00000001" "00000000"), DKV_E_FORMAT, "lower above upper"},
      {Unhex("7981" "0000" "7fff" "00000001"), DKV_E_FORMAT, "dimensions beyond the bytes"},
      {Unhex("7902" "0000" "00000001" "06" "00000002" "6100"), DKV_E_FORMAT, "a string in a long array"},
      {Unhex("7902" "0000" "00000001" "79" "02" "0000" "00000000"), DKV_E_FORMAT, "an array in a long array"},
      {Unhex("790f" "0000" "00000000"), DKV_E_FORMAT, "cursor elements"},
      {Unhex("06" "00000002" "6162"), DKV_E_FORMAT, "unterminated string"},
      {Unhex("06" "00000003" "610062"), DKV_E_FORMAT, "a zero byte inside"},
      {Unhex("06" "00000000"), DKV_E_FORMAT, "string length 0"},
      {Unhex("06" "7fffffff" "00"), SHMI_E_UNDERRUN, "string longer than the body"},
      {Unhex("0b" "ffffffff"), SHMI_E_UNDERRUN, "blob longer than the body"},
      {Unhex("05" "0000" "001d" "00000000000000000000"), DKV_E_FORMAT, "decimal scale 29"},
      {Unhex("05" "0002" "0001" "00000000000000000000"), DKV_E_FORMAT, "decimal flag bit 1"},
      {Unhex("0e" "00000000" "007f" "0c" "01" "00" "00" "00"), DKV_E_FORMAT, "month 12"},
      {Unhex("0e" "000f4240" "007f" "00" "01" "00" "00" "00"), DKV_E_FORMAT, "microseconds 10^6"},
      {Unhex("0e" "00000000" "007f" "00" "01" "18" "00" "00"), DKV_E_FORMAT, "hour 24"},
      {Unhex("78" "00000001" "00" "0080" "0200000001"), DKV_E_FORMAT, "reference inside a value"},
      {Unhex("7b"), DKV_E_INTERNAL, "reserved tag"},
      {Unhex("10"), DKV_E_INTERNAL, "dbproc"},
      {Unhex("14"), DKV_E_INTERNAL, "tag 20"},
      {Unhex("7f"), DKV_E_INTERNAL, "tag 127"},
      {Unhex("f9"), DKV_E_FORMAT, "NULL array tag"},
      {Unhex("7c" "00000004" "6e6f6e00" "00000000"), DKV_E_NO_CLASS, "structure of no class"},
      {Unhex("0200"), SHMI_E_UNDERRUN, "long cut short"},
  };
  for (const Case& c : cases) {
    connection_->SetError(0);
    OT_DATA_NODE item{};
    EXPECT_EQ(Read(c.bytes, &item), c.result) << c.what;
    if (c.result != SHMI_E_UNDERRUN) {
      EXPECT_EQ(connection_->GetErrorCode(), c.result) << c.what;
    }
    EXPECT_EQ(m_->depth, 0) << c.what;
  }
  // And a good value reads after them all.
  OT_DATA_NODE item{};
  EXPECT_EQ(Read(Unhex("0200000005"), &item), 0);
  EXPECT_EQ(item.value, 5u);
}

TEST_F(SessionValues, OfAWireFlagsWordOnlyTheNullBitCounts) {
  // Element flags claiming by-reference, array and heap storage bits.
  OT_DATA_NODE item{};
  ASSERT_EQ(Read(Unhex("7901" "fcc1" "00000001" "010007"), &item), 0);
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(item.value)->items);
  EXPECT_EQ(ptr<OB_NARRAY>(item.value)->item_flags, 0x0501);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, 0, 0))->flags, 0x0500);
  ot_free_out_node(ctx(), &item);
  // A by-reference argument whose flags word claims an array and heap data.
  uint32_t left = 1;
  ASSERT_EQ(Read(Unhex("78" "00000001" "00" "3dc1" "0200000009"), &item, &left, 1), 0);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(item.flags, OT_FLAG_BYREF);
  ASSERT_EQ(m_->records.count, 1);
  auto* record = static_cast<DKV_REF_RECORD*>(*dynvec_ptr_at(&m_->records, 0));
  EXPECT_EQ(record->item.flags, 0x1D01);
  EXPECT_EQ(record->item.type, OT_LONG);
  EXPECT_EQ(record->item.value, 9u);
  EXPECT_EQ(ot_refpak_target(ctx(), ptr<OT_REFPAK>(item.value)), &record->item);
}

// A server reads two by-reference arguments, the routine changes the
// second, and the reply brings both back in order into the client's
// variables.
TEST_F(SessionValues, ByReferenceValuesComeBackInArgumentOrder) {
  OT_DATA_NODE first{1, 0x1D00, OT_LONG};
  OT_DATA_NODE second = Str("old");
  OT_DATA_NODE args[2] = {{dkv_word(ot_build_simple_refpak(ctx(), &first, OB_NO_GROUP)), OT_FLAG_BYREF, OT_LONG},
                          {dkv_word(ot_build_simple_refpak(ctx(), &second, OB_NO_GROUP)), OT_FLAG_BYREF, OT_STRING}};
  Start();
  ASSERT_EQ(m_->WriteValue(&args[0], nullptr), 0);
  ASSERT_EQ(m_->WriteValue(&args[1], nullptr), 0);
  EXPECT_EQ(m_->records.count, 2);
  const std::string request = Written();
  EXPECT_EQ(Hex(request.substr(0, 13)), "78" "0000000100" "1d00" "0200000001");
  EXPECT_EQ(Peer("r = s.Reader(bytes.fromhex(\"" + Hex(request) + "\")); print(s.describe(s.decode_value(r, True)), "
                 "s.describe(s.decode_value(r, True)))"),
            "ref::7424:2:1 ref::3328:6:'old'\n");
  // The server's side.
  auto* server = new DKV_MARSHALING(nullptr, local_, connection_, nullptr);
  server->serverSide = 1;
  server->AddRef();
  Body b(request);
  OT_DATA_NODE in[2];
  uint16_t g = 0;
  ASSERT_EQ(server->ReadValue(b.reader, &in[0], 1, &g, 1), 0);
  ASSERT_EQ(server->ReadValue(b.reader, &in[1], 1, &g, 1), 0);
  ASSERT_TRUE(ot_assign_ref_string(ctx(), ptr<OT_REFPAK>(in[1].value), ob_dup_string(ctx(), "new"), 0));
  SMIMSG* reply = smi_new_message(0);
  dkvsess_write_reply_header(reply, DKV_REPLY_RESULT, 1, 1);
  OT_DATA_NODE result{42, 0x1D00, OT_LONG};
  ASSERT_EQ(server->WriteInvokeReply(&result, reply), 0);
  const std::string replyBody = Image(reply).substr(kBody + 12);
  EXPECT_EQ(Hex(replyBody), "020000002a" "00000002" "0200000001" "06000000046e657700");
  reply->Release();
  server->Release();
  // The client's side reads the result and stores the values back.
  Body rb(replyBody);
  ASSERT_EQ(m_->ReadInvokeReply(rb.reader), 0);
  OT_DATA_NODE value{};
  ASSERT_EQ(m_->GetReturnValue(&value), 0);
  EXPECT_EQ(value.value, 42u);
  EXPECT_EQ(first.value, 1u);
  EXPECT_STREQ(ptr<char>(second.value), "new");
  // A reply with more values than went out is refused.
  Body extra(Unhex("0200000001" "00000003" "0200000001" "0200000001" "0200000001"));
  EXPECT_EQ(m_->ReadInvokeReply(extra.reader), DKV_E_FORMAT);
  ot_release_refpak(ctx(), ptr<OT_REFPAK>(args[0].value));
  ot_release_refpak(ctx(), ptr<OT_REFPAK>(args[1].value));
  ot_free_out_node(ctx(), &second);
}

TEST(SessionSignatures, DescriptorsGiveTheirClassNames) {
  const char* signature = "CKorv.RXIC.CAddress.[XS";
  const char* cursor = signature;
  std::vector<std::string> names;
  while (*cursor) {
    char* name = DKV_MARSHALING::ParseSignatureDescriptor(&cursor);
    names.push_back(name ? name : "-");
    free(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Korv", "-", "-", "", "Address", "-"}));
}

TEST(SessionMarshaller, TheCompanionReachesTheMarshallerAndLeavesItAlive) {
  auto* m = new DKV_MARSHALING(nullptr, nullptr, nullptr);
  m->AddRef();
  SMIMSG* message = smi_new_message(0);
  m->currentMessage = message;
  void* out = nullptr;
  const uint8_t other[16] = {};
  EXPECT_EQ(m->QueryInterface(other, &out), static_cast<int32_t>(0x80004002u));
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(m->QueryInterface(DKV_IID_MARSHALING, &out), 0);
  auto* sink = static_cast<DKV_REPLY_SINK*>(out);
  EXPECT_EQ(sink->GetCurrentMessage(), message);
  EXPECT_EQ(sink->ReadReply(DKV_E_ABORTED, nullptr), DKV_E_CLOSING);
  EXPECT_EQ(sink->ReadReply(0, nullptr), DKV_E_INTERNAL);
  sink->Release();
  EXPECT_EQ(m->references, 1);
  // Server-only getters refuse before a request was read.
  uint16_t count = 0;
  EXPECT_EQ(m->GetArgumentCount(&count), DKV_E_INTERNAL);
  OT_DATA_NODE value{};
  EXPECT_EQ(m->GetReturnValue(&value), DKV_E_INTERNAL);
  m->Release();
}

}  // namespace

namespace {

TEST(SessionQueuedReply, CarriesItsMessageAndIsNeverExecuted) {
  SMIMSG* message = smi_new_message(0);
  auto* q = new DKV_QUEUED_REPLY(message);
  q->AddRef();
  const uint32_t fresh = q->GetSequenceNumber();
  q->SetSequenceNumber(fresh + 100);
  EXPECT_EQ(q->GetSequenceNumber(), fresh + 100);
  EXPECT_EQ(q->IsReply(), 1);
  EXPECT_EQ(q->IsSynchronous(), 1);
  EXPECT_EQ(q->IsLocal(), 0);
  EXPECT_EQ(q->Execute(nullptr), static_cast<int32_t>(0x80004005u));
  void* out = nullptr;
  ASSERT_EQ(q->QueryInterface(DKV_IID_QUEUED_REPLY, &out), 0);
  EXPECT_EQ(out, q);
  q->Release();
  EXPECT_EQ(q->QueryInterface(DKV_IID_MARSHALING, &out), static_cast<int32_t>(0x80004002u));
  SMIMSG* held = nullptr;
  ASSERT_EQ(q->GetMessage(&held), 0);
  EXPECT_EQ(held, message);
  held->Release();
  q->ReleaseMessage();
  ASSERT_EQ(q->GetMessage(&held), 0);
  EXPECT_EQ(held, nullptr);
  q->Release();
  message->Release();
}

}  // namespace

namespace {

// The connection's trace: one line for making and one for releasing a
// marshaller, and the value lines of DumpArgs, nested ones indented.
TEST_F(SessionValues, TheTraceShowsTheCountsAndTheValues) {
  const std::string log = smitest::TempDir() + "/trace.log";
  ASSERT_EQ(connection_->SetTraceOptions(("Log=\"" + log + "\",RefCount=1,DumpArgs=1").c_str()), 0);
  auto* m = new DKV_MARSHALING(nullptr, local_, connection_);
  m->AddRef();
  m->currentMessage = smi_new_message(0);
  dkvsess_write_request_header(m->currentMessage, DKV_REQ_INVOKE, 1);
  OT_DATA_NODE five{5, 0x1D00, OT_LONG};
  ASSERT_EQ(m->WriteValue(&five, nullptr), 0);
  OT_DATA_NODE a = Array({{1, 1}}, OT_INTEGER, 1);
  static_cast<OT_DATA_NODE*>(ptr<OB_NARRAY>(a.value)->items)[0] = {9, 0x0500, OT_INTEGER};
  ASSERT_EQ(m->WriteValue(&a, nullptr), 0);
  char address[16];
  snprintf(address, sizeof address, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(m)));
  m->Release();
  ot_free_out_node(ctx(), &a);
  // The trace object's own count lines (it is counted by the marshaller
  // too) are left out.
  std::string lines, text = smitest::FileText(log);
  for (size_t at = 0, end; at < text.size(); at = end) {
    end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, 4, "SMI ") != 0) lines += text.substr(at, end - at);
  }
  EXPECT_EQ(lines, std::string("DKV   AddRef  DKV_MARSHALING(") + address + ") refCount(1)\r\n" +
                                        "Write LONG: value(5)\r\n"
                                        "Write Array: type(1), Bounded, numItems(1)\r\n"
                                        "Dimension[0]: low(1), high(1)\r\n"
                                        "  Write INT: value(9)\r\n"
                                        "DKV   Release DKV_MARSHALING(" +
                                        address + ") refCount(0)\r\n");
}

}  // namespace
