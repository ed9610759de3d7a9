// Retrieve: the argument array the control reads, byte for byte, from
// scalars, NULLs and arrays; the object that stands in for the one called
// on; the refusals; and that everything the method allocated goes again.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "kvsysclass.h"
#include "method_fixture.h"
#include "script_call.h"
#include "script_local.h"
#include "shdt.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

// One entry as the control read it: the raw 7 bytes and what they point at.
struct Entry {
  uint8_t kind = 0;
  uint16_t list = 0;
  bool has_pointer = false;
  std::vector<std::string> values;  // one per value ("-" for a null pointer)
};
struct Heard {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::vector<uint8_t> bytes;  // the count and the entries
  std::vector<Entry> entries;
};
std::vector<Heard> heard;
LRESULT answer = 0;

std::string value_text(uint8_t kind, const void* value) {
  if (!value) return "-";
  if (kind == 1) return std::string("s:") + static_cast<const char*>(value);
  if (kind == 2) {
    double d;
    memcpy(&d, value, sizeof d);
    return "n:" + std::to_string(d);
  }
  SH_TIME t;
  memcpy(&t, value, sizeof t);
  return "t:" + std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
         std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

LRESULT KVAPI record_send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Heard h{window, message, wparam, lparam, {}, {}};
  if (const auto* p = reinterpret_cast<const uint8_t*>(lparam)) {
    int16_t count;
    memcpy(&count, p, 2);
    h.bytes.assign(p, p + 2 + 7 * count);
    for (int16_t i = 0; i < count; ++i) {
      const uint8_t* e = p + 2 + 7 * i;
      Entry entry;
      entry.kind = e[0];
      memcpy(&entry.list, e + 1, 2);
      uint32_t word;
      memcpy(&word, e + 3, 4);
      const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(word));
      entry.has_pointer = pointer != nullptr;
      if (entry.list == 0xFFFF) {
        entry.values.push_back(value_text(entry.kind, pointer));
      } else if (pointer) {
        const auto* list = static_cast<void* const*>(pointer);
        for (uint16_t k = 0; k < entry.list; ++k) entry.values.push_back(value_text(entry.kind, list[k]));
      }
      h.entries.push_back(entry);
    }
  }
  heard.push_back(h);
  return answer;
}
int16_t KVAPI no_columns(HWND, const char*) { return 0; }
int32_t KVAPI no_free(HWND, char*) { return 0; }
const RzScriptWays kRecording = {record_send, no_columns, no_free};

int32_t KVAPI recorded(obThis* ctx, uint32_t argc) { return rzScriptRetrieve(ctx, argc, kRecording); }

SH_TIME moment(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute) {
  SH_TIME t{};
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

class RetrieveTest : public rztest::MethodTest {
 protected:
  void SetUp() override {
    MethodTest::SetUp();
    heard.clear();
    answer = 0;
  }
  ScriptResult retrieve(std::vector<OT_DATA_NODE> args, OB_OBJECT* object = nullptr) {
    heard.clear();
    return call_->call(recorded, object ? object : bound_, std::move(args));
  }
  std::vector<OT_DATA_NODE> longs(int32_t first, size_t n) {
    std::vector<OT_DATA_NODE> out;
    for (size_t i = 0; i < n; ++i) out.push_back(ScriptCall::longv(first + static_cast<int32_t>(i)));
    return out;
  }
};

TEST_F(RetrieveTest, TheArgumentRecordHoldsOneSevenByteEntryPerArgument) {
  // The exact bytes of a record of three arguments, the second NULL.
  answer = 4;
  ScriptResult r = retrieve({ScriptCall::longv(5), call_->stringv("ignored", true), call_->stringv("abc")});
  ASSERT_EQ(heard.size(), 1u);
  const Heard& h = heard[0];
  EXPECT_EQ(h.window, window_);
  EXPECT_EQ(h.message, 1306u);
  EXPECT_EQ(h.wparam, 0u);  // a child object's class has no retrieverow script
  ASSERT_EQ(h.bytes.size(), 2u + 3 * 7);
  EXPECT_EQ(h.bytes[0], 3);
  EXPECT_EQ(h.bytes[1], 0);
  const uint8_t heads[3][3] = {{2, 0xFF, 0xFF}, {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.bytes[2 + 7 * i], heads[i][0]);
    EXPECT_EQ(h.bytes[3 + 7 * i], heads[i][1]);
    EXPECT_EQ(h.bytes[4 + 7 * i], heads[i][2]);
  }
  // The NULL string's pointer bytes are all zero.
  EXPECT_EQ(std::vector<uint8_t>(h.bytes.begin() + 12, h.bytes.begin() + 16), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(h.entries[0].values, std::vector<std::string>{"n:5.000000"});
  EXPECT_EQ(h.entries[1].values, std::vector<std::string>{"-"});
  EXPECT_EQ(h.entries[2].values, std::vector<std::string>{"s:abc"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(uint16_t(r.item.type), 2);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 4);

  // Without arguments there is no record.
  r = retrieve({});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].lparam, 0);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 4);
}

