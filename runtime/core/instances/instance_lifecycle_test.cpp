// Creation and destruction of local instances: the constructor and
// destructor events, failures that leave no instance, the creation guard,
// and the clearing of every holder.
#include <string.h>

#include "instance_private.h"
#include "instance_test_support.h"
#include "core/api/obarray.h"
#include "core/api/obconpool.h"
#include "core/api/obnarray.h"
#include "core/api/rtrunctl.h"
#include "shlist.h"
#include "kvsysslots.h"

namespace {

TEST_F(InstanceTest, ConstructorAndDestructorRunAtSlotsZeroAndOne) {
  ASSERT_EQ(ctor_, KV_SYSSLOT_KORVOBJECT_CREATE);
  ASSERT_EQ(dtor_, KV_SYSSLOT_KORVOBJECT_DESTROY);
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(slots_run(), std::vector<uint16_t>({0}));
  EXPECT_EQ(live_instances(), 1u);
  EXPECT_EQ(ob_destroy_obinst(ctx_, o), 1);
  EXPECT_EQ(slots_run(), std::vector<uint16_t>({0, 1}));
  EXPECT_EQ(live_instances(), 0u);
}

// A session derived from the test's lists the instances it makes apart
// from its parent's: destroying one leaves the other's list alone, and
// the derived session's end destroys its own instances, running their
// destructors, and none of the parent's.
TEST_F(InstanceTest, EachSessionOfAFamilyListsTheInstancesItMakes) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  OB_OBJECT* mine = create();
  OB_OBJECT* theirs = ob_create_obinst(child, item_);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(live_instances(), 1u);
  EXPECT_EQ(live_instances(child), 1u);
  OB_OBJECT* kept = create();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(ob_destroy_obinst(ctx_, mine), 1);
  EXPECT_EQ(live_instances(), 1u);
  EXPECT_EQ(live_instances(child), 1u);
  ob_mgr_terminate(child);
  EXPECT_EQ(slots_run(), std::vector<uint16_t>({0, 0, 0, 1, 1})) << "the derived session's instance was destroyed";
  EXPECT_EQ(live_instances(), 1u);
  EXPECT_EQ(ob_destroy_obinst(ctx_, kept), 1);
  EXPECT_EQ(live_instances(), 0u);
}

// Blocks in use in a group's sub-pool.
int CALLBACK count_block(const HK_BLOCK_INFO* info, void* ctx) {
  if (info->in_use) ++*static_cast<uint32_t*>(ctx);
  return 1;
}

uint32_t blocks_in_use(OB_GROUP* group) {
  uint32_t blocks = 0;
  hk_pool_walk(group->subpool->kitpool, count_block, &blocks);
  return blocks;
}

// The image of a class of the shared group keeps its values as long as the
// group: a session derived from the test's builds it again (a default text,
// a bounded array whose items hold texts, an unbounded array) and ends; an
// instance the test's session makes afterwards copies them whole (the
// sanitizer build catches a read of the ended session's memory), and
// building the image again, here and on another derived session, gives the
// former values back to the group.
TEST_F(InstanceTest, AnImageBuiltByADerivedSessionOutlivesIt) {
  const uint16_t cid = OB_HNDL_CLASS(item_);
  static const char text[] = "Shared default";
  uint32_t offset = ob_add_const_data(ctx_, app_->conpool, text, OB_CONST_TEXT, 1, sizeof text);
  ASSERT_NE(offset, OB_CONST_FAIL);
  ob_set_field_init_value(ctx_, app_, cid, ob_type_field_search(ctx_, app_, cid, "text", nullptr, nullptr), offset);
  uint16_t bounded[6] = {0, 0x0C00};
  const int32_t three[] = {1, 3};
  ob_set_arraydef(ctx_, bounded, 1, OB_ARRAYDEF_BOUNDED_KIND, three);
  uint16_t unbounded[2] = {0, 0x0C00};
  const uint16_t array_flags = OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY;
  int inherited = 0, status = 0;
  ASSERT_NE(ob_type_field_decl(ctx_, app_, cid, "names", array_flags, 0, OT_STRING, bounded, &inherited, &status),
            OB_NO_INDEX);
  ASSERT_NE(ob_type_field_decl(ctx_, app_, cid, "more", array_flags, 0, OT_STRING, unbounded, &inherited, &status),
            OB_NO_INDEX);
  uint16_t names = 0, more = 0;
  ob_type_field_search(ctx_, app_, cid, "names", nullptr, &names);
  ob_type_field_search(ctx_, app_, cid, "more", nullptr, &more);

  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  ASSERT_EQ(ob_build_instance_image(child, app_, cid), 0);
  ob_mgr_terminate(child);

  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const OT_DATA_NODE* fields = local(o)->fields;
  ASSERT_GT(local(o)->field_count, (uint32_t)more);
  EXPECT_STREQ((const char*)(uintptr_t)fields[kText].value, text);
  const OB_NARRAY* list = (const OB_NARRAY*)(uintptr_t)fields[names].value;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->item_count, 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_STREQ((const char*)(uintptr_t)((OT_DATA_NODE*)list->items)[i].value, "");
  const OB_NARRAY* rest = (const OB_NARRAY*)(uintptr_t)fields[more].value;
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->kind, OB_NARRAY_UNBOUNDED);
  EXPECT_EQ(ob_destroy_obinst(ctx_, o), 1);

  uint32_t settled = 0;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, cid), 0);
    ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
    ASSERT_EQ(ob_build_instance_image(child, app_, cid), 0);
    ob_mgr_terminate(child);
    if (round == 0) settled = blocks_in_use(app_);
    EXPECT_EQ(blocks_in_use(app_), settled) << "round " << round;
  }
}

