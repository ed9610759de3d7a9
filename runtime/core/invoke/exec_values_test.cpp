// Values a host handles around its calls: copies, frees, the last return
// value.
#include <string.h>

#include "exec_fixture.h"

namespace {

using HostValueTest = ExecTest;

TEST_F(HostValueTest, CopyIsIndependentAndFreeReleasesHeapData) {
  DWORD before = bytes_in_use();
  OT_DATA_NODE text = stringv("copied");
  OT_DATA_NODE copy{};
  ASSERT_EQ(rtDataCopy(ctx_, &copy, &text, 0), 1);
  EXPECT_NE(copy.value, text.value);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(copy.value)), "copied");
  EXPECT_EQ(rtDataFree(ctx_, &text), 1);
  EXPECT_EQ(rtDataFree(ctx_, &copy), 1);
  EXPECT_EQ(bytes_in_use(), before);
  OT_DATA_NODE number = longv(5);
  EXPECT_EQ(rtDataFree(ctx_, &number), 0) << "a long is held in the item";
  EXPECT_EQ(number.value, 5u);
}

TEST_F(HostValueTest, CopyOfAReferenceIsAPacketOfItsOwnToTheSameVariable) {
  OT_DATA_NODE variable = longv(1);
  OT_DATA_NODE ref{}, copy{};
  ASSERT_EQ(rtReferenceArgCreate(ctx_, &ref, &variable), 1);
  ASSERT_EQ(rtDataCopy(ctx_, &copy, &ref, 0), 1);
  EXPECT_NE(copy.value, ref.value);
  EXPECT_EQ(copy.flags, OT_FLAG_BYREF);
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(copy.value));
  EXPECT_EQ(packet->item, &variable);
  DWORD before = bytes_in_use();
  rtReferenceArgFree(ctx_, &copy);
  rtReferenceArgFree(ctx_, &ref);
  EXPECT_LT(bytes_in_use(), before);
}

TEST_F(HostValueTest, ReturnValueFreeReleasesAString) {
  // The routine returns a copy of its argument.
  uint16_t text = event("ue_text", "string", {{"string", "s", OB_PASS_VALUE}});
  script(text, {OT_STRING});
  set_code(text, words(push_local(0), std::vector<uint16_t>{SM_COPY_LVALUE_STRING, 1}, return_top()));
  ASSERT_EQ(exec(text, {stringv("first")}), RT_EXEC_RAN);  // the first script call makes the session's frame list
  rtReturnValFree(ctx_);
  DWORD before = bytes_in_use();
  ASSERT_EQ(exec(text, {stringv("result")}), RT_EXEC_RAN);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(returned().item.value)), "result");
  rtReturnValFree(ctx_);
  EXPECT_EQ(bytes_in_use(), before) << "the argument and the returned copy are gone";
}

// A double returned from the loop's stack lives in the slot's own room. The
// routine returns what the probe it calls answers.
TEST_F(HostValueTest, ReturnValueFreeLeavesAnInlineDouble) {
  uint16_t number = event("ue_number", "double");
  script(number, {});
  set_code(number, words(probe_op(), std::vector<uint16_t>{SM_PUSH_RESULT}, return_top()));
  probe_hook_ = [](obThis* ctx) {
    const double d = 1.25;
    ot_set_return_double(ctx, &d, 0);
  };
  ASSERT_EQ(exec(number, {}), RT_EXEC_RAN);  // the first script call makes the session's frame list
  rtReturnValFree(ctx_);
  DWORD before = bytes_in_use();
  ASSERT_EQ(exec(number, {}), RT_EXEC_RAN);
  const OT_STACK_NODE& ret = returned();
  EXPECT_EQ(ret.item.type, OT_DOUBLE);
  EXPECT_EQ(ret.item.value, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ret.room))) << "in the slot's room";
  double out = 0;
  memcpy(&out, ret.room, sizeof out);
  EXPECT_EQ(out, 1.25);
  rtReturnValFree(ctx_);
  EXPECT_EQ(bytes_in_use(), before);
}

}  // namespace
