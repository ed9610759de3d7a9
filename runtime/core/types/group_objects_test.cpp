// Objects created automatically for variables of auto-instantiated
// classes: a group's variables, made with the group's other objects and
// released together, and at every run; a routine's locals for each call;
// the fields of an instance.
#include "class_test_support.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/oblocks.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"

namespace {

class GroupObjectsTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    item_ = declare("n_service", system("nonvisualobject"));
    sys_event(item_, "constructor", "kvm_constructor");
    give_routines(item_);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(item_)), 0);
  }
  uint16_t var(const char* name, uint16_t type, uint16_t flags) {
    int status = 0;
    uint16_t index = ob_global_var_declare(ctx_, app_, name, type, 0, flags, &status);
    EXPECT_NE(index, OB_NO_INDEX);
    return index;
  }
  uint32_t value(uint16_t index) { return ob_group_var_table(ctx_, app_)->lookup->entries[index].value.value; }
  // The instances alive in every group of the session.
  uint32_t live() {
    uint32_t n = 0;
    for (uint32_t id = 0; id < ctx_->group_table_size; ++id)
      if (OB_GROUP_ENTRY* e = ob_find_group_state(ctx_, static_cast<uint16_t>(id))) n += e->instance_count;
    return n;
  }
  // The child class of the system classes, auto-instantiated as every
  // class derived from a structure; flags as a compiler declares its
  // variables.
  uint16_t child_class() {
    OB_CLASS_HNDL h = system("rowscriberchild");
    EXPECT_EQ(obIsClassAutoinstantiate(ctx_, h), 1);
    return OB_HNDL_CLASS(h);
  }
  static constexpr uint16_t kAutoFlags = 0x0C00 | OT_FLAG_AUTOINST;
  static OB_OBJECT* object(uint32_t word) { return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(word)); }

  OB_CLASS_HNDL item_ = 0;
};

TEST_F(GroupObjectsTest, OnlyAutoinstantiatedObjectVariablesGetObjects) {
  uint16_t cls = OB_HNDL_CLASS(item_);
  uint16_t plain = var("gl_plain", OT_LONG, 0x0800 | OT_FLAG_AUTOINST);
  EXPECT_EQ(ob_clear_group_objects(ctx_, app_), 0);  // nothing to release
  uint16_t automatic = var("n_auto", cls, 0x0C00 | OT_FLAG_AUTOINST);
  uint16_t manual = var("n_manual", cls, 0x0C00);
  uint16_t array = var("n_list", cls, 0x0C00 | OT_FLAG_AUTOINST | OT_FLAG_ARRAY);

  EXPECT_EQ(ob_init_group_objects(ctx_, app_), +ob_group_var_table(ctx_, app_)->lookup->count);
  OB_OBJECT* made = (OB_OBJECT*)(uintptr_t)value(automatic);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ob_object_reference_count(ctx_, made), 1);
  for (uint16_t other : {plain, manual, array}) EXPECT_EQ(value(other), 0u);
  ob_init_group_objects(ctx_, app_);
  EXPECT_EQ((OB_OBJECT*)(uintptr_t)value(automatic), made);  // kept, not made again

  EXPECT_EQ(ob_clear_group_objects(ctx_, app_), 1);
  EXPECT_EQ(value(automatic), 0u);
  EXPECT_EQ(ob_clear_group_objects(ctx_, app_), 0);
}

// Each run gives the variables of an auto-instantiated class an object of
// their own (a variable of another class none) and takes each back once at
// its end, before the instances and the session's copy of the variables
// go; the next run makes a new one.
TEST_F(GroupObjectsTest, EachRunMakesTheGroupsObjectsAndItsEndReleasesThemOnce) {
  // A locked group whose variables are private to each session, as a
  // group read from a library is: at the end of each run the session's
  // copy of its variables is replaced by a fresh one.
  OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), "run.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
  ASSERT_NE(g, nullptr);
  g->private_shared = 1;
  int status = 0;
  uint16_t automatic = ob_global_var_declare(ctx_, g, "gc_child", child_class(), 0, kAutoFlags, &status);
  uint16_t manual = ob_global_var_declare(ctx_, g, "n_manual", OB_HNDL_CLASS(item_), 0, 0x0C00, &status);
  ASSERT_NE(automatic, OB_NO_INDEX);
  ASSERT_NE(manual, OB_NO_INDEX);
  auto word = [&](uint16_t index) {
    OB_GROUP_ENTRY* own = ob_find_group_state(ctx_, g->group_id);
    OB_LOOKSYM* copy = own ? own->shared_vars : nullptr;
    EXPECT_TRUE(copy && copy->lookup && index < copy->lookup->count) << "the session's copy holds the variable";
    return copy && copy->lookup && index < copy->lookup->count ? copy->lookup->entries[index].value.value : 0u;
  };
  ob_reset_locked_groups(ctx_);  // the session's copy made before the declarations goes
  const uint32_t before = live();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ob_begin_run(ctx_);
    OB_OBJECT* made = object(word(automatic));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ob_object_reference_count(ctx_, made), 1);
    EXPECT_EQ(word(manual), 0u);
    EXPECT_EQ(live(), before + 1);
    ob_init_group_vars(ctx_, g);  // prepared again: the object is kept
    EXPECT_EQ(object(word(automatic)), made);
    EXPECT_EQ(live(), before + 1);
    // The group's stored table never holds one.
    EXPECT_EQ(g->shared_vars.lookup->entries[automatic].value.value, 0u);
    ob_end_run(ctx_);
    EXPECT_EQ(live(), before);
    EXPECT_EQ(word(automatic), 0u);
  }
}

