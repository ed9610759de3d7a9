// Test support of the instance, field and garbage-collection tests: an
// application class "n_item" (a nonvisualobject) with fields of several
// types, whose constructor and destructor run in the fake block runner.
#pragma once

#include <stdint.h>

#include <vector>

#include "../classes/class_test_support.h"
#include "fake_pcode_runner.h"
#include "obfield.h"
#include "obinst.h"
#include "obmgr.h"
#include "obref.h"
#include "rterror.h"

class InstanceTest : public ClassTest {
 protected:
  // Field numbers of n_item: the inherited classname first.
  enum : uint32_t { kClassname = 0, kNumber, kCount, kText, kOther, kFields };

  void SetUp() override {
    ClassTest::SetUp();
    item_ = declare("n_item", system("nonvisualobject"));
    uint16_t cid = OB_HNDL_CLASS(item_);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "number", OT_INTEGER), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "count", OT_LONG), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "text", OT_STRING), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "other", cid), 0);
    ctor_ = sys_event(item_, "constructor", "kvm_constructor");
    dtor_ = sys_event(item_, "destructor", "kvm_destructor");
    give_routines(item_);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, cid), 0);
  }

  OB_OBJECT* create() { return ob_create_obinst(ctx_, item_); }
  // An n_item nested in the parent; null when it was not created.
  OB_OBJECT* create_child(OB_OBJECT* parent) {
    OB_OBJECT* child = nullptr;
    return OB_OBJECT_LOCAL::create(ctx_, app_, OB_HNDL_CLASS(item_), parent, &child) == 0 ? child : nullptr;
  }
  OB_OBJECT_LOCAL* local(OB_OBJECT* o) { return static_cast<OB_OBJECT_LOCAL*>(o); }
  OB_RUNTIME_CLASS* runtime() { return ob_get_runtime_class(ctx_, app_, OB_HNDL_CLASS(item_)); }

  // The virtual-table slots the runner ran, in order.
  std::vector<uint16_t> slots_run() {
    std::vector<uint16_t> out;
    OB_CLASS_DEF* d = def(item_);
    for (const obtest::FakeRun& r : runner_.runs())
      for (uint16_t s = 0; s <= d->header->vtable_size; ++s)
        if (d->vtable[s].proto != OB_NO_INDEX && d->proto_list[d->vtable[s].proto].record->symbol == r.routine_id &&
            r.class_id == OB_HNDL_CLASS(item_)) {
          out.push_back(s);
          break;
        }
    return out;
  }

  // Live instances in the group's instance list.
  uint32_t live_instances() {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx_, app_->group_id);
    return e ? e->instance_count : 0;
  }

  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }

  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

  obtest::FakePcodeRunner runner_;
  OB_CLASS_HNDL item_ = 0;
  uint16_t ctor_ = 0;
  uint16_t dtor_ = 0;
};
