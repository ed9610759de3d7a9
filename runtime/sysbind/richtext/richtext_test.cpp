// The rich-text edit class's slots bound to the rich-text library in a
// session with native binding: each slot's own late-binding function
// reaches its export by name. The resolved cells are process-wide, so this
// program keeps apart: it starts without the library on the path, where
// every one of the class's library slots fails with the library's name on
// every call while the Rowscriber control's engine methods work, and then
// finds the library's stand-in and acts on a control window of it.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "kvsysclass.h"
#include "latebinding_fixture.h"
#include "runtime_group.h"
#include "scoped_library.h"
#include "windows.h"

namespace {

class RichTextSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ctx_ = session_.ctx();
    rt_vm_state(ctx_)->error_no_box = 1;
    d_ = register_typedef(ctx_, ctx_->system_group_id);
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override { unsetenv("KVPATH"); }
  // Calls the slot's function with the object current (none for null) and
  // the arguments; its answer, the result item it left (the text copied
  // out for a string) and the error it raised.
  struct Answer {
    int32_t code;
    OT_DATA_NODE item;
    std::string text;
    int error;
    std::string error_text;
    uint32_t taken;  // the arguments the export took
  };
  Answer call(uint16_t class_id, uint16_t slot, OB_OBJECT* self, std::vector<OT_DATA_NODE> args = {}) {
    Answer a{};
    SysbindNative fn = function_at(d_, class_id, slot);
    EXPECT_NE(fn, nullptr) << slot;
    if (!fn) return a;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    OT_STACK_NODE returned{};
    OT_ARGLIST list{args.empty() ? nullptr : args.data(), nullptr, 0};
    OT_STACK_NODE* const saved_slot = ctx_->return_slot;
    OB_OBJECT* const saved_inst = ctx_->curr_rtinst;
    ctx_->return_slot = &returned;
    ctx_->curr_rtinst = self;
    ctx_->arglist = &list;
    a.code = fn(ctx_, (uint32_t)args.size());
    a.taken = list.cursor;
    ctx_->arglist = nullptr;
    ctx_->curr_rtinst = saved_inst;
    ctx_->return_slot = saved_slot;
    a.item = returned.item;
    if (a.item.type == OT_STRING && !(a.item.flags & OT_FLAG_NULL) && a.item.value)
      a.text = (const char*)(uintptr_t)a.item.value;
    a.error = ctx_->rt_error_id;
    char out[2048];
    const char* text = rt_vm_state(ctx_)->rt_error_text;
    const int n = a.error && text ? kvplat_cp932_to_utf8(text, -1, out, sizeof out) : 0;
    if (n > 0) a.error_text.assign(out, strnlen(out, n));
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    return a;
  }
  OT_DATA_NODE text(const char* s) {
    return OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(ctx_, s), OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obThis* ctx_ = nullptr;
  const OB_NATIVE_DESCRIPTOR* d_ = nullptr;
};

constexpr uint16_t kRichText = KV_SYSCLASS_RICHTEXTEDIT;

TEST_F(RichTextSlots, WithoutTheLibraryEachSlotFailsOnEveryCallAndOnceFoundReachesTheControl) {
  // The engine's stand-in answers the Rowscriber control's engine methods.
  setenv("KVPATH", SYSBIND_ENGINE_DIR, 1);
  ScopedLibrary engine(SYSBIND_ENGINE_DIR "/kvrze70j.dll");
  ASSERT_NE(engine.module(), nullptr);
  auto behave = reinterpret_cast<void (*)(int32_t, int32_t, SysbindNative)>(
      reinterpret_cast<void*>(GetProcAddress(engine.module(), "engine_behave")));
  ASSERT_NE(behave, nullptr);
  behave(7, 0, nullptr);
  std::vector<uint16_t> slots;
  for (uint16_t s = 34; s <= 83; ++s) slots.push_back(s);
  for (uint16_t s = 108; s <= 174; ++s) slots.push_back(s);
  ASSERT_EQ(slots.size(), 117u);
  for (int round = 0; round < 2; ++round) {
    for (uint16_t slot : slots) {
      Answer a = call(kRichText, slot, nullptr);
      EXPECT_EQ(a.code, 0) << slot;
      EXPECT_EQ(a.error, RT_ERR_DLL_OPEN) << slot;
      EXPECT_EQ(a.error_text, "外部関数に対する DLL ライブラリ kvrtc70j.dll のオープン エラーです") << slot;
    }
    // describe, through the Rowscriber control's slot bound to the engine.
    Answer describe = call(KV_SYSCLASS_ROWSCRIBER, 362, nullptr, {text("datawindow.table.select")});
    EXPECT_EQ(describe.code, 7) << round;
    EXPECT_EQ(describe.error, 0) << round;
  }
  EXPECT_EQ(GetModuleHandleA("kvrtc70j.dll"), nullptr);

  // With the stand-in on the path the next call loads it; a control window
  // of its class is then the object's window.
  setenv("KVPATH", KV_STANDIN_DIR, 1);
  OB_OBJECT* doc = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, kRichText, &doc), 1);
  Answer first = call(kRichText, 44, doc);
  EXPECT_EQ(first.code, 1);
  EXPECT_EQ(first.error, 0);
  EXPECT_EQ(first.item.type, OT_BOOLEAN);
  EXPECT_EQ(first.item.value, 0u) << "no window: the neutral value";
  ASSERT_NE(GetModuleHandleA("kvrtc70j.dll"), nullptr);
  HWND control = CreateWindowExA(0, "KVRTC70", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  ob_set_ulong_field(ctx_, doc, 0, (uint32_t)(uintptr_t)control);

  // wordwrap through its two slots; pointer through two exports, the getter
  // resolved now, its setter still to be found.
  struct Step {
    const char* what;
    uint16_t slot;
    std::vector<OT_DATA_NODE> args;
    uint16_t type;
    uint32_t value;
    const char* text;
  };
  const std::vector<Step> steps = {
      {"wordwrap set", 45, {OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}}, 0, 0, nullptr},
      {"wordwrap read", 44, {}, OT_BOOLEAN, 1, nullptr},
      {"pointer read before it is set", 34, {}, OT_STRING, 0, ""},
      {"pointer set", 35, {text("Cross!")}, 0, 0, nullptr},
      {"pointer read", 34, {}, OT_STRING, 0, "Cross!"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Answer a = call(kRichText, s.slot, doc, s.args);
    EXPECT_EQ(a.code, 1);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.item.type, s.type);
    if (s.text) {
      EXPECT_EQ(a.text, s.text);
    } else if (s.type) {
      EXPECT_EQ(a.item.value & 0xFFFF, s.value);
    }
  }
  // datasource through its three slots, one source class each; position
  // with two and with four references, each taken by the export.
  OB_OBJECT* store = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, KV_SYSCLASS_DATASTORE, &store), 1);
  const struct {
    uint16_t slot;
    uint16_t source;
  } sources[] = {{115, KV_SYSCLASS_DATASTORE}, {116, KV_SYSCLASS_ROWSCRIBER}, {117, KV_SYSCLASS_ROWSCRIBERCHILD}};
  for (const auto& s : sources) {
    Answer a = call(kRichText, s.slot, doc, {OT_DATA_NODE{(uint32_t)(uintptr_t)store, OT_WITH_STYLE(0, OT_STYLE_HEAP), s.source}});
    EXPECT_EQ(a.code, 1) << s.slot;
    EXPECT_EQ(a.error, 0) << s.slot;
    EXPECT_EQ(a.item.type, OT_INTEGER) << s.slot;
    EXPECT_EQ(a.taken, 1u) << s.slot;
  }
  ob_destroy_obinst(ctx_, store);
  for (const uint16_t slot : {142, 143}) {
    std::vector<OT_DATA_NODE> vars(slot == 142 ? 2 : 4, OT_DATA_NODE{5, 0x1D00, OT_LONG});
    std::vector<OT_DATA_NODE> refs;
    for (OT_DATA_NODE& v : vars)
      refs.push_back(OT_DATA_NODE{(uint32_t)(uintptr_t)ot_build_simple_refpak(ctx_, &v, 0xFFFF), 0x1D80, OT_LONG});
    Answer a = call(kRichText, slot, doc, refs);
    EXPECT_EQ(a.code, 1) << slot;
    EXPECT_EQ(a.item.type, KV_SYSENUM_BAND) << slot;
    EXPECT_EQ(a.taken, vars.size()) << slot;
    for (OT_DATA_NODE& r : refs) ot_release_refpak(ctx_, (OT_REFPAK*)(uintptr_t)r.value);
  }

  // The resolved cells stay: off the path, the calls still reach the
  // loaded library; a control destroyed forgets its values.
  setenv("KVPATH", "/nonexistent", 1);
  EXPECT_EQ(call(kRichText, 44, doc).item.value & 0xFFFF, 1u);
  DestroyWindow(control);
  HWND again = CreateWindowExA(0, "KVRTC70", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ob_set_ulong_field(ctx_, doc, 0, (uint32_t)(uintptr_t)again);
  EXPECT_EQ(call(kRichText, 44, doc).item.value & 0xFFFF, 0u) << "a new window starts neutral";
  DestroyWindow(again);
  ob_set_ulong_field(ctx_, doc, 0, 0);
  ob_destroy_obinst(ctx_, doc);
  behave(1, 0, nullptr);
}

}  // namespace