// A routine's local of an auto-instantiated class has an object of its own
// in each call, whether the call's instance is a copy of the routine's
// record or a pushed frame, and lets go of it once when the call ends.
TEST_F(GroupObjectsTest, EachCallGivesALocalItsOwnObjectAndTakesItBack) {
  uint16_t rid = 0;
  OB_CLASS_DEF* d = ob_get_class_entry(ctx_, &app_, OB_HNDL_CLASS(item_));
  ASSERT_NE(d, nullptr);
  int status = 0;
  uint16_t symbol = ob_rout_declare(ctx_, app_, d, "of_run", nullptr, OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0,
                                    OB_NO_INDEX, &rid, app_->subpool, 0, &status);
  ASSERT_NE(symbol, OB_NO_INDEX);
  OB_ROUTINE* record = &d->routlist->records[OB_ROUTINE_INDEX(rid)];
  ctx_->current_routine = record;
  uint16_t plain = ob_local_var_declare(ctx_, app_, "ll_n", OT_LONG, 0, 0x0800, &status);
  uint16_t child = ob_local_var_declare(ctx_, app_, "lc_child", child_class(), 0, kAutoFlags, &status);
  ctx_->current_routine = nullptr;
  ASSERT_NE(plain, OB_NO_INDEX);
  ASSERT_NE(child, OB_NO_INDEX);
  const uint32_t before = live();
  struct Way {
    const char* what;
    OB_ROUTINE* (*open)(obThis*, OB_GROUP*, OB_ROUTINE*);
    void (*close)(obThis*, OB_ROUTINE*);
  } ways[] = {
      {"copy", [](obThis* c, OB_GROUP* g, OB_ROUTINE* r) { return ob_routine_inst_copy(c, g, r, g->subpool); },
       [](obThis* c, OB_ROUTINE* inst) {
         ob_routine_inst_release(c, inst);
         kvstg_fee(c->pool, inst);
       }},
      {"frame",
       [](obThis* c, OB_GROUP* g, OB_ROUTINE* r) {
         return ob_push_routine(c, r, g->subpool, g->group_id, 0x8000, 0, OB_STYLE_FUNCTION, 0);
       },
       [](obThis* c, OB_ROUTINE*) { ob_pop_routine(c); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    OB_ROUTINE* a = way.open(ctx_, app_, record);
    ASSERT_NE(a, nullptr);
    OB_ROUTINE* b = way.open(ctx_, app_, record);  // a nested call of the same routine
    ASSERT_NE(b, nullptr);
    OB_OBJECT* first = object(ob_local_value(ob_routine_locals(a), child)->value);
    OB_OBJECT* second = object(ob_local_value(ob_routine_locals(b), child)->value);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(ob_object_reference_count(ctx_, first), 1);
    EXPECT_EQ(ob_local_value(ob_routine_locals(a), plain)->value, 0u);
    EXPECT_EQ(live(), before + 2);
    way.close(ctx_, b);
    EXPECT_EQ(live(), before + 1);
    way.close(ctx_, a);
    EXPECT_EQ(live(), before);
    // The record itself never holds one.
    EXPECT_EQ(record->locals.lookup->entries[child].value.value, 0u);
  }
}

// A field of an auto-instantiated class holds an object from the moment
// its instance exists, released with the instance.
TEST_F(GroupObjectsTest, AFieldOfAnAutoinstantiatedClassHoldsItsOwnObject) {
  OB_CLASS_HNDL holder = declare("n_holder", system("nonvisualobject"));
  uint16_t own = field(holder, "ic_child", child_class(), kAutoFlags);
  ASSERT_NE(own, OB_NO_INDEX);
  const uint32_t index = fields_of("nonvisualobject") + own;  // after the inherited fields
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(holder)), 0);
  const uint32_t before = live();
  OB_OBJECT* inst = ob_create_obinst(ctx_, holder);
  ASSERT_NE(inst, nullptr);
  OT_DATA_NODE got{};
  ASSERT_EQ(inst->get_field(index, &got), 0);
  ASSERT_NE(got.value, 0u);
  EXPECT_EQ(ob_object_reference_count(ctx_, object(got.value)), 1);
  EXPECT_EQ(live(), before + 2);
  ob_destroy_obinst(ctx_, inst);
  EXPECT_EQ(live(), before);
}

}  // namespace
