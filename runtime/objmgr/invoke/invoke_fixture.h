// Test support of the invoke tests: an application class with events whose
// routines run in the fake block runner.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "../classes/class_test_support.h"
#include "fake_pcode_runner.h"
#include "obinvoke.h"
#include "obroutine.h"
#include "otvalue.h"

struct Param {
  const char* type;
  const char* name;
  int32_t mode; // OB_PASS_*
};

class InvokeTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    cls_ = declare("n_calc", system("nonvisualobject"));
  }
  // A body refers to the test's own variables: it ends with the test, before
  // the session's end destroys what is left (running destructor events).
  void TearDown() override {
    runner_.body(nullptr);
    ClassTest::TearDown();
  }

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
      uint16_t style = type == OT_STRING ? OT_STYLE_HEAP : OT_STYLE_U32;
      EXPECT_NE(ob_local_var_declare(ctx_, group(), name.c_str(), type, 0,
                                     OT_WITH_STYLE(OT_FLAG_NULL, style), &status),
                OB_NO_INDEX);
    }
    ob_close_routine(ctx_);
  }
  // Makes the prototype of the slot one of another routine kind.
  void make_kind(uint16_t slot, uint16_t kind) {
    OB_PROTOTYPE* p = proto(slot);
    p->flags = (uint16_t)((p->flags & ~OB_PROTO_KIND_MASK) | (kind << OB_PROTO_KIND_SHIFT));
  }

  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{(uint32_t)v, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG}; }
  // A string held by pointer in the session's value sub-pool.
  OT_DATA_NODE stringv(const char* text) {
    char* data = kvstg_strdup(pool_, text, (KVSTG_SUBPOOL*)ctx_->value_subpool);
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
  int32_t call_named(uint32_t mode, const char* name, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result) {
    return ob_invoke_runtime_class_by_name(runtime(), ctx_, nullptr, mode, name, (uint16_t)args.size(),
                                           args.empty() ? nullptr : args.data(), result);
  }

  obtest::FakePcodeRunner runner_;
  OB_CLASS_HNDL cls_ = 0;
};