// Leaving the list of a group the session holds nothing of (an instance
// record never listed there) changes nothing and makes no record of the
// group for the session.
TEST_F(InstanceTest, LeavingAListTheSessionNeverHadMakesNoRecord) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  OB_OBJECT_LOCAL unlisted;
  unlisted.session = child;
  unlisted.runtime_class = runtime();
  ASSERT_NE(unlisted.runtime_class, nullptr);
  ob_instlist_leave(child, &unlisted);
  EXPECT_EQ(ob_find_group_state(child, app_->group_id), nullptr);
  EXPECT_EQ(live_instances(child), 0u);
  ob_mgr_terminate(child);
}

TEST_F(InstanceTest, DestroyingClearsEveryHolder) {
  OB_OBJECT* target = create();
  OB_OBJECT* holder = create();
  ASSERT_NE(target, nullptr);
  ASSERT_NE(holder, nullptr);
  uint32_t counted = word(target), local_word = word(target);
  ob_insert_instance_ref(ctx_, target, &counted);
  ob_insert_local_inst_ref_dbg(ctx_, target, &local_word, __FILE__, __LINE__);
  ASSERT_EQ(ob_set_obinst_field(ctx_, holder, kOther, target), 1);
  EXPECT_EQ(ob_object_reference_count(ctx_, target), 3);
  EXPECT_EQ(ob_destroy_obinst(ctx_, target), 1);
  EXPECT_EQ(counted, 0u);
  EXPECT_EQ(local_word, 0u);
  EXPECT_EQ(local(holder)->fields[kOther].value, 0u);
  EXPECT_EQ(ob_destroy_obinst(ctx_, holder), 1);
}

TEST_F(InstanceTest, FailingConstructorLeavesNoInstance) {
  // A first instance makes the runtime class and the instance list, a first
  // error the session's error text, as long as that of the error to come.
  ob_destroy_obinst(ctx_, create());
  rt_error(ctx_, RT_ERR_NO_RETURN_VALUE);
  DWORD before = bytes_in_use();
  fail_events(true);
  OB_OBJECT* inst = reinterpret_cast<OB_OBJECT*>(1);
  EXPECT_EQ(OB_OBJECT_LOCAL::create(ctx_, app_, OB_HNDL_CLASS(item_), nullptr, &inst), RT_LOOP_STOPPED);
  EXPECT_EQ(inst, nullptr);
  EXPECT_EQ(live_instances(), 0u);
  // The constructor's error stops the loop: the forced destroy that follows
  // cannot run the destructor; everything went back.
  EXPECT_EQ(slots_run(), std::vector<uint16_t>({0, 1, 0}));
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NO_RETURN_VALUE);
  EXPECT_EQ(bytes_in_use(), before);
}

TEST_F(InstanceTest, CreationWhileTheSameClassIsInitialisedRaisesTheGuardError) {
  OB_OBJECT* busy = create();
  ASSERT_NE(busy, nullptr);
  size_t runs = recorder_.runs.size();
  // The session is initialising an instance of n_item.
  SH_LIST* list = shlist_new(pool_, ctx_->value_subpool);
  OB_CREATE_GUARD guard = {ctx_, local(busy), 0};
  ASSERT_TRUE(shlist_insert(list, &guard));
  ctx_->creating = list;
  EXPECT_EQ(create(), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_RECURSION);
  ctx_->stop = 0;  // the error's flag
  // A failed initialise stops the creation: no constructor ran.
  EXPECT_EQ(recorder_.runs.size(), runs);
  EXPECT_EQ(live_instances(), 1u);
  // Another class is not held back.
  OB_OBJECT* other = ob_create_obinst(ctx_, system("nonvisualobject"));
  EXPECT_NE(other, nullptr);
  shlist_delete(list);
  ctx_->creating = nullptr;
  ob_destroy_obinst(ctx_, other);
  ob_destroy_obinst(ctx_, busy);
}

