// Test support of the resolution tests: application classes with function
// prototypes and routines, over the system type group of the test fixture.
#pragma once

#include <string>
#include <vector>

#include "class_test_support.h"
#include "core/api/obclassref.h"
#include "core/api/oboverload.h"

class OverloadTest : public ClassTest {
 protected:
  // u_base and its descendant u_child, and u_other beside them.
  void SetUp() override {
    ClassTest::SetUp();
    base_ = declare("u_base", system("nonvisualobject"));
    child_ = declare("u_child", base_);
    other_ = declare("u_other", system("nonvisualobject"));
  }

  struct Fn {
    const char* name;
    std::vector<OB_PARAM_DESC> params;
    uint32_t access = OB_LEVEL_PUBLIC;
    uint16_t ret = OT_LONG;
  };

  static OB_PARAM_DESC param(uint16_t type, uint32_t mode = OB_PASS_VALUE) {
    return OB_PARAM_DESC{OB_NO_INDEX, 0, type, (uint16_t)(mode << OB_PARM_MODE_SHIFT)};
  }

  // Adds the functions to the class, gives them routines and builds the
  // virtual table.
  void functions(OB_CLASS_HNDL h, const std::vector<Fn>& fns) {
    for (const Fn& f : fns) {
      int status = -1;
      ob_type_proto_add(ctx_, group_of(h), OB_HNDL_CLASS(h), f.name, 0, f.ret, OB_NO_INDEX, f.params.data(),
                        (uint32_t)f.params.size(), 0, nullptr, nullptr, 0, 0, f.access, 1, 1, OB_NO_INDEX, 0,
                        &status);
      ASSERT_EQ(status, 0) << f.name;
    }
    give_routines(h);
  }

  // The argument type of a value of a class of the application group.
  OB_ARG_TYPE object(OB_CLASS_HNDL h, bool by_ref = false) {
    return OB_ARG_TYPE{OB_HNDL_CLASS(h), OB_HNDL_GROUP(h), (uint16_t)(by_ref ? OB_ARGT_BYREF : 0), 0, nullptr};
  }
  static OB_ARG_TYPE simple(uint16_t type, bool by_ref = false) {
    return OB_ARG_TYPE{type, OB_NO_GROUP, (uint16_t)(by_ref ? OB_ARGT_BYREF : 0), 0, nullptr};
  }

  struct Found {
    uint16_t slot;
    uint32_t reason;
    OB_GROUP* group;
    uint16_t class_id;
    std::string name;
  };
  // Resolves the call on the class from an unrelated caller.
  Found find(OB_CLASS_HNDL h, const char* name, const std::vector<OB_ARG_TYPE>& args,
             int access_type = OB_ACCESS_UNRELATED) {
    Found r{OB_NO_INDEX, 99, group_of(h), OB_HNDL_CLASS(h), ""};
    uint16_t ret = 0, proto = 0;
    uint32_t kind = 0;
    const char* library = nullptr;
    ob_type_proto_ref(ctx_, &r.group, &r.class_id, name, 0, access_type, args.data(), (uint32_t)args.size(), &ret,
                      &kind, &library, &proto, &r.slot, &r.reason);
    if (r.slot != OB_NO_INDEX) {
      OB_CLASS_DEF* d = ob_get_class_entry(ctx_, &r.group, r.class_id);
      r.name = (const char*)OB_CONST_ADDR(r.group->type_table->proto_names, d->proto_list[proto].record->name);
    }
    return r;
  }

  OB_CLASS_HNDL base_ = 0, child_ = 0, other_ = 0;
};
