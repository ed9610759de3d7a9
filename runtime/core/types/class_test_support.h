// Test support of the class and event tests: a session over the runtime
// library's system type group and an application group.
#pragma once

#include <string.h>

#include <vector>

#include "ob_section_test.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obtypedef.h"
#include "runtime_group.h"

class ClassTest : public SessionTest {
 protected:
  ClassTest() : SessionTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    SessionTest::SetUp();
    // In a program that carries the whole runtime, the system classes'
    // handlers are the program's own: the library is not loaded beside it.
    from_program_ = obtest::serve_from_program(ctx_);
#ifdef KV_TEST_OWN_RUNTIME
    ASSERT_TRUE(from_program_) << "the handlers are the program's own";
#endif
    sys_ = kvtest::open_runtime_group(ctx_);
    ASSERT_NE(sys_, nullptr);
    app_ = ob_new_group(ctx_, lib_.c_str(), "app.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    ASSERT_NE(app_, nullptr);
  }

  OB_CLASS_HNDL system(const char* name) {
    uint16_t id = kvtest::system_class(ctx_, name);
    EXPECT_NE(id, OB_NO_CLASS) << name;
    return OB_HNDL(sys_->group_id, id);
  }
  // An application class of the application group.
  OB_CLASS_HNDL declare(const char* name, OB_CLASS_HNDL ancestor, uint16_t outer = OB_NO_CLASS) {
    OB_CLASS_HNDL h = ob_class_declare(ctx_, app_->group_id, name, ancestor, outer);
    EXPECT_NE(OB_HNDL_CLASS(h), OB_NO_CLASS) << name;
    return h;
  }
  OB_CLASS_DEF* def(OB_CLASS_HNDL h) {
    OB_GROUP* g = ob_group_data_srch(ctx_, OB_HNDL_GROUP(h));
    return g ? ob_get_class_entry(ctx_, &g, OB_HNDL_CLASS(h)) : nullptr;
  }
  OB_GROUP* group_of(OB_CLASS_HNDL h) { return ob_group_data_srch(ctx_, OB_HNDL_GROUP(h)); }
  // Makes the application class findable by name over the libraries'
  // global declarations: declared in the application's group, which is
  // the application's, stored in the library list.
  void publish(const char* name, OB_CLASS_HNDL h, uint16_t entry_class) {
    ASSERT_NE(ob_add_glbsym_class(ctx_, app_, name, OB_GLB_DECL, 0, app_->group_id, OB_HNDL_CLASS(h), entry_class),
              OB_NO_INDEX);
    ASSERT_EQ(ob_group_save(ctx_, app_->group_id, lib_.c_str(), 0), 1);
    const char* libs[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, libs, 1), 1);
    ctx_->appl_library = kvstg_strdup(pool_, lib_.c_str(), nullptr);
    ctx_->appl_entry = kvstg_strdup(pool_, "app.pbg", nullptr);
  }
  // The instance fields of a system class, inherited ones included.
  uint16_t fields_of(const char* name) {
    OB_CLASS_DEF* d = def(system(name));
    return d ? d->header->fields : 0;
  }
  std::vector<OB_VTABLE_ENTRY> vtable(OB_CLASS_HNDL h) {
    OB_CLASS_DEF* d = def(h);
    return std::vector<OB_VTABLE_ENTRY>(d->vtable, d->vtable + d->header->vtable_size + 1);
  }
  // A field with the given flags; its entry index.
  uint16_t field(OB_CLASS_HNDL h, const char* name, uint16_t type, uint16_t flags = OB_FIELD_ADD_FLAGS,
                 uint16_t attributes = 0) {
    int inherited = -1, status = -1;
    return ob_type_field_decl(ctx_, group_of(h), OB_HNDL_CLASS(h), name, flags, attributes, type, nullptr,
                              &inherited, &status);
  }

  // Gives every prototype of the class without a routine a routine and
  // builds the virtual table again.
  void give_routines(OB_CLASS_HNDL h) {
    OB_CLASS_DEF* d = def(h);
    for (uint16_t k = 0; k < d->header->protos; ++k) {
      OB_PROTOTYPE* p = d->proto_list[k].record;
      if (p->code == OB_NO_INDEX) ob_proto_set_routine(ctx_, d, k, ob_add_routine(ctx_, d->routlist, 0, k, group_of(h)->subpool));
    }
    ASSERT_EQ(ob_build_proto_vtable(ctx_, group_of(h), d), 1);
  }
  // An event bound to a system event, its signature taken from it.
  uint16_t sys_event(OB_CLASS_HNDL h, const char* name, const char* event) {
    return ob_new_event(ctx_, h, name, event, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0);
  }
  // An event without arguments returning a long.
  uint16_t user_event(OB_CLASS_HNDL h, const char* name) {
    return ob_new_event(ctx_, h, name, nullptr, "long", 0, nullptr, nullptr, nullptr, nullptr, 0);
  }

  OB_GROUP* sys_ = nullptr;
  // Whether the handlers are the program's own (serve_from_program).
  bool from_program_ = false;
  OB_GROUP* app_ = nullptr;
};

inline bool operator==(const OB_VTABLE_ENTRY& a, const OB_VTABLE_ENTRY& b) { return memcmp(&a, &b, sizeof a) == 0; }
