// Object assignments: the conformance check of ANCESTOR (runtime error
// 20523 with both class names, nothing stored), copies of autoinstantiated
// objects, and the reference bookkeeping of OBINST.
#include <cstdio>

#include "assign_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/rtvmstate.h"

namespace {

using assigntest::pointer_of;
using assigntest::word_of;

const char* const kClasses =
    "class n_a : nonvisualobject\nendclass\n"
    "class n_b : nonvisualobject\nendclass\n"
    "class n_c : n_a\nendclass\n"
    "class n_s : nonvisualobject\nendclass\n";

class ObjectStore : public assigntest::StoreRun {
 protected:
  // A routine per store and mode: the target of the class, the value from
  // the source variable.
  void assemble_stores(const std::vector<std::pair<std::string, std::string>>& stores) {
    std::string text = std::string(kClasses) + "class u_obj\n";
    static const char* const kTargetPush[] = {"push_local_var_lv lv_t", "push_local_argref_rp ar_t",
                                              "push_local_var_rp lv_t"};
    for (size_t i = 0; i < stores.size(); ++i)
      for (int mode = 0; mode <= 2; ++mode)
        text += "  function long of_s" + std::to_string(i) + "_m" + std::to_string(mode) + "(ref " +
                stores[i].first + " ar_t)\n    local " + stores[i].first + " lv_t\n    local " + stores[i].first +
                " lv_s\n    " + kTargetPush[mode] + "\n    push_local_var lv_s\n    " + stores[i].second + " " +
                std::to_string(mode) + "\n  end\n";
    assemble(text + "endclass\n");
    empty_stack();
  }
  uint16_t class_id(const char* name) { return asm_.classes.at(name); }
  OB_OBJECT* make(const char* name) { return ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, class_id(name))); }
  OT_DATA_NODE holding(OB_OBJECT* inst, const char* cls) {
    return {word_of(inst), static_cast<uint16_t>(inst ? 0x0C00 : 0x0C01), class_id(cls)};
  }

  // Runs store i in the mode with the target holding old and the source
  // the value; the target's item afterwards (still holding its reference:
  // the test lets go of it with release()).
  OT_DATA_NODE* run_store(size_t i, int mode, const char* cls, OB_OBJECT* old, OB_OBJECT* value,
                         const char* value_cls) {
    const std::string name = "u_obj.of_s" + std::to_string(i) + "_m" + std::to_string(mode);
    OT_DATA_NODE& item = item_;
    item = holding(old, cls);
    OT_DATA_NODE* target = mode == RT_ACCESS_REFPAK ? &item : &local(name, assigntest::kTarget);
    *target = item;
    if (old) ob_insert_instance_ref(ctx_, old, &target->value);
    OT_REFPAK* packet = nullptr;
    if (mode == RT_ACCESS_REFPAK) {
      packet = ot_build_simple_refpak(ctx_, &item, asm_.group_id);
      local(name, assigntest::kArg) = {word_of(packet), static_cast<uint16_t>(item.flags | OT_PASS_REFPAK), item.type};
    }
    local(name, assigntest::kSource) = holding(value, value_cls);
    ctx_->rt_error_id = 0;
    last_run_ = run(name);
    ctx_->stop = 0;
    clear_stack();
    ot_release_refpak(ctx_, packet);
    return target;
  }
  void release(OT_DATA_NODE* target) {
    if (target->value) ob_clear_instance_ref_no_del(ctx_, &target->value);
  }
  // The test's own reference, so that an instance a store lets go of stays
  // readable; its count includes that reference.
  void keep(OB_OBJECT* inst) {
    kept_.push_back(word_of(inst));
  }
  void hold_kept() {
    for (uint32_t& w : kept_) ob_insert_instance_ref(ctx_, pointer_of<OB_OBJECT>(w), &w);
  }
  void destroy_kept() {
    std::vector<OB_OBJECT*> instances;
    for (uint32_t& w : kept_) {
      instances.push_back(pointer_of<OB_OBJECT>(w));
      ob_clear_instance_ref_no_del(ctx_, &w);
    }
    for (OB_OBJECT* inst : instances) ob_destroy_obinst(ctx_, inst);
    kept_.clear();
  }
  std::vector<uint32_t> kept_;
  OT_DATA_NODE item_{};
  int32_t last_run_ = 0;
};

