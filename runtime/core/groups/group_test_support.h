// Test support of the group table tests: a session with the system type
// group the runtime library carries, and groups whose main class descends
// from a system class.
#pragma once

#include <string>

#include "ob_section_test.h"
#include "lmi.h"
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "runtime_group.h"

// An instance that only records how it is destroyed.
class CountedInstance : public OB_OBJECT {
 public:
  int32_t KVAPI destroy(uint32_t word, int32_t force) override {
    ++destroyed;
    last_word = word;
    last_force = force;
    return 0;
  }
  int destroyed = 0;
  uint32_t last_word = 0;
  int32_t last_force = -1;
};

class GroupTest : public SessionTest {
 protected:
  GroupTest() : SessionTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
  }

  // A new group of the entry in the library, without classes.
  OB_GROUP* empty_group(const std::string& entry, const std::string& library = "") {
    return ob_new_group(ctx_, (library.empty() ? lib_ : library).c_str(), entry.c_str(), OB_LOCK_UNLOCKED,
                        OB_LOAD_COMPLETE);
  }
  // A new group whose main class (named like the entry without extension)
  // descends from the system class; its id.
  uint16_t group_with_class(const std::string& entry, const char* system_ancestor = "nonvisualobject",
                            const std::string& library = "") {
    OB_GROUP* g = empty_group(entry, library);
    EXPECT_NE(g, nullptr) << entry;
    if (!g) return OB_NO_GROUP;
    uint16_t id = g->group_id;
    std::string name = entry.substr(0, entry.find('.'));
    OB_CLASS_HNDL h = ob_class_declare(ctx_, id, name.c_str(), system(system_ancestor), OB_NO_CLASS);
    EXPECT_NE(OB_HNDL_CLASS(h), OB_NO_CLASS) << entry;
    return id;
  }
  // A new group whose main class descends from the main class of group
  // base through an external class reference, linked here as the linker
  // would; its id.
  uint16_t derived_group(const std::string& entry, uint16_t base) {
    OB_GROUP* g = empty_group(entry);
    OB_GROUP* bg = ob_group_find(ctx_, base);
    EXPECT_TRUE(g && bg) << entry;
    if (!g || !bg) return OB_NO_GROUP;
    uint16_t id = g->group_id;
    std::string base_name = ob_get_group_name(ctx_, base);
    int status = 0;
    uint16_t local = ob_add_external_class_ref(ctx_, base_name.c_str(), g, base,
                                               ob_type_reference(ctx_, bg, base_name.c_str()), 0, &status);
    EXPECT_NE(OB_NO_CLASS, local) << entry;
    OB_GLBSYM_ENTRY* ref = &g->glbsym->entries[g->glbsym->count - 1];
    ref->group = base;
    ref->word8 = ob_type_reference(ctx_, bg, base_name.c_str());
    ref->flags = static_cast<uint16_t>((ref->flags & ~OB_GLB_STATE_MASK) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
    std::string name = entry.substr(0, entry.find('.'));
    OB_CLASS_HNDL h = ob_class_declare(ctx_, id, name.c_str(), OB_HNDL(id, local), OB_NO_CLASS);
    EXPECT_NE(OB_NO_CLASS, OB_HNDL_CLASS(h)) << entry;
    return id;
  }
  // Whether the library holds the entry.
  bool has_entry(const std::string& library, const std::string& name) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, library.c_str(), 1, 0);
    if (!lib) return false;
    bool found = LMI_OpenEntry(lib, name.c_str(), 1, nullptr) == 0;
    if (found) LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
    return found;
  }
  OB_CLASS_HNDL system(const char* name) {
    return OB_HNDL(ctx_->system_group_id, kvtest::system_class(ctx_, name));
  }
  OB_GROUP_ENTRY* entry(uint16_t id) { return ob_group_entry(ctx_, id); }
  // Puts the items into the entry's instance list; the list's items.
  void** put_instances(uint16_t id, std::initializer_list<void*> items, uint32_t live) {
    OB_GROUP_ENTRY* e = entry(id);
    for (void* item : items)
      EXPECT_GE(sh_add_to_grwblk(pool_, &e->instances, &item, ctx_->group_subpool), 0);
    e->instance_count = live;
    return static_cast<void**>(e->instances.data);
  }
};