TEST_F(InstanceTest, FailedInitializeRunsNoConstructor) {
  // A class without a definition cannot be initialised.
  OB_CLASS_HNDL undefined = OB_HNDL(app_->group_id, OB_APPL_CLASS_ID(0x3FF0));
  EXPECT_EQ(ob_create_obinst(ctx_, undefined), nullptr);
  EXPECT_TRUE(recorder_.runs.empty());
  EXPECT_EQ(live_instances(), 0u);
}

TEST_F(InstanceTest, DestructorErrorStaysOtherwiseThePreviousErrorIsKept) {
  const struct {
    bool fails;
    int expected;
  } cases[] = {{false, 12345}, {true, RT_ERR_NO_RETURN_VALUE}};
  for (const auto& c : cases) {
    OB_OBJECT* o = create();
    ASSERT_NE(o, nullptr);
    ctx_->rt_error_id = 12345;
    fail_events(c.fails);
    OB_OBJECT* keep = o;
    // Forced, so that a failing destructor does not leave the record.
    EXPECT_GE(keep->destroy(0, 1), c.fails ? OB_E_FAIL : 0);
    EXPECT_EQ(+ctx_->rt_error_id, c.expected) << c.fails;
    fail_events(false);
  }
}

TEST_F(InstanceTest, DestroyWithoutForceThatFailsKeepsTheRecord) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  fail_events(true);
  EXPECT_EQ(ob_destroy_obinst(ctx_, o), 0);
  // Deinitialised, but the record is still allocated and readable.
  EXPECT_EQ(local(o)->fields, nullptr);
  EXPECT_EQ(live_instances(), 0u);
  fail_events(false);
  EXPECT_EQ(o->delete_object(1), 0);
}

TEST_F(InstanceTest, InstanceListReusesFreedSlots) {
  OB_OBJECT* a = create();
  OB_OBJECT* b = create();
  OB_OBJECT* c = create();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(local(b)->instlist_slot, 1u);
  uint32_t slot_of_b = local(b)->instlist_slot;
  ob_destroy_obinst(ctx_, b);
  OB_OBJECT* d = create();
  EXPECT_EQ(local(d)->instlist_slot, slot_of_b);
  SH_LIST* list = ob_get_group_instlist_as_shlist(ctx_, app_->group_id);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(shlist_get_count(list), 3u);
  ob_delete_instlist_shlist(ctx_, list);
  for (OB_OBJECT* o : {a, c, d}) ob_destroy_obinst(ctx_, o);
  EXPECT_EQ(live_instances(), 0u);
}

TEST_F(InstanceTest, CopyOfAnUnreferencedInstanceIsTheInstanceItself) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(ob_copy_rtinst(ctx_, o), o);
  EXPECT_EQ(ob_copy_rtinst(ctx_, nullptr), nullptr);
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, CloneCopiesFieldsDeeplyAndJoinsTheList) {
  OB_OBJECT* o = create();
  OB_OBJECT* other = create();
  ASSERT_TRUE(o && other);
  uint32_t holder = word(o);
  ob_insert_instance_ref(ctx_, o, &holder);
  ASSERT_EQ(ob_set_long_field(ctx_, o, kCount, 77), 0);
  OT_DATA_NODE text = {word(kvstg_strdup(pool_, "abc", ctx_->lvalue_subpool)),
                       OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  ASSERT_EQ(o->set_field(kText, &text), 0);
  ASSERT_EQ(ob_set_obinst_field(ctx_, o, kOther, other), 1);
  OB_OBJECT* copy = ob_copy_rtinst(ctx_, o);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, o);
  EXPECT_EQ(live_instances(), 3u);
  EXPECT_EQ(ob_object_reference_count(ctx_, copy), 0);
  EXPECT_EQ(local(copy)->fields[kCount].value, 77u);
  EXPECT_NE(local(copy)->fields[kText].value, local(o)->fields[kText].value);
  EXPECT_STREQ(reinterpret_cast<const char*>(local(copy)->fields[kText].value), "abc");
  // Both copies hold the other instance, each through its own entry.
  EXPECT_EQ(ob_object_reference_count(ctx_, other), 2);
  ob_destroy_obinst(ctx_, copy);
  EXPECT_EQ(ob_object_reference_count(ctx_, other), 1);
  // o goes with its last reference, and other with o's field.
  ob_clear_instance_ref(ctx_, &holder);
  EXPECT_EQ(live_instances(), 0u);
}

