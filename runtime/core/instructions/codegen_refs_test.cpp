// The object-argument reference and the class resolution helpers of
// machine-compiled routines.
#include <string>

#include "core/types/class_test_support.h"
#include "core/types/classref_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otcodegen.h"

namespace {

class CodegenRefTest : public ClassTest {
 protected:
  // The class needs its instance image before objects can be made from it, so the image is built
  // here, ahead of the runtime switches and of any test body.
  void SetUp() override {
    ClassTest::SetUp();
    cls_ = declare("n_obj", system("nonvisualobject"));
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(cls_)), 0);
    ob_set_runtime(ctx_, 1);
    ctx_->runtime_flag = 1;
  }
  // Counts the instances of the application's group; a group without an entry counts as having
  // none.
  uint32_t live_instances() {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx_, app_->group_id);
    return e ? e->instance_count : 0;
  }
  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

  OB_CLASS_HNDL cls_ = 0;
};

// Only an item that holds an instance makes it survive a collection; the
// instance is otherwise held by an uncounted word alone.
TEST_F(CodegenRefTest, OnlyInstanceItemsBecomeCountedHolders) {
  // Each row after the first changes one property that the helper tests: no instance, array,
  // reference packet, constant style, or a type that is not a class. Any one of them must leave
  // the reference count alone.
  const uint16_t obj = OB_HNDL_CLASS(cls_);
  struct Case {
    const char* what;
    uint16_t flags;
    uint16_t type;
    bool with_instance;
    bool counted;
  } cases[] = {
      {"object reference", OT_WITH_STYLE(0, OT_STYLE_HEAP), obj, true, true},
      {"no instance", OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), obj, false, false},
      {"array item", OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), obj, true, false},
      {"reference packet", OT_WITH_STYLE(OT_PASS_REFPAK, OT_STYLE_HEAP), obj, true, false},
      {"constant", OT_WITH_STYLE(0, OT_STYLE_CONST), obj, true, false},
      {"not class-typed", OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING, true, false},
  };
  for (const Case& c : cases) {
    OB_OBJECT* o = ob_create_obinst(ctx_, cls_);
    ASSERT_NE(o, nullptr) << c.what;
    uint32_t local = word(o);
    // This reference does not keep the object alive, but its word is zeroed when the object is
    // collected, so local shows afterwards whether the object survived.
    ob_insert_local_inst_ref_dbg(ctx_, o, &local, __FILE__, __LINE__);
    // Taken after the local reference is in place, so that any difference comes from the helper
    // alone.
    const uint32_t refs_before = o->references;
    OT_DATA_NODE item{c.with_instance ? word(o) : 0u, c.flags, c.type};
    const OT_DATA_NODE before = item;
    otcg_add_object_argument_reference(ctx_, &item);
    EXPECT_EQ(memcmp(&item, &before, sizeof item), 0) << c.what << ": the item itself is unchanged";
    EXPECT_EQ(o->references, refs_before + (c.counted ? 1u : 0u)) << c.what;
    ob_run_garbage_collection(ctx_, 1);
    EXPECT_EQ(local != 0, c.counted) << c.what;
    EXPECT_EQ(live_instances(), c.counted ? 1u : 0u) << c.what;
    if (c.counted) {
      // The helper registered the address of item.value, which lasts only for this pass of the
      // loop, so the reference is cleared before the item goes. The second collection then removes
      // the object, and the next row starts with no live instances.
      ob_clear_instance_ref(ctx_, &item.value);
      EXPECT_EQ(item.value, 0u) << c.what;
      ob_run_garbage_collection(ctx_, 1);
      EXPECT_EQ(live_instances(), 0u) << c.what << ": the helper's reference was the only counted one";
    }
  }
}

using CodegenGroupTest = BaseChildSession;

// The group and class that define a class, seen from the group using it.
TEST_F(CodegenGroupTest, EmbeddedGroupFollowsExternalReferences) {
  // In the first row the child group's identifier stands for a class defined in the base group, so
  // both group and class change. Without a class the group comes back null, even though a valid
  // one was passed in.
  struct Case {
    const char* what;
    OB_GROUP* group;
    uint16_t class_id;
    OB_GROUP* want_group;
    uint16_t want_class;
  } cases[] = {
      {"external reference", child_g_, base_ref_, base_g_, base_},
      {"own class", child_g_, child_, child_g_, child_},
      {"no class", child_g_, OB_NO_CLASS, nullptr, OB_NO_CLASS},
  };
  for (const Case& c : cases) {
    // Copies, because the helper overwrites both arguments in place.
    OB_GROUP* g = c.group;
    uint16_t id = c.class_id;
    EXPECT_EQ(otcg_embedded_group(ctx_, &g, &id), c.want_group) << c.what;
    EXPECT_EQ(g, c.want_group) << c.what;
    EXPECT_EQ(id, c.want_class) << c.what;
  }
}

}  // namespace
