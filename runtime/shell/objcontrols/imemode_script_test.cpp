// The input method for scripts over real controls: the global functions on
// a window handle and the IMEMode property in the control's object.
#include <gtest/gtest.h>

#include <imm.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/api/fnctldata.h"
#include "shell/api/fnimemode.h"
#include "kvime.h"
#include "kvsysclass.h"
#include "core/api/obcall.h"
#include "core/api/rtvmstate.h"
#include "core/api/otarglist.h"
#include "shell/windows/wndcontrols_fixture.h"

namespace {

using Handler = int32_t(OBAPI*)(obThis*, uint32_t);

// Drives the input method's script handlers against an opened window with three real controls.
// SetUp puts the first edit's input context into a known closed state. The tests then build
// argument nodes, run a handler through call or int_of, and compare its result with the control
// object's field and with the context itself. The order of the controls in SetUp matters, because
// the tests pick them from recs_ by index.
class ScriptInputMode : public WindowControlsTest {
 public:
  void SetUp() override {
    WindowControlsTest::SetUp();
    if (HasFatalFailure()) return;
    using wndtest::Control;
    window_ = open(window_object(FN_WND_MAIN, 400, 300),
                   wndtest::Plan{{Control{KV_SYSCLASS_SINGLELINEEDIT, "edit", WS_VISIBLE, 10, 10, 100, 20, 0},
                                  Control{KV_SYSCLASS_MULTILINEEDIT, "edit", WS_VISIBLE, 10, 40, 100, 60, 1},
                                  Control{KV_SYSCLASS_STATICTEXT, "button", WS_VISIBLE, 10, 110, 100, 20, 2}}});
    ASSERT_NE(window_, nullptr);
    for (size_t k = 0; k < 3; ++k) recs_.push_back(record(k));
    edit_ = recs_[0];
    ASSERT_NE(edit_->window, nullptr);
    context_ = ImmGetContext(edit_->window);
    ASSERT_NE(context_, nullptr);
    // The context starts closed while the object's field is still 0. The two differ, so a test can
    // tell which of them an answer came from.
    ImmSetOpenStatus(context_, FALSE);
    ImmSetConversionStatus(context_, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_PHRASEPREDICT);
  }
  OB_OBJECT* make(uint32_t class_id) {
    OB_OBJECT* o = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, (uint16_t)class_id, &o), 1) << class_id;
    if (o) made_.push_back(o);
    return o;
  }
  void TearDown() override {
    // These objects have no window to end them, so they go here, before the base class's TearDown
    // and while C can still be used.
    for (OB_OBJECT* o : made_) ob_destroy_obinst(C, o);
    WindowControlsTest::TearDown();
  }

  static OT_DATA_NODE handle(HWND w) { return OT_DATA_NODE{(uint32_t)(uintptr_t)w, 0x1D00, OT_LONG}; }
  static OT_DATA_NODE integer(int16_t v, bool null = false) {
    // The cast through uint16_t keeps a negative value from filling the upper half of the node: -1
    // is stored as 0xFFFF. The null flag leaves the value in place, so a handler can meet a null
    // that still carries a number.
    return OT_DATA_NODE{(uint16_t)v, (uint16_t)(0x0500 | (null ? OT_FLAG_NULL : 0)), OT_INTEGER};
  }
  // Calls a handler, the object given as the current one: its answer and
  // its result.
  std::pair<int32_t, OT_STACK_NODE> call(Handler h, std::vector<OT_DATA_NODE> args, OB_OBJECT* self = nullptr) {
    // The argument list points into args, which lives until this function returns. The current
    // object is set before the handler runs and unset after it; self stays null for the global
    // functions, which get a window handle instead.
    ot_set_arglist(C, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(C, self);
    const int32_t answer = h(C, (uint32_t)args.size());
    ob_unset_curr_rtinst_and_return(C);
    uint16_t group = 0;
    return {answer, *ot_get_return_value(C, &group)};
  }
  int16_t int_of(Handler h, std::vector<OT_DATA_NODE> args, OB_OBJECT* self = nullptr) {
    auto [answer, r] = call(h, std::move(args), self);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(r.item.type, OT_INTEGER);
    EXPECT_FALSE(r.item.flags & OT_FLAG_NULL) << "never null";
    // The cast restores the sign: a value of 0xFFFF reads as -1.
    return (int16_t)r.item.value;
  }
  int16_t field(FN_CTLDATA* rec, uint32_t index) { return (int16_t)ob_get_int_field(C, rec->object, index); }

  HWND window_ = nullptr;
  std::vector<OB_OBJECT*> made_;
  std::vector<FN_CTLDATA*> recs_;
  FN_CTLDATA* edit_ = nullptr;
  HIMC context_ = nullptr;
};