TEST_F(RetrieveTest, EachValueTypeGivesItsKindAndValue) {
  const SH_TIME day = moment(2026, 12, 31, 0, 0), at = moment(2026, 12, 31, 20, 15), clock = moment(0, 0, 0, 9, 30);
  struct Case {
    const char* what;
    OT_DATA_NODE arg;
    uint8_t kind;
    std::string value;
  };
  const Case cases[] = {
      {"integer", ScriptCall::intv(-3), 2, "n:-3.000000"},
      {"long", ScriptCall::longv(70000), 2, "n:70000.000000"},
      {"double", call_->doublev(2.5), 2, "n:2.500000"},
      {"boolean", OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}, 2, "n:1.000000"},
      {"unsigned integer", OT_DATA_NODE{65535, 0x0500, OT_UINT}, 2, "n:65535.000000"},
      {"string", call_->stringv("x y"), 1, "s:x y"},
      {"empty string", call_->stringv(""), 1, "s:"},
      {"date", call_->timev(OT_DATE, &day), 4, "t:2026-12-31 0:0"},
      {"time", call_->timev(OT_TIME, &clock), 5, "t:0-0-0 9:30"},
      {"datetime", call_->timev(OT_DATETIME, &at), 3, "t:2026-12-31 20:15"},
      {"NULL date", call_->timev(OT_DATE, &day, true), 4, "-"},
      {"blob", OT_DATA_NODE{0, 0x0C00, OT_BLOB}, 0, "-"},
      // An enumerated value is a system class type held inline, not an object.
      {"enumerated", OT_DATA_NODE{2, 0x0502, 0x4004}, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptResult r = retrieve({c.arg});
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(heard[0].entries.size(), 1u);
    EXPECT_EQ(heard[0].entries[0].kind, c.kind);
    EXPECT_EQ(heard[0].entries[0].list, 0xFFFF);
    EXPECT_EQ(heard[0].entries[0].values, std::vector<std::string>{c.value});
    EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  }
}

TEST_F(RetrieveTest, AnArrayArgumentIsOneEntryWithAList) {
  struct Case {
    const char* what;
    OT_DATA_NODE arg;
    uint8_t kind;
    uint16_t list;
    bool has_list;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"integers 1 to 3", call_->arrayv(OT_INTEGER, {ScriptCall::intv(7), ScriptCall::intv(8), ScriptCall::intv(9)}),
       2, 3, true, {"n:7.000000", "n:8.000000", "n:9.000000"}},
      {"strings", call_->arrayv(OT_STRING, {call_->stringv("a"), call_->stringv("b", true)}), 1, 2, true, {"s:a", "-"}},
      {"an empty unbounded array", call_->arrayv(OT_LONG, {}, false), 2, 0, false, {}},
      {"an unbounded array", call_->arrayv(OT_LONG, longs(1, 2), false), 2, 2, true, {"n:1.000000", "n:2.000000"}},
      {"any of numbers", call_->arrayv(OT_ANY, {ScriptCall::longv(4), call_->doublev(0.5)}), 2, 2, true,
       {"n:4.000000", "n:0.500000"}},
      {"any of strings", call_->arrayv(OT_ANY, {call_->stringv("p"), call_->stringv("q")}), 1, 2, true, {"s:p", "s:q"}},
      {"a NULL array", call_->arrayv(OT_LONG, longs(1, 2), true, true), 2, 2, true, {"-", "-"}},
      {"blobs", call_->arrayv(OT_BLOB, {OT_DATA_NODE{0, 0x0C01, OT_BLOB}}), 0, 1, true, {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptResult r = retrieve({ScriptCall::longv(1), c.arg});
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(heard[0].entries.size(), 2u);
    const Entry& e = heard[0].entries[1];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.list, c.list);
    EXPECT_EQ(e.has_pointer, c.has_list);
    EXPECT_EQ(e.values, c.values);
    EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  }
}

