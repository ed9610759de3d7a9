// The handler frame: each result type's words as a caller reads them, null
// results, fresh texts, the ownership of doubles and decimals, and the
// refusal of protected sessions.
#include <functional>
#include <string>
#include <vector>

#include "core/api/obref.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "sfframe.h"
#include "shdt.h"
#include "core/native/sysfunc_fixture.h"

namespace {

class FrameTest : public NativeCallTest {
 protected:
  // One call level: the handler sets the slot; the caller reads it after.
  OT_STACK_NODE result(const std::function<void()>& handler) {
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    rt_vm_state(ctx_)->return_set = 0;
    handler();
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    OT_STACK_NODE* last = ot_get_return_value(ctx_, &group);
    return last ? *last : OT_STACK_NODE{};
  }
};

TEST_F(FrameTest, EachResultTypeHasItsTypeCodeAndFlagWord) {
  struct Case {
    const char* what;
    std::function<void(obThis*, bool)> set;
    uint16_t type, flags;
    uint32_t value;  // checked for inline values
  };
  const uint16_t enum_class = OB_SYSTEM_CLASS_ID(33);
  const std::vector<Case> cases = {
      {"integer", [](obThis* c, bool n) { sf::return_int(c, -2, n); }, OT_INTEGER, 0x0500, 0xFFFE},
      {"unsigned integer", [](obThis* c, bool n) { sf::return_uint(c, 65535, n); }, OT_UINT, 0x0500, 0xFFFF},
      {"long", [](obThis* c, bool n) { sf::return_long(c, -5, n); }, OT_LONG, 0x1D00, 0xFFFFFFFB},
      {"unsigned long", [](obThis* c, bool n) { sf::return_ulong(c, 7, n); }, OT_ULONG, 0x1D00, 7},
      {"boolean", [](obThis* c, bool n) { sf::return_bool(c, true, n); }, OT_BOOLEAN, 0x0500, 1},
      {"real", [](obThis* c, bool n) { sf::return_real(c, 1.0f, n); }, OT_REAL, 0x0900, 0x3F800000},
      {"enumerated", [&](obThis* c, bool n) { sf::return_enum(c, enum_class, 3, n); }, enum_class, 0x0502, 3},
  };
  for (const Case& c : cases) {
    for (bool null : {false, true}) {
      OT_STACK_NODE got = result([&] { c.set(ctx_, null); });
      EXPECT_EQ(c.type, got.item.type) << c.what << null;
      EXPECT_EQ(c.flags | (null ? 1 : 0), got.item.flags) << c.what << null;
      if (!null) {
        EXPECT_EQ(c.value, got.item.value) << c.what;
      }
    }
  }
}

TEST_F(FrameTest, TextsBlobsAndDatesAreFreshHeapDataAndNullOnesCarryNone) {
  char text[] = "abc";
  OT_STACK_NODE s = result([&] { sf::return_string(ctx_, text); });
  EXPECT_EQ(OT_STRING, s.item.type);
  EXPECT_EQ(0x0D00, s.item.flags);
  EXPECT_NE(word(text), s.item.value);  // a fresh copy, never the argument itself
  EXPECT_STREQ("abc", at<char>(s.item.value));
  kvstg_fee(pool_, at<char>(s.item.value));
  OT_STACK_NODE part = result([&] { sf::return_string(ctx_, "abcdef", 2); });
  EXPECT_STREQ("ab", at<char>(part.item.value));
  kvstg_fee(pool_, at<char>(part.item.value));
  OT_STACK_NODE b = result([&] { sf::return_blob(ctx_, "\x01\x02\x03", 3); });
  EXPECT_EQ(OT_BLOB, b.item.type);
  EXPECT_EQ(3u, *at<uint32_t>(b.item.value));
  EXPECT_EQ(0, memcmp(at<char>(b.item.value) + 4, "\x01\x02\x03", 3));
  kvstg_fee(pool_, at<char>(b.item.value));
  SH_TIME t{};
  shdtBuildTime(&t, 2026, 12, 27, 10, 11, 12, 0);
  OT_STACK_NODE d = result([&] { sf::return_time(ctx_, OT_DATETIME, &t); });
  EXPECT_EQ(OT_DATETIME, d.item.type);
  EXPECT_EQ(0, memcmp(&t, at<SH_TIME>(d.item.value), sizeof t));
  kvstg_fee(pool_, at<SH_TIME>(d.item.value));
  EXPECT_EQ(baseline_, bytes_in_use());
  for (uint16_t type : {OT_STRING, OT_BLOB, OT_DATE, OT_TIME, OT_DATETIME, OT_DECIMAL}) {
    OT_STACK_NODE n = result([&] { sf::return_null(ctx_, type); });
    EXPECT_EQ(type, n.item.type) << type;
    EXPECT_EQ(OT_FLAG_NULL, n.item.flags & OT_FLAG_NULL) << type;
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(FrameTest, ADecimalFromThePoolIsFreedAndADoubleFromTheStackIsCopied) {
  SH_DEC* dec = (SH_DEC*)kvstg_alc(pool_, sizeof(SH_DEC), nullptr);
  ConvLongToDecimal(dec, 42);
  OT_STACK_NODE d = result([&] { sf::return_dec(ctx_, dec); });
  EXPECT_EQ(OT_DECIMAL, d.item.type);
  EXPECT_EQ(baseline_, bytes_in_use());
  OT_STACK_NODE x = result([&] { sf::return_double(ctx_, 2.5); });
  EXPECT_EQ(OT_DOUBLE, x.item.type);
  EXPECT_EQ(2.5, *at<double>(x.item.value));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(FrameTest, ProtectedSessionsRefuseByTheirMaskAndNameTheFunction) {
  rt_vm_state(ctx_)->errors_absorbed = 1;
  OT_DATA_NODE args[] = {stringv("file.txt"), longv(1)};
  struct Case {
    uint32_t word;
    const char* name;
    uint32_t mask;
    bool refused;
  } cases[] = {
      {0, "FileOpen", sf::kProtectAll, false},
      {0xFFFFFFBF, "FileOpen", sf::kProtectAll, true},  // a secure plug-in
      {0xFFFFFFBF, "PrintOpen", sf::kProtectPrinting, false},
      {0xFFFFFF9F, "PrintOpen", sf::kProtectPrinting, false},  // an automation client
      {0x40, "PrintOpen", sf::kProtectPrinting, true},
      {0x40, "FileOpen", sf::kProtectAll, true},
      {0x01, "RegistryGet2", sf::kProtectAll, true},
  };
  for (const Case& c : cases) {
    ot_set_arglist(ctx_, args, nullptr);
    ctx_->rt_error_id = 0;
    ctx_->protected_session = (int32_t)c.word;
    EXPECT_EQ(c.refused, sf::refuse(ctx_, c.name, c.mask)) << c.name << std::hex << c.word;
    EXPECT_TRUE(sf::is_protected_name(c.name)) << c.name;
    EXPECT_EQ(0u, +ctx_->arglist->cursor) << "no argument was read";
    if (c.refused) {
      EXPECT_EQ(20569, +ctx_->rt_error_id) << c.name;
      const char* text = rt_vm_state(ctx_)->rt_error_text;
      ASSERT_NE(nullptr, text);
      EXPECT_NE(nullptr, strstr(text, c.name)) << text;
    } else {
      EXPECT_EQ(0, +ctx_->rt_error_id) << c.name;
    }
  }
  ctx_->protected_session = 0;
  rt_vm_state(ctx_)->errors_absorbed = 0;
  kvstg_fee(pool_, at<void>(args[0].value));
  EXPECT_FALSE(sf::is_protected_name("Mid"));
  EXPECT_FALSE(sf::is_protected_name(nullptr));
}

}  // namespace
