// System functions called from a script with an object's fields as their
// arguments, pushed as compiled code pushes them (the field's own item,
// read by a dot): each function converts its numbers and reads the values
// the fields hold, and the fields keep them afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "kvsysslots.h"
#include "receiver_window.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

std::string field(const std::string& name) {
  return "    push_this\n    push_const_ref member n_args." + name + "\n    dot 0\n";
}
std::string global_call(int slot, int argc) {
  return "    push_func_class systemfunctions\n    class_call " + std::to_string(slot) + ", " + std::to_string(argc) +
         ", 0\n    push_result\n    return 1, 0\n  end\n";
}

// Slots of the functions of the system functions' class the script calls.
constexpr int kAbs = KV_SYSSLOT_SYSTEMFUNCTIONS_ABS, kLen = KV_SYSSLOT_SYSTEMFUNCTIONS_LEN_1,
              kLongOfWords = KV_SYSSLOT_SYSTEMFUNCTIONS_LONG_2, kPost = KV_SYSSLOT_SYSTEMFUNCTIONS_POST_1,
              kSend = KV_SYSSLOT_SYSTEMFUNCTIONS_SEND_1;

// The fields: the receiving window, a message number, its word and long
// parameters, a negative long and integer, and two integer halves.
std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"n_args.apl\"\n"
         "class n_args : nonvisualobject\n"
         "  field long il_window\n  field integer ii_number\n  field long il_word\n  field long il_lparam\n"
         "  field long il_negative\n  field integer ii_negative\n  field integer ii_low\n  field integer ii_high\n"
         "  field character ic_text[]\n"
         "  function long of_send()\n" + field("il_window") + field("ii_number") + field("il_word") +
         field("il_lparam") + global_call(kSend, 4) +
         "  function boolean of_post()\n" + field("il_window") + field("ii_number") + field("il_word") +
         field("il_lparam") + global_call(kPost, 4) +
         "  function double of_abs_long()\n" + field("il_negative") + global_call(kAbs, 1) +
         "  function double of_abs_integer()\n" + field("ii_negative") + global_call(kAbs, 1) +
         "  function long of_long_of_words()\n" + field("ii_low") + field("ii_high") + global_call(kLongOfWords, 2) +
         "  function long of_len()\n    push_this\n    push_const_ref member n_args.ic_text\n    dot_any 0\n" + global_call(kLen, 1) +
         "  function long of_len_lent()\n" + field("ic_text") + global_call(kLen, 1) +
         "endclass\n";
}

// What the receiving window saw of its messages.
struct Seen {
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Seen> g_seen;
constexpr UINT kNumber = WM_USER + 7;

LRESULT CALLBACK receiver(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kNumber) return DefWindowProcA(window, message, wparam, lparam);
  g_seen.push_back({wparam, lparam});
  return lparam + 1;
}

class FieldArguments : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(group_text, "args.kvl");
    if (HasFatalFailure()) return;
    window_ = receiver_window("KvFieldArgumentsReceiver", receiver);
    ASSERT_NE(window_, nullptr);
    g_seen.clear();
    object_ = make("n_args");
    ASSERT_NE(object_, nullptr);
    const int32_t longs[] = {(int32_t)(uintptr_t)window_, 0, 0x12345, 41, -70000};
    const int16_t integers[] = {(int16_t)kNumber, -12, 0x1234, 0x5678};
    const uint32_t first = ob_get_first_user_field(C, object_);
    for (uint32_t k : {0u, 2u, 3u, 4u}) ASSERT_GE(ob_set_long_field(C, object_, first + k, longs[k]), 0);
    ASSERT_GE(ob_set_int_field(C, object_, first + 1, integers[0]), 0);
    for (uint32_t k = 1; k < 4; ++k) ASSERT_GE(ob_set_int_field(C, object_, first + 4 + k, integers[k]), 0);
  }
  void TearDown() override {
    if (object_) ob_destroy_obinst(C, object_);
    if (window_) DestroyWindow(window_);
    ScriptedAppTest::TearDown();
  }
  OT_DATA_NODE run(const char* routine) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(object_, nullptr, slot("n_args", routine), 0, nullptr, &result), OB_S_OK) << routine;
    return result;
  }
  // The fields' items as the script left them.
  std::vector<OT_DATA_NODE> fields() {
    std::vector<OT_DATA_NODE> out(8);
    const uint32_t first = ob_get_first_user_field(C, object_);
    for (uint32_t k = 0; k < out.size(); ++k) ob_get_field(C, object_, first + k, &out[k]);
    return out;
  }
  OB_OBJECT* object_ = nullptr;
  HWND window_ = nullptr;
};