TEST_F(ScriptInputMode, SetModeStoresTheModeAppliesItAndAnswersTheOldOne) {
  HWND w = edit_->window;
  EXPECT_EQ(int_of(fnIMESetMode, {handle(w), integer(9)}), -1) << "outside 0 to 8";
  EXPECT_EQ(field(edit_, 11), 0);
  EXPECT_FALSE(ImmGetOpenStatus(context_)) << "nothing changed";

  // The old mode comes from the input method, not from the field: the field holds 0 here, yet the
  // answer is 2.
  EXPECT_EQ(int_of(fnIMESetMode, {handle(w), integer(5)}), 2) << "the mode before: closed";
  EXPECT_EQ(field(edit_, 11), 5);
  EXPECT_EQ(int_of(fnIMEGetMode, {handle(w)}), 5);

  EXPECT_EQ(int_of(fnIMESetMode, {handle(w), integer(0)}), 5) << "0 stores only";
  EXPECT_EQ(field(edit_, 11), 0);
  EXPECT_EQ(GetIMEModeFromIMM(w), 5) << "the input method left as it was";
  // The field is 0 by now, but the answer is still 5, because storing 0 left the context alone.
  EXPECT_EQ(int_of(fnIMESetMode, {handle(w), integer(0, true)}), 5) << "a null mode is its value, 0";

  EXPECT_EQ(int_of(fnIMESetMode, {handle(w), integer(3)}), 5);
  EXPECT_EQ(int_of(fnIMEGetMode, {handle(w)}), 3) << "detached";

  EXPECT_EQ(int_of(fnIMESetMode, {handle(nullptr), integer(4)}), -1);
  EXPECT_EQ(int_of(fnIMEGetMode, {handle(nullptr)}), -1);
  // A real edit window, but made directly and not by the window layer, so the handle alone is not
  // enough for the call to succeed.
  HWND stray = CreateWindowExA(0, "edit", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(int_of(fnIMESetMode, {handle(stray), integer(4)}), -1) << "not a control of the application";
  DestroyWindow(stray);
}

// The property: the field of each class, applied to the control's window.
TEST_F(ScriptInputMode, ThePropertyGoesToTheFieldOfTheClass) {
  OB_OBJECT* edit = edit_->object;
  // The getter reads the stored field, so the closed context plays no part in this 0.
  EXPECT_EQ(int_of(fnGetIMEModeProp, {}, edit), 0) << "the field's initial value";
  EXPECT_EQ(int_of(fnSetIMEModeProp, {integer(4)}, edit), 1);
  EXPECT_EQ(field(edit_, 11), 4);
  EXPECT_TRUE(ImmGetOpenStatus(context_));
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context_, &conversion, &sentence);
  // The mask includes the katakana bit to check that mode 4 leaves it off; bits outside the mask
  // are not compared.
  EXPECT_EQ(conversion & (IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE),
            (DWORD)(IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE));
  EXPECT_EQ(int_of(fnGetIMEModeProp, {}, edit), 4);
  EXPECT_EQ(int_of(fnSetIMEModeProp, {integer(0)}, edit), 1) << "0: stored, nothing applied";
  EXPECT_EQ(int_of(fnSetIMEModeProp, {integer(9)}, edit), 0);
  EXPECT_EQ(field(edit_, 11), 0);
  // The handler itself answers 0 here, so int_of, which expects 1, cannot be used. fnIMESetMode
  // differs: it takes a null mode by its value.
  EXPECT_EQ(call(fnSetIMEModeProp, {integer(4, true)}, edit).first, 0) << "a null mode fails the call";

  FN_CTLDATA* multi = recs_[1];
  EXPECT_EQ(int_of(fnSetIMEModeProp, {integer(8)}, multi->object), 1);
  EXPECT_EQ(field(multi, 11), 8);
  EXPECT_EQ(GetIMEModeFromIMM(multi->window), 8);

  // The rich text edit keeps its value in field 36.
  OB_OBJECT* rich = make(KV_SYSCLASS_RICHTEXTEDIT);
  ASSERT_NE(rich, nullptr);
  // This object has no control record, so the field functions are called directly with the class
  // id.
  EXPECT_EQ(FN_IMEModeSetField(C, rich, KV_SYSCLASS_RICHTEXTEDIT, 7), 1);
  EXPECT_EQ(ob_get_int_field(C, rich, 36), 7);
  EXPECT_EQ(ob_get_int_field(C, rich, 11), 0) << "not field 11";
  EXPECT_EQ(FN_IMEModeGetField(C, rich, KV_SYSCLASS_RICHTEXTEDIT), 7);

  // A class without the field stores nothing and reads 1.
  FN_CTLDATA* text = recs_[2];
  EXPECT_EQ(FN_IMEModeSetField(C, text->object, KV_SYSCLASS_STATICTEXT, 6), 1);
  EXPECT_EQ(int_of(fnGetIMEModeProp, {}, text->object), 1);
  // The range is checked even for a class that has no field: 6 is accepted without being stored, 9
  // is refused.
  EXPECT_EQ(FN_IMEModeSetField(C, text->object, KV_SYSCLASS_STATICTEXT, 9), 0);
  // An object without a control record.
  OB_OBJECT* loose = make(KV_SYSCLASS_SINGLELINEEDIT);
  // The class has the field, but without a record the getter answers -1 and not the field's value.
  EXPECT_EQ(int_of(fnGetIMEModeProp, {}, loose), -1);
  EXPECT_EQ(int_of(fnSetIMEModeProp, {integer(4)}, loose), 0);
}

TEST_F(ScriptInputMode, TheCompositionTextIsAStringNeverNull) {
  ASSERT_TRUE(kvplat_imm_set_result_reading(context_, "\x82\xA0\x82\xA2"));
  auto text_of = [&](HWND w) {
    auto [answer, r] = call(fnIMEGetCompositionText, {handle(w)});
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(r.item.type, OT_STRING);
    EXPECT_FALSE(r.item.flags & OT_FLAG_NULL);
    // A null pointer becomes a visible text, so it cannot pass for the empty string expected
    // below.
    const char* text = r.item.value ? (const char*)(uintptr_t)r.item.value : "<none>";
    return std::string(text);
  };
  EXPECT_EQ(text_of(edit_->window), "\x82\xA0\x82\xA2");
  EXPECT_EQ(text_of(nullptr), "");
  kvplat_imm_set_result_reading(context_, "");
  EXPECT_EQ(text_of(edit_->window), "");
}

}  // namespace