TEST_F(ObjectStore, AncestorChecksTheClassInEveryMode) {
  assemble_stores({{"n_a", "assign_ancestor"}});
  char expected_text[512];
  std::snprintf(expected_text, sizeof expected_text, rt_load_error_text(ctx_, RT_ERR_ASSIGN_OBJECT, "test"), "n_b",
                "n_a");
  // An absorbed error lets the routine go on, but stores nothing either.
  const struct {
    const char* value_class;
    bool stored;
    int absorbed;
  } cases[] = {{"n_a", true, 0}, {"n_c", true, 0}, {"n_b", false, 0}, {"n_b", false, 1}};
  for (const auto& c : cases) {
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    for (int mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(std::string(c.value_class) + " mode " + std::to_string(mode) + " absorbed " +
                   std::to_string(c.absorbed));
      OB_OBJECT* old = make("n_a");
      OB_OBJECT* value = make(c.value_class);
      ASSERT_NE(old, nullptr);
      ASSERT_NE(value, nullptr);
      kept_.reserve(2);
      keep(old);
      keep(value);
      hold_kept();
      OT_DATA_NODE* result = run_store(0, mode, "n_a", old, value, c.value_class);
      EXPECT_EQ(result->value, word_of(c.stored ? value : old));
      EXPECT_EQ(result->flags & OT_FLAG_NULL, 0);
      EXPECT_EQ(+ctx_->rt_error_id, c.stored ? 0 : RT_ERR_ASSIGN_OBJECT);
      if (!c.stored) {
        EXPECT_STREQ(rt_vm_state(ctx_)->rt_error_text, expected_text);
      }
      EXPECT_EQ(last_run_, c.stored || c.absorbed ? RT_LOOP_DONE : RT_LOOP_STOPPED);
      EXPECT_EQ(ob_object_reference_count(ctx_, c.stored ? value : old), 2);
      EXPECT_EQ(ob_object_reference_count(ctx_, c.stored ? old : value), 1);
      release(result);
      destroy_kept();
    }
  }
}

TEST_F(ObjectStore, AutoinstantiatedObjectsAreCopied) {
  assemble_stores({{"n_s", "assign_ancestor"}});
  OB_GROUP* group = asm_.group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &group, class_id("n_s"));
  ASSERT_NE(def, nullptr);
  def->record->flags |= OB_TREC_AUTOINST;
  for (int mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    OB_OBJECT* value = make("n_s");
    ASSERT_NE(value, nullptr);
    uint32_t holder = word_of(value);  // the assigned object is held elsewhere too
    ob_insert_instance_ref(ctx_, value, &holder);
    OT_DATA_NODE* result = run_store(0, mode, "n_s", nullptr, value, "n_s");
    OB_OBJECT* copy = pointer_of<OB_OBJECT>(result->value);
    EXPECT_NE(copy, nullptr);
    EXPECT_NE(copy, value);
    EXPECT_EQ(ob_object_reference_count(ctx_, value), 1);
    EXPECT_EQ(ob_object_reference_count(ctx_, copy), 1);
    release(result);
    ob_destroy_obinst(ctx_, copy);
    ob_clear_instance_ref_no_del(ctx_, &holder);
    ob_destroy_obinst(ctx_, value);
  }
}

TEST_F(ObjectStore, ObinstKeepsReferenceCountsRight) {
  assemble_stores({{"n_a", "assign_obinst"}});
  for (int mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    OB_OBJECT* a = make("n_a");
    OB_OBJECT* b = make("n_a");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    kept_.reserve(2);
    keep(a);
    keep(b);
    hold_kept();
    // The instance the target holds already: nothing changes.
    OT_DATA_NODE* result = run_store(0, mode, "n_a", a, a, "n_a");
    EXPECT_EQ(result->value, word_of(a));
    EXPECT_EQ(ob_object_reference_count(ctx_, a), 2);
    release(result);
    // Another instance: the old reference goes, the new one is counted.
    result = run_store(0, mode, "n_a", a, b, "n_a");
    EXPECT_EQ(result->value, word_of(b));
    EXPECT_EQ(ob_object_reference_count(ctx_, a), 1);
    EXPECT_EQ(ob_object_reference_count(ctx_, b), 2);
    release(result);
    // NULL: the reference goes, the target is NULL.
    result = run_store(0, mode, "n_a", b, nullptr, "n_a");
    EXPECT_EQ(result->value, 0u);
    EXPECT_EQ(result->flags & OT_FLAG_NULL, OT_FLAG_NULL);
    EXPECT_EQ(ob_object_reference_count(ctx_, b), 1);
    destroy_kept();
  }
}

}  // namespace
