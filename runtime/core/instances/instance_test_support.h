// Test support of the instance, field and garbage-collection tests: an
// application class "n_item" (a nonvisualobject) with fields of several
// types, whose create and destroy event scripts (the root class's events at
// the slots creation and destruction run) run in the execution loop and
// call the probe, and fail on request.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/types/class_test_support.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "pcode_probe.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"

class InstanceTest : public ClassTest {
 protected:
  // Field numbers of n_item: the inherited proxyname first.
  enum : uint32_t { kProxyname = KV_SYSFIELD_NONVISUALOBJECT_PROXYNAME, kNumber, kCount, kText, kOther, kFields };

  void SetUp() override {
    ClassTest::SetUp();
    item_ = declare("n_item", system("nonvisualobject"));
    uint16_t cid = OB_HNDL_CLASS(item_);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "number", OT_INTEGER), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "count", OT_LONG), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "text", OT_STRING), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "other", cid), 0);
    ctor_ = user_event(item_, "create");
    dtor_ = user_event(item_, "destroy");
    give_routines(item_);
    probe_ = obtest::ProbeRecorder::declare(ctx_, item_);
    ASSERT_NE(probe_, OB_NO_INDEX);
    fail_events(false);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, cid), 0);
    rt_vm_state(ctx_)->error_no_box = 1;  // the tests look at the errors raised, not at boxes
  }

  // The create and destroy events call the probe; failing ones then end
  // with a runtime error (a return that says a value follows without one).
  // The session's error flag is cleared: the next call runs.
  void fail_events(bool fail) {
    std::vector<uint16_t> code = obtest::ProbeRecorder::call_op(probe_, OB_HNDL_CLASS(item_));
    if (fail) code.insert(code.end(), {SM_RETURN, 0, 1});
    for (uint16_t slot : {ctor_, dtor_}) {
      OB_CLASS_DEF* d = def(item_);
      OB_ROUTINE* r = &d->routlist->records[OB_ROUTINE_INDEX(d->proto_list[d->vtable[slot].proto].record->code)];
      ASSERT_TRUE(obtest::set_routine_code(ctx_, app_, r, code));
    }
    ctx_->stop = 0;
  }

  OB_OBJECT* create() { return ob_create_obinst(ctx_, item_); }
  // An n_item nested in the parent; null when it was not created.
  OB_OBJECT* create_child(OB_OBJECT* parent) {
    OB_OBJECT* child = nullptr;
    return OB_OBJECT_LOCAL::create(ctx_, app_, OB_HNDL_CLASS(item_), parent, &child) == 0 ? child : nullptr;
  }
  OB_OBJECT_LOCAL* local(OB_OBJECT* o) { return static_cast<OB_OBJECT_LOCAL*>(o); }
  OB_RUNTIME_CLASS* runtime() { return ob_get_runtime_class(ctx_, app_, OB_HNDL_CLASS(item_)); }

  // The virtual-table slots whose scripts ran, in order.
  std::vector<uint16_t> slots_run() {
    std::vector<uint16_t> out;
    OB_CLASS_DEF* d = def(item_);
    for (const ProbeRun& r : recorder_.runs)
      for (uint16_t s = 0; s <= d->header->vtable_size; ++s)
        if (d->vtable[s].proto != OB_NO_INDEX && d->proto_list[d->vtable[s].proto].record->symbol == r.routine_id &&
            r.class_id == OB_HNDL_CLASS(item_)) {
          out.push_back(s);
          break;
        }
    return out;
  }

  // Live instances in the session's (the test's by default) instance list
  // of the group.
  uint32_t live_instances(obThis* session = nullptr) {
    OB_GROUP_ENTRY* e = ob_find_group_state(session ? session : ctx_, app_->group_id);
    return e ? e->instance_count : 0;
  }

  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }

  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

  obtest::ProbeRecorder recorder_;
  OB_CLASS_HNDL item_ = 0;
  uint16_t ctor_ = 0;
  uint16_t dtor_ = 0;
  uint16_t probe_ = OB_NO_INDEX;
};
