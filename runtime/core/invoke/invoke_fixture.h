// Test support of the invoke tests: an application class with events whose
// routines run in the execution loop. A routine's code is given as
// instruction words; a routine that calls the probe event records what the
// session looked like while it ran (its frame, the call depth, the
// arguments as bound to its first locals).
#pragma once

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "core/types/class_test_support.h"
#include "core/api/obinvoke.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "pcode_probe.h"
#include "core/api/rtloop.h"
#include "shlist.h"
#include "core/api/smopcode.h"

struct Param {
  const char* type;
  const char* name;
  int32_t mode; // OB_PASS_*
};

class InvokeTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    cls_ = declare("n_calc", system(ancestor_));
  }
  // A hook refers to the test's own variables: it ends with the test, before
  // the session's end destroys what is left (running destructor events).
  void TearDown() override {
    probe_hook_ = nullptr;
    ClassTest::TearDown();
  }

  // The system class n_calc descends from.
  const char* ancestor_ = "nonvisualobject";
  OB_GROUP* group() { return group_of(cls_); }
  OB_CLASS_DEF* calc() { return def(cls_); }
  OB_RUNTIME_CLASS* runtime() { return ob_get_runtime_class(ctx_, group(), OB_HNDL_CLASS(cls_)); }

  // A user event of the class; its virtual-table slot.
  uint16_t event(const char* name, const char* ret, const std::vector<Param>& params = {}) {
    std::vector<int32_t> modes;
    std::vector<const char*> types, names;
    for (const Param& p : params) {
      modes.push_back(p.mode);
      types.push_back(p.type);
      names.push_back(p.name);
    }
    uint16_t slot = ob_new_event(ctx_, cls_, name, nullptr, ret, (uint32_t)params.size(), modes.data(),
                                 types.data(), names.data(), nullptr, 0);
    EXPECT_NE(slot, OB_NO_INDEX) << name;
    return slot;
  }
  OB_PROTOTYPE* proto(uint16_t slot) { return calc()->proto_list[calc()->vtable[slot].proto].record; }

  // Gives the event of the slot a routine whose first locals take the
  // parameters (a routine with fewer locals than parameters when asked).
  void script(uint16_t slot, const std::vector<uint16_t>& local_types) {
    OB_PROTOTYPE* p = proto(slot);
    p->code = ob_add_routine(ctx_, calc()->routlist, 0, calc()->vtable[slot].proto, group()->subpool);
    ASSERT_NE(p->code, OB_NO_INDEX);
    ASSERT_EQ(ob_build_proto_vtable(ctx_, group(), calc()), 1);
    ASSERT_NE(ob_open_routine(ctx_, calc(), p->symbol), nullptr);
    int i = 0;
    for (uint16_t type : local_types) {
      int status = 0;
      std::string name = "a" + std::to_string(i++);
      const bool held = type == OT_STRING || type == OT_DOUBLE || type == OT_DECIMAL || type == OT_DATE ||
                        type == OT_TIME || type == OT_DATETIME;
      uint16_t style = held ? OT_STYLE_HEAP : OT_STYLE_U32;
      EXPECT_NE(ob_local_var_declare(ctx_, group(), name.c_str(), type, 0,
                                     OT_WITH_STYLE(OT_FLAG_NULL, style), &status),
                OB_NO_INDEX);
    }
    ob_close_routine(ctx_);
  }
  // The instruction words of the slot's script routine (made by script()).
  void set_code(uint16_t slot, const std::vector<uint16_t>& words) {
    ASSERT_TRUE(obtest::set_routine_code(ctx_, group(), record(slot), words)) << "malformed code";
  }
  OB_ROUTINE* record(uint16_t slot) { return &calc()->routlist->records[OB_ROUTINE_INDEX(proto(slot)->code)]; }
  // The slot's script: its one long argument plus the mark.
  void script_plus(uint16_t slot, int32_t mark) {
    script(slot, {OT_LONG});
    set_code(slot, words(push_local(0), push_long(mark), std::vector<uint16_t>{SM_ADD_LONG}, return_top()));
  }

  // Instructions: a call of the class's event in that slot on the current
  // object (meant to take its arguments from the topmost nodes; the invoke
  // path reads one node too high today, so the tests pass none), the
  // probe's call, a return of the top node or of a long constant, a push of
  // a local.
  std::vector<uint16_t> call_op(uint16_t slot, uint16_t arg_count = 0) {
    return {SM_EVENTCALL, slot, arg_count, OB_HNDL_CLASS(cls_), 0, 0};
  }
  std::vector<uint16_t> probe_op() { return call_op(probe_slot()); }
  // The probe event, declared on first use (before the class's first call).
  uint16_t probe_slot() {
    if (probe_slot_ == OB_NO_INDEX) {
      probe_slot_ = obtest::ProbeRecorder::declare(ctx_, cls_);
      EXPECT_NE(probe_slot_, OB_NO_INDEX);
    }
    return probe_slot_;
  }
  // Binds a native function to the slot, which becomes a native routine.
  void bind_native(uint16_t slot, OB_NATIVE_FUNC fn) { obtest::ProbeRecorder::bind_native(calc(), slot, fn); }
  static std::vector<uint16_t> return_top() { return {SM_RETURN, 1, 0}; }
  static std::vector<uint16_t> push_long(int32_t v) {
    return {SM_PUSH_CONST_LONG, static_cast<uint16_t>(v), static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16)};
  }
  static std::vector<uint16_t> push_local(uint16_t index) { return {SM_PUSH_LOCAL_VAR, index}; }
  // A return that says a value follows without one: a runtime error that
  // stops the routine.
  static std::vector<uint16_t> fail_op() { return {SM_RETURN, 0, 1}; }
  template <typename... Parts>
  static std::vector<uint16_t> words(const Parts&... parts) {
    std::vector<uint16_t> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
  }

  // Makes the prototype of the slot one of another routine kind.
  void make_kind(uint16_t slot, uint16_t kind) {
    OB_PROTOTYPE* p = proto(slot);
    p->flags = (uint16_t)((p->flags & ~OB_PROTO_KIND_MASK) | (kind << OB_PROTO_KIND_SHIFT));
  }

  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{(uint32_t)v, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG}; }
  // A string held by pointer in the session's value sub-pool.
  OT_DATA_NODE stringv(const char* text) {
    char* data = kvstg_strdup(pool_, text, ctx_->value_subpool);
    return OT_DATA_NODE{(uint32_t)(uintptr_t)data, OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  }
  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }
  static bool is_null_of(const OT_DATA_NODE& v, uint16_t type) {
    return v.value == 0 && v.flags == OB_NULL_ANY_FLAGS && v.type == type;
  }

  int32_t call_event(uint16_t slot, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result) {
    return ob_invoke_runtime_class(runtime(), ctx_, nullptr, slot, (uint16_t)args.size(),
                                   args.empty() ? nullptr : args.data(), result);
  }
  // The event ue_kept(long), answering its argument, in slot, called once
  // so that its route is kept: that call's answer (0 when it ran).
  int32_t kept_event(uint16_t* slot) {
    *slot = event("ue_kept", "long", {{"long", "al_n", OB_PASS_VALUE}});
    script(*slot, {OT_LONG});
    set_code(*slot, words(push_local(0), return_top()));
    OT_DATA_NODE result{};
    return call_event(*slot, {longv(1)}, &result);
  }

  int32_t call_named(uint32_t mode, const char* name, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result) {
    return ob_invoke_runtime_class_by_name(runtime(), ctx_, nullptr, mode, name, (uint16_t)args.size(),
                                           args.empty() ? nullptr : args.data(), result);
  }

  // The probe's record of each call, and what else it runs (inside the
  // routine that called it).
  obtest::ProbeRecorder recorder_;
  std::vector<ProbeRun>& probes_ = recorder_.runs;
  std::function<void(obThis*)>& probe_hook_ = recorder_.hook;
  OB_CLASS_HNDL cls_ = 0;
  uint16_t probe_slot_ = OB_NO_INDEX;
};
