// The argument side of a web request in one process: the name/value pairs
// read into argument lists, their trace lines, and the conversion of the
// texts into values of every parameter type, arrays and passing mode.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/otvalue.h"
#include "dkvmsg_test_local.h"
#include "dob/api/dkvweb.h"
#include "dob/smi/smi_test_support.h"
#include "ob_session.h"
#include "runtime_group.h"
#include "shdec.h"

namespace {

using dkvtest::Unhex;

std::string Text(const char* t) {
  if (!t) return "ffffffff";
  char n[9];
  snprintf(n, sizeof n, "%08x", static_cast<unsigned>(strlen(t) + 1));
  return n + dkvtest::Hex(std::string(t) + '\0');
}

// A received web request whose body is the bytes; the reader stands at
// them.
struct Body {
  SMIMSG* message = nullptr;
  DataIter* reader = nullptr;
  explicit Body(const std::string& bytes) {
    SMIMSG* m = smi_new_message(0);
    dkvsess_write_request_header(m, DKV_REQ_EXEC_WEB_KV, 3);
    const std::string image = smitest::MessageImage(m) + bytes;
    m->Release();
    message = smitest::Received(image);
    uint8_t code = 0, version = 0;
    EXPECT_EQ(dkvsess_read_header(message, &code, &version, &reader), 0);
  }
  ~Body() {
    if (reader) shmi_DataIter_Release(reader);
    message->Release();
  }
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WebArguments : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.opened()); }
  obThis* ctx() { return session_.ctx(); }

  // The item as a text: "NULL", or the value of its type.
  std::string Render(const OT_DATA_NODE& item) {
    if (item.flags & OT_FLAG_NULL) return "NULL";
    char out[128] = "";
    const void* data = ot_get_valptr(ctx(), &item);
    switch (item.type) {
      case OT_INTEGER:
      case OT_BOOLEAN:
        snprintf(out, sizeof out, "%d", static_cast<int16_t>(item.value));
        break;
      case OT_UINT:
        snprintf(out, sizeof out, "%u", static_cast<unsigned>(item.value & 0xFFFFu));
        break;
      case OT_LONG:
        snprintf(out, sizeof out, "%d", static_cast<int32_t>(item.value));
        break;
      case OT_ULONG:
        snprintf(out, sizeof out, "%u", item.value);
        break;
      case OT_REAL: {
        float f;
        memcpy(&f, &item.value, sizeof f);
        snprintf(out, sizeof out, "%g", f);
        break;
      }
      case OT_DOUBLE:
        snprintf(out, sizeof out, "%g", *static_cast<const double*>(data));
        break;
      case OT_DECIMAL: {
        char text[SHDEC_TEXT_SIZE];
        return ConvDecimalToAscii(text, static_cast<const SH_DEC*>(data));
      }
      case OT_STRING:
        return static_cast<const char*>(data);
      case OT_BLOB: {
        uint32_t n;
        memcpy(&n, data, sizeof n);
        return std::to_string(n) + ":" + dkvtest::Hex(std::string(static_cast<const char*>(data) + 4, n));
      }
      case OT_DATE:
      case OT_TIME:
      case OT_DATETIME: {
        const auto* t = static_cast<const SH_TIME*>(data);
        char date[32], time[32];
        snprintf(date, sizeof date, "%04d-%02d-%02d", t->year + 1900, t->month + 1, t->day);
        snprintf(time, sizeof time, "%02d:%02d:%02d", t->hour, t->minute, t->second);
        return item.type == OT_DATE ? date : item.type == OT_TIME ? time : std::string(date) + " " + time;
      }
      case OT_CHARACTER:
        snprintf(out, sizeof out, "'%c'", static_cast<char>(item.value));
        break;
    }
    return out;
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
};