TEST_F(RetrieveTest, ArraysTheRecordCannotHoldEndTheCallWithoutAMessage) {
  answer = 9;
  struct Case {
    const char* what;
    OT_DATA_NODE arg;
    bool sent;
  };
  const Case cases[] = {
      {"any of a number and a string", call_->arrayv(OT_ANY, {ScriptCall::longv(1), call_->stringv("x")}), false},
      {"any of a string and a number", call_->arrayv(OT_ANY, {call_->stringv("x"), ScriptCall::longv(2)}), false},
      {"the most elements a list holds", call_->arrayv(OT_LONG, longs(0, 65534)), true},
      {"65,535 elements", call_->arrayv(OT_LONG, longs(0, 65535)), false},
      {"70,000 elements, unbounded", call_->arrayv(OT_LONG, longs(0, 70000), false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptResult r = retrieve({c.arg, ScriptCall::longv(3)});
    EXPECT_EQ(heard.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(static_cast<int32_t>(r.item.value), c.sent ? 9 : -1);
    EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
    if (c.sent) {
      ASSERT_EQ(heard[0].entries.size(), 2u);
      EXPECT_EQ(heard[0].entries[0].list, 65534);
      EXPECT_EQ(heard[0].entries[0].values.size(), 65534u);
      EXPECT_EQ(heard[0].entries[0].values.back(), "n:65533.000000");
    }
  }
}

TEST_F(RetrieveTest, AControlOrDataStoreGivenFirstIsTheOneRetrieved) {
  answer = 2;
  // Called on a child never bound, the bound child passed first is retrieved
  // with the one argument after it.
  ScriptResult r = retrieve({ScriptCall::objectv(bound_, KV_SYSCLASS_ROWSCRIBERCHILD), ScriptCall::longv(6)}, unbound_);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].window, window_);
  ASSERT_EQ(heard[0].entries.size(), 1u);
  EXPECT_EQ(heard[0].entries[0].kind, 2);
  EXPECT_EQ(heard[0].entries[0].values, std::vector<std::string>{"n:6.000000"});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 2);

  // The object alone: no record.
  r = retrieve({ScriptCall::objectv(bound_, KV_SYSCLASS_ROWSCRIBERCHILD)}, unbound_);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].lparam, 0);

  // A data store without a window: -1, nothing sent, the result not NULL.
  OB_OBJECT* store = call_->datastore();
  ASSERT_NE(store, nullptr);
  r = retrieve({ScriptCall::objectv(store, KV_SYSCLASS_DATASTORE), ScriptCall::longv(1)});
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  ob_destroy_obinst(session_->ctx(), store);

  // A NULL child object: its NULL flag is the result's.
  r = retrieve({ScriptCall::objectv(nullptr, KV_SYSCLASS_ROWSCRIBERCHILD, true), ScriptCall::longv(1)});
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D01);

  // Without a window nothing is sent.
  r = retrieve({ScriptCall::longv(1)}, unbound_);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
}

TEST_F(RetrieveTest, TheAnswerBecomesTheResultAndANegativeOneMinus1) {
  const struct {
    LRESULT answer;
    int32_t value;
  } cases[] = {{0, 0}, {70000, 70000}, {-1, -1}, {-5, -1}};
  for (const auto& c : cases) {
    answer = c.answer;
    ScriptResult r = retrieve({});
    EXPECT_EQ(static_cast<int32_t>(r.item.value), c.value) << c.answer;
  }
}

TEST_F(RetrieveTest, EverythingTheMethodAllocatedIsReleased) {
  const SH_TIME at = moment(2026, 1, 2, 3, 4);
  std::vector<OT_DATA_NODE> args = {ScriptCall::longv(5), call_->stringv("text"), call_->timev(OT_DATETIME, &at),
                                    call_->stringv("", true)};
  const uint32_t before = call_->pool_bytes();
  ScriptResult r = retrieve(args);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(call_->pool_bytes(), before);
  // An array argument goes with its array.
  OT_DATA_NODE array = call_->arrayv(OT_STRING, {call_->stringv("a"), call_->stringv("b")});
  const uint32_t with_array = call_->pool_bytes();
  r = retrieve({array});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_LT(call_->pool_bytes(), with_array);
}

TEST_F(RetrieveTest, AProtectedSessionRefusesBeforeAnArgumentIsRead) {
  session_->protect(4);
  ScriptResult r = retrieve({ScriptCall::longv(1)});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(r.set);
  EXPECT_EQ(r.error, 20569);
  EXPECT_EQ(r.error_text, "関数 Retrieve を保護されたランタイム セッションから呼び出すことはできません");
  EXPECT_TRUE(heard.empty());
  // The printing bit alone does not refuse it.
  session_->protect(0x40);
  r = retrieve({ScriptCall::longv(1)});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