TEST_F(InstanceTest, CompareIsIdentityForInstancesThatAreNoStructures) {
  OB_OBJECT* a = create();
  OB_OBJECT* b = create();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(ob_object_compare(ctx_, a, a), 1);
  EXPECT_EQ(ob_object_compare(ctx_, a, b), 0);  // fields equal, instances not
  EXPECT_EQ(ob_object_compare(ctx_, a, nullptr), 0);
  ob_destroy_obinst(ctx_, a);
  ob_destroy_obinst(ctx_, b);
}

TEST_F(InstanceTest, CreateObjectFillsTheResultItem) {
  OT_DATA_NODE result{};
  EXPECT_EQ(ob_create_object(ctx_, &result, app_, OB_HNDL_CLASS(item_)), 1);
  EXPECT_NE(result.value, 0u);
  EXPECT_EQ(result.flags, OB_CREATED_FLAGS);
  EXPECT_EQ(result.type, OB_HNDL_CLASS(item_));
  ob_destroy_obinst(ctx_, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(result.value)));
  fail_events(true);
  EXPECT_EQ(ob_create_object(ctx_, &result, app_, OB_HNDL_CLASS(item_)), 0);
  EXPECT_EQ(result.value, 0u);
  EXPECT_EQ(result.flags, OB_NOT_CREATED_FLAGS);
}

TEST_F(InstanceTest, NestedInstanceIsRegisteredWithItsParent) {
  OB_OBJECT* parent = create();
  ASSERT_NE(parent, nullptr);
  OB_OBJECT* child = create_child(parent);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ob_get_parent_obinst(ctx_, child), parent);
  EXPECT_EQ(ob_get_primary_rtinst(ctx_, child), parent);
  EXPECT_EQ(ob_object_reference_count(ctx_, parent), 1);
  ob_destroy_obinst(ctx_, child);
  EXPECT_EQ(ob_object_reference_count(ctx_, parent), 0);
  // The other way round: the parent's end clears the child's parent word.
  child = create_child(parent);
  ASSERT_NE(child, nullptr);
  ob_destroy_obinst(ctx_, parent);
  EXPECT_EQ(ob_get_parent_obinst(ctx_, child), nullptr);
  ob_destroy_obinst(ctx_, child);
}

}  // namespace

namespace {

TEST_F(InstanceTest, SystemObjectsAndChildObjects) {
  uint16_t nvo = OB_HNDL_CLASS(system("nonvisualobject"));
  OB_OBJECT* sys = nullptr;
  EXPECT_EQ(ob_instantiate_system_object(ctx_, nvo, &sys), 1);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(ob_get_obinst_class_id(ctx_, sys, nullptr), nvo);
  OB_OBJECT* parent = create();
  // The nearest system class of a system object and of an application's.
  EXPECT_EQ(ob_get_obinst_system_class(ctx_, sys), nvo);
  EXPECT_EQ(ob_get_obinst_system_class(ctx_, parent), nvo);
  EXPECT_EQ(ob_get_obinst_system_class(ctx_, nullptr), (uint32_t)OB_NO_CLASS);
  EXPECT_STREQ(ob_get_obinst_class_name(ctx_, parent), "n_item");
  EXPECT_STREQ(ob_get_obinst_class_name(ctx_, sys), "nonvisualobject");
  EXPECT_EQ(ob_get_obinst_class_hndl(ctx_, parent), item_);
  EXPECT_EQ(ob_get_obinst_class_name(ctx_, nullptr), nullptr);
  EXPECT_EQ(OB_HNDL_CLASS(ob_get_obinst_class_hndl(ctx_, nullptr)), (uint16_t)OB_NO_CLASS);
  OB_OBJECT* child = nullptr;
  EXPECT_EQ(ob_instantiate_child_object(ctx_, parent, nvo, kOther, &child), 1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ob_get_inst_field(ctx_, parent, kOther), child);
  EXPECT_EQ(ob_get_parent_obinst(ctx_, child), parent);
  OB_GROUP* group = nullptr;
  EXPECT_EQ(ob_get_obinst_class_id(ctx_, parent, &group), OB_HNDL_CLASS(item_));
  EXPECT_EQ(group, app_);
  // Destroying the parent lets go of the child it held.
  ob_destroy_obinst(ctx_, parent);
  ob_destroy_obinst(ctx_, sys);
  OB_GROUP_ENTRY* sys_entry = ob_group_entry(ctx_, sys_->group_id);
  EXPECT_EQ(sys_entry->instance_count, 0u);
}

}  // namespace