TEST_F(WebArguments, TextsBecomeValuesOfTheParameterType) {
  struct Case {
    uint16_t type;
    const char* text;
    int32_t result;
    uint16_t flags;
    uint16_t madeType;
    const char* shown;
  } cases[] = {
      {OT_INTEGER, "-12", 0, 0x0500, OT_INTEGER, "-12"},
      {OT_INTEGER, "12abc", DKV_E_WEB_ARGUMENT, 0x0501, OT_INTEGER, "NULL"},
      {OT_INTEGER, "", 0, 0x0501, OT_INTEGER, "NULL"},
      {OT_INTEGER, nullptr, 0, 0x0501, OT_INTEGER, "NULL"},
      {OT_LONG, "70000", 0, 0x1D00, OT_LONG, "70000"},
      {OT_LONG, nullptr, 0, 0x1D01, OT_LONG, "NULL"},
      {OT_REAL, "1.5", 0, 0x0900, OT_REAL, "1.5"},
      {OT_DOUBLE, "1,234.5", 0, 0x0D00, OT_DOUBLE, "1234.5"},
      {OT_DOUBLE, "x", DKV_E_WEB_ARGUMENT, 0x0D01, OT_DOUBLE, "NULL"},
      {OT_DECIMAL, "12.50", 0, 0x0D00, OT_DECIMAL, "12.50"},
      {OT_STRING, "abc", 0, 0x0D00, OT_STRING, "abc"},
      {OT_STRING, "", 0, 0x0D01, OT_STRING, "NULL"},
      {OT_ANY, "12", 0, 0x0D00, OT_STRING, "12"},
      {OT_BOOLEAN, "1", 0, 0x0500, OT_BOOLEAN, "1"},
      {OT_BOOLEAN, "TRUE", DKV_E_WEB_ARGUMENT, 0x0501, OT_BOOLEAN, "NULL"},
      {OT_UINT, "65535", 0, 0x0500, OT_UINT, "65535"},
      {OT_ULONG, "4000000000", 0, 0x1D00, OT_ULONG, "4000000000"},
      {OT_BLOB, "ab", 0, 0x0D00, OT_BLOB, "2:6162"},
      {OT_DATE, "2024-01-31", 0, 0x0D00, OT_DATE, "2024-01-31"},
      {OT_DATETIME, "2024-01-31 13:45:07", 0, 0x0D00, OT_DATETIME, "2024-01-31 13:45:07"},
      {OT_TIME, "13:45:07", 0, 0x0D00, OT_TIME, "13:45:07"},
      {OT_DATE, "2024-13-01", DKV_E_WEB_ARGUMENT, 0x0D01, OT_DATE, "NULL"},
      {OT_CHARACTER, "xyz", 0, 0x0500, OT_CHARACTER, "'x'"},
      {OT_CHARACTER, "", 0, 0x0501, OT_CHARACTER, "NULL"},
      {OT_CURSOR, "1", DKV_E_WEB_ARGUMENT, 0x0501, OT_CURSOR, "NULL"},
      {OT_DBPROC, "1", DKV_E_WEB_ARGUMENT, 0x0501, OT_DBPROC, "NULL"},
      {OT_BASICTYPE, "1", DKV_E_WEB_ARGUMENT, 0x0501, OT_BASICTYPE, "NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + (c.text ? c.text : "(null)"));
    OT_DATA_NODE item{0xDEAD, 0xFFFF, 0xFFFF};
    EXPECT_EQ(DKVWebTextToValue(ctx(), &item, c.text, c.type, 0), c.result);
    EXPECT_EQ(item.flags, c.flags);
    EXPECT_EQ(item.type, c.madeType);
    EXPECT_EQ(Render(item), c.shown);
    if (item.flags & OT_FLAG_NULL) {
      EXPECT_EQ(item.value, 0u) << "a NULL value is never left undefined";
    }
    ot_free_out_node(ctx(), &item);
  }
}

TEST_F(WebArguments, ArraysTakeAsManyValuesAsTheyHold) {
  struct Case {
    const char* what;
    std::vector<int32_t> bounds;  // none: unbounded
    std::vector<const char*> values;
    int32_t result;
    std::vector<std::string> elements;
  } cases[] = {
      {"bounded 3 of 5", {1, 3}, {"1", "2", "3", "4", "5"}, 0, {"1", "2", "3"}},
      {"unbounded all 5", {}, {"1", "2", "3", "4", "5"}, 0, {"1", "2", "3", "4", "5"}},
      {"bounded 3 of 2", {1, 3}, {"7", "8"}, 0, {"7", "8", "0"}},
      {"stops at the first failure", {1, 3}, {"1", "x", "3"}, DKV_E_WEB_ARGUMENT, {"1", "NULL", "0"}},
      {"no entry", {1, 2}, {}, 0, {"0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> def(2 + c.bounds.size() * 2, 0);
    def[1] = 0x0C00;
    ob_set_arraydef(ctx(), def.data(), static_cast<uint16_t>(c.bounds.size() / 2),
                    c.bounds.empty() ? OB_ARRAYDEF_UNBOUNDED : OB_ARRAYDEF_BOUNDED_KIND, c.bounds.data());
    std::vector<char*> values;
    for (const char* v : c.values) values.push_back(const_cast<char*>(v));
    DKV_WEB_ARG entry{const_cast<char*>("al_n"), values.data(), static_cast<int32_t>(values.size()),
                      static_cast<int32_t>(values.size())};
    const DKV_WEB_PARAM param{"al_n", OT_LONG, DKV_WEB_PARAM_ARRAY, def.data()};
    OT_DATA_NODE item{};
    EXPECT_EQ(DKVWebSetArgument(ctx(), &item, values.empty() ? nullptr : &entry, nullptr, &param), c.result);
    EXPECT_EQ(item.flags, 0x2D00);
    EXPECT_EQ(item.type, OT_LONG);
    auto* array = dkvtest::ptr<OB_NARRAY>(item.value);
    ASSERT_NE(array, nullptr);
    std::vector<std::string> got;
    const uint32_t n = array->kind == OB_NARRAY_UNBOUNDED ? static_cast<uint32_t>(c.elements.size()) : array->item_count;
    for (uint32_t i = 0; i < n; ++i) got.push_back(Render(*ot_array_index(ctx(), array, i)));
    EXPECT_EQ(got, c.elements);
    ot_free_out_node(ctx(), &item);
  }
}

TEST_F(WebArguments, OnlyValuesAndReadOnlyParametersTakeScalars) {
  char* one[] = {const_cast<char*>("5")};
  DKV_WEB_ARG entry{const_cast<char*>("a"), one, 1, 1};
  DKV_WEB_ARG empty{const_cast<char*>("a"), nullptr, 0, 0};
  struct Case {
    const char* what;
    uint32_t mode;
    const DKV_WEB_ARG* entry;
    int32_t result;
    const char* shown;
  } cases[] = {
      {"by value", DKV_WEB_PASS_VALUE, &entry, 0, "5"},
      {"read-only", DKV_WEB_PASS_READONLY, &entry, 0, "5"},
      {"by reference", DKV_WEB_PASS_REF, &entry, DKV_E_WEB_ARGUMENT, "NULL"},
      {"variable list", DKV_WEB_PASS_VARARGS, &entry, DKV_E_WEB_ARGUMENT, "NULL"},
      {"no entry", DKV_WEB_PASS_VALUE, nullptr, 0, "NULL"},
      {"an entry without values", DKV_WEB_PASS_VALUE, &empty, 0, "NULL"},
  };
  for (const Case& c : cases) {
    const DKV_WEB_PARAM param{"a", OT_LONG, static_cast<uint16_t>(c.mode << 1), nullptr};
    OT_DATA_NODE item{0xDEAD, 0xFFFF, 0xFFFF};
    EXPECT_EQ(DKVWebSetArgument(ctx(), &item, c.entry, nullptr, &param), c.result) << c.what;
    EXPECT_EQ(item.type, OT_LONG) << c.what;
    EXPECT_EQ(Render(item), c.shown) << c.what;
  }
}

TEST_F(WebArguments, RepeatedNamesGatherAndUnnamedOnesStandAlone) {
  const std::string log = scratch_.file("args.log");
  SMI_TRACE* trace = smi_new_trace();
  ASSERT_EQ(trace->SetOptions(("WebKv=1,Log=\"" + log + "\"").c_str()), 0);
  const std::string longValue(500, 'v');
  const std::string body = Text("a") + Text("1") + Text("A") + Text("2") + Text(nullptr) + Text("3") + Text("") +
                           Text(nullptr) + Text("Password") + Text("hush") + Text("b") + Text(longValue.c_str());
  Body b(Unhex(body));
  DKV_WEB_ARGS args{};
  for (int i = 0; i < 6; ++i) ASSERT_EQ(DKVWebReadArgument(&args, b.reader, trace), 0) << i;
  EXPECT_EQ(DKVWebReadArgument(&args, b.reader, trace), SHMI_E_UNDERRUN) << "the body has ended";
  trace->Release();
  ASSERT_EQ(args.count, 5);
  EXPECT_EQ(args.has_unnamed, 1);
  DKV_WEB_ARG* a = dkvweb_args_find(&args, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, dkvweb_args_at(&args, 0));
  ASSERT_EQ(a->count, 2);
  EXPECT_STREQ(a->values[0], "1");
  EXPECT_STREQ(a->values[1], "2");
  EXPECT_EQ(dkvweb_args_at(&args, 1)->name, nullptr);
  EXPECT_STREQ(dkvweb_args_at(&args, 2)->name, "");
  EXPECT_EQ(dkvweb_args_at(&args, 2)->values[0], nullptr);
  EXPECT_EQ(dkvweb_args_find(&args, nullptr), nullptr);
  EXPECT_EQ(dkvweb_args_find(&args, "PASSWORD"), dkvweb_args_at(&args, 3));
  EXPECT_EQ(dkvweb_args_at(&args, 5), nullptr);
  EXPECT_EQ(dkvweb_args_at(&args, -1), nullptr);
  dkvweb_args_free(&args);
  EXPECT_EQ(args.count, 0);
  EXPECT_EQ(args.data, nullptr);

  const std::string lines = FileText(log);
  EXPECT_NE(lines.find("                a='1'\r\n                A='2'\r\n                <noName>='3'\r\n"
                       "                <noName>='<null>'\r\n                Password='********'\r\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("hush"), std::string::npos);
  EXPECT_NE(lines.find("b='" + std::string(460, 'v') + "'\r\n"), std::string::npos) << "cut at 460 characters";
}

TEST_F(WebArguments, NamesLikeAPasswordAreSecret) {
  for (const char* name : {"password", "UserPassword", "PASSWORD2"}) EXPECT_EQ(dkvweb_is_secret_name(name), 1) << name;
  for (const char* name : {"pass", "user", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(dkvweb_is_secret_name(name), 0) << (name ? name : "(null)");
}

}  // namespace