// Send and Post read the window, the number and both parameters from the
// fields; the answer is the window's.
TEST_F(FieldArguments, SendAndPostTakeTheFieldsValues) {
  const std::vector<OT_DATA_NODE> before = fields();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    g_seen.clear();
    OT_DATA_NODE sent = run("of_send");
    EXPECT_EQ((int32_t)sent.value, 42);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].wparam, (WPARAM)0x12345);
    EXPECT_EQ(g_seen[0].lparam, (LPARAM)41);
    OT_DATA_NODE posted = run("of_post");
    EXPECT_EQ(posted.value, 1u);
    for (MSG m; PeekMessageA(&m, window_, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].wparam, (WPARAM)0x12345);
    EXPECT_EQ(g_seen[1].lparam, (LPARAM)41);
  }
  const std::vector<OT_DATA_NODE> after = fields();
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(after[k].value, before[k].value) << k;
    EXPECT_EQ(after[k].flags, before[k].flags) << k;
  }
}

// Functions that convert any number: abs of a long and of an integer field,
// and the long made of two integer fields.
TEST_F(FieldArguments, ConvertingFunctionsReadTheFieldsNumbers) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    OT_DATA_NODE a = run("of_abs_long");
    EXPECT_DOUBLE_EQ(ot_get_double_value(C, &a), 70000.0);
    OT_DATA_NODE b = run("of_abs_integer");
    EXPECT_DOUBLE_EQ(ot_get_double_value(C, &b), 12.0);
    OT_DATA_NODE l = run("of_long_of_words");
    EXPECT_EQ(l.value, 0x56781234u);
  }
  const std::vector<OT_DATA_NODE> after = fields();
  EXPECT_EQ((int32_t)after[4].value, -70000);
  EXPECT_EQ((int16_t)after[5].value, -12);
}

// A character array field passed to a text parameter both ways: as a copy
// of its own (the copying dot), which the function frees once read, and
// lent as the field's own array (the plain dot), which stays the field's.
// The function reads its text each time; the field keeps its array and no
// copy is left behind.
TEST_F(FieldArguments, ACharacterArrayFieldIsReadAsText) {
  OT_DATA_NODE chars{0, 0, OT_CHARACTER};
  ASSERT_EQ(ot_create_chararray_from_string(C, "abc", &chars), 1);
  const uint32_t text_field = ob_get_first_user_field(C, object_) + 8;
  ASSERT_GE(ob_set_field(C, object_, text_field, &chars), 0);
  ob_free_array_value(C, (OB_NARRAY*)(uintptr_t)chars.value);
  OT_DATA_NODE before{};
  ob_get_field(C, object_, text_field, &before);
  const auto in_use = [this] {
    KVSTG_STAT stat{};
    kvstg_stat(C->pool, &stat);
    return stat.bytes_in_use;
  };
  // What the calls leave for good (routes, frames) is made by the first of
  // each; every later call gives back what it took.
  DWORD start = 0;
  for (const char* routine : {"of_len", "of_len_lent", "of_len", "of_len_lent"}) {
    SCOPED_TRACE(routine);
    for (int round = 0; round < 4; ++round) {
      if (round == 1) start = in_use();
      SCOPED_TRACE(round);
      EXPECT_EQ((int32_t)run(routine).value, 3);
      OT_DATA_NODE held{};
      ob_get_field(C, object_, text_field, &held);
      EXPECT_EQ(held.value, before.value) << "the field keeps its own array";
      EXPECT_EQ(held.flags, before.flags);
      char* text = ot_get_string_from_chararray(C, &held);
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, "abc");
      kvstg_fee(C->pool, text);
    }
    EXPECT_EQ(in_use(), start) << "no copy of the array is left";
  }
}

}  // namespace
