// Resolution over the virtual table of a class and its ancestry; class
// arguments rated by their distance; slots mapped to the routines behind
// them.
#include "overload_fixture.h"

namespace {

class ClassResolution : public OverloadTest {
 protected:
  // The class part of a handle; the group part is looked up separately with group_of.
  uint16_t cid(OB_CLASS_HNDL h) { return OB_HNDL_CLASS(h); }
};

// The winner is the cheapest over the whole table, not the one nearest to the called class. An
// unsignedinteger costs 2 for base_'s long and 6 for child_'s integer, so it goes to base_;
// unsignedlong costs 1 against 6. An integer fits child_ at cost 0, and a character reaches
// base_'s string at cost 1.
TEST_F(ClassResolution, OverloadsAcrossTheAncestryGoToTheImplementingClass) {
  functions(base_, {{"of_f", {param(OT_LONG)}}, {"of_f", {param(OT_STRING)}}});
  functions(child_, {{"of_f", {param(OT_INTEGER)}}});
  struct Case {
    uint16_t arg;
    OB_CLASS_HNDL implementer;
  } cases[] = {{OT_UINT, base_}, {OT_INTEGER, child_}, {OT_CHARACTER, base_}, {OT_ULONG, base_}};
  for (const Case& c : cases) {
    // Asked for in capitals; the name that comes back below is the stored spelling.
    Found f = find(child_, "OF_F", {simple(c.arg)});
    ASSERT_NE(f.slot, OB_NO_INDEX) << c.arg;
    EXPECT_EQ(f.group, group_of(c.implementer));
    EXPECT_EQ(f.class_id, cid(c.implementer)) << c.arg;
    EXPECT_EQ(f.name, "of_f");
    // the slot leads back to the same implementation
    OB_GROUP* g = group_of(child_);
    // Both lookups replace group and class with those of the implementer, so each gets its own
    // copies starting from child_. One gives a prototype index and the other an entry, and the two
    // must meet at the same address.
    uint16_t cls = cid(child_);
    uint16_t proto = ob_type_vtable_module_srch(ctx_, &g, &cls, f.slot);
    EXPECT_EQ(cls, f.class_id);
    OB_GROUP* g2 = group_of(child_);
    uint16_t cls2 = cid(child_);
    OB_PROTO_ENTRY* entry = ob_get_prototype(ctx_, &g2, &cls2, f.slot);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, &def(OB_HNDL(g->group_id, cls))->proto_list[proto]);
  }
  // A boolean rates by exact type alone and fits none of the three, so the name is known but the
  // types are wrong. The unknown name gives the weaker reason.
  EXPECT_EQ(find(child_, "of_f", {simple(OT_BOOLEAN)}).reason, OB_REASON_ARG_TYPES);
  EXPECT_EQ(find(child_, "of_g", {}).reason, OB_REASON_NO_NAME);
  // beyond the table and empty slots have no routine
  OB_GROUP* g = group_of(child_);
  uint16_t cls = cid(child_);
  // The size of the table is the first index past its end; the class is cleared along with the
  // result.
  EXPECT_EQ(ob_type_vtable_module_srch(ctx_, &g, &cls, def(child_)->header->vtable_size), OB_NO_INDEX);
  EXPECT_EQ(cls, OB_NO_INDEX);
}

// Upwards the rating is the number of levels from the argument's class to the declared one: child_
// to base_ is 1, to nonvisualobject 2. Downwards the levels are counted from the declared class
// and added to the narrowing base of 32000. From child_ over base_ and nonvisualobject to the root
// is 3 levels, hence 32003; other_ is one level nearer, hence 32002. Classes on separate branches
// do not fit in either direction.
TEST_F(ClassResolution, ClassArgumentsRateByDistance) {
  const uint16_t root = kvtest::system_class(ctx_, "korvobject");
  struct Case {
    OB_ARG_TYPE arg;
    OB_CLASS_HNDL declared;
    uint16_t rating;
  } cases[] = {
      {object(child_), child_, 0},
      {object(child_), base_, 1},
      {object(child_), system("nonvisualobject"), 2},
      {object(base_), child_, 32001},
      {object(other_), child_, OB_MATCH_NOFIT},
      {object(child_), other_, OB_MATCH_NOFIT},
      // a null object described as the root class fits every class by narrowing
      {OB_ARG_TYPE{root, sys_->group_id, 0, 0, nullptr}, child_, 32003},
      {OB_ARG_TYPE{root, sys_->group_id, 0, 0, nullptr}, other_, 32002},
  };
  for (const Case& c : cases) {
    OB_ARG_DESC* d = ob_describe_args(ctx_, &c.arg, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->category, OB_ARGCAT_CLASS);
    OB_PARAM_DESC p = param(OB_HNDL_CLASS(c.declared));
    // The declared class id has meaning within its group, so the group of the declared class is
    // passed and not that of the argument.
    EXPECT_EQ(ob_arg_match(ctx_, group_of(c.declared), &p, d), c.rating) << c.arg.type << " -> " << p.type;
    ob_free_arg_descs(ctx_, d, 1);
  }
  // an argument of no class cannot be described
  OB_ARG_TYPE none = simple(OB_NO_CLASS);
  // One such argument makes the whole description fail, so no partly filled array comes back.
  EXPECT_EQ(ob_describe_args(ctx_, &none, 1), nullptr);
}

// A reference has to take the declared class. base_ for a child_ parameter is a narrowing, which
// by value is rated 32001 and accepted but by reference is refused with its own reason. A child_
// passed as a value would rate 0, yet still fails for not being a reference.
TEST_F(ClassResolution, ReferenceToADescendantClassGivesReasonNine) {
  functions(base_, {{"of_take", {param(cid(child_), OB_PASS_REF)}}, {"of_val", {param(cid(child_))}}});
  EXPECT_EQ(find(base_, "of_take", {object(base_, true)}).reason, OB_REASON_REF_DESCENDANT);
  EXPECT_EQ(find(base_, "of_take", {object(child_)}).reason, OB_REASON_REF_VALUE);
  EXPECT_NE(find(base_, "of_take", {object(child_, true)}).slot, OB_NO_INDEX);
  // by value the narrowing is accepted
  EXPECT_NE(find(base_, "of_val", {object(base_)}).slot, OB_NO_INDEX);
}

// The private function is found by the class itself alone, the protected one also by a descendant,
// the public one by an unrelated caller. A refusal must say access and not unknown name, since the
// routine does exist.
TEST_F(ClassResolution, AccessOfTheCaller) {
  functions(base_, {{"of_priv", {}, OB_LEVEL_PRIVATE}, {"of_prot", {}, OB_LEVEL_PROTECTED}, {"of_pub", {}}});
  struct Case {
    const char* name;
    int access_type;
    bool found;
  } cases[] = {
      {"of_priv", OB_ACCESS_SAME, true},        {"of_priv", OB_ACCESS_DESCENDANT, false},
      {"of_priv", OB_ACCESS_UNRELATED, false},  {"of_prot", OB_ACCESS_DESCENDANT, true},
      {"of_prot", OB_ACCESS_UNRELATED, false},  {"of_pub", OB_ACCESS_UNRELATED, true},
  };
  for (const Case& c : cases) {
    Found f = find(base_, c.name, {}, c.access_type);
    EXPECT_EQ(f.slot != OB_NO_INDEX, c.found) << c.name << " " << c.access_type;
    if (!c.found) {
      EXPECT_EQ(f.reason, OB_REASON_ACCESS) << c.name;
    }
  }
}

// Within child_ the call of of_c fits exactly. It is refused afterwards, when the comparison with
// the ancestors finds base_'s of_c with the same parameters and another return type.
TEST_F(ClassResolution, AncestorPrototypeWithAnotherReturnTypeConflicts) {
  functions(base_, {{"of_c", {param(OT_LONG)}}, {"of_d", {param(OT_LONG)}}});
  functions(child_, {{"of_c", {param(OT_LONG)}, OB_LEVEL_PUBLIC, OT_STRING}, {"of_d", {param(OT_LONG)}}});
  Found conflict = find(child_, "of_c", {simple(OT_LONG)});
  EXPECT_EQ(conflict.slot, OB_NO_INDEX);
  EXPECT_EQ(conflict.reason, OB_REASON_CONFLICT);
  // the same return type is an override
  Found override = find(child_, "of_d", {simple(OT_LONG)});
  EXPECT_NE(override.slot, OB_NO_INDEX);
  EXPECT_EQ(override.class_id, cid(child_));
}

// Inherited slots keep their number in the descendant, so f and event_slot, both taken from
// declarations in base_, are used on child_ as well. The rows without a routine are a slot past
// the table's end and a class id that the application does not define.
TEST_F(ClassResolution, RoutinesBehindSlots) {
  functions(base_, {{"of_f", {param(OT_LONG)}}});
  user_event(base_, "ue_done");
  give_routines(base_);
  give_routines(child_);
  const uint16_t f = find(child_, "of_f", {simple(OT_LONG)}).slot;
  ASSERT_NE(f, OB_NO_INDEX);
  uint16_t event_slot = OB_NO_INDEX;
  OB_CLASS_DEF* d = def(base_);
  // The slot is read from the prototype record, as the event is not resolved by a call here.
  for (uint16_t k = 0; k < d->header->protos; k++)
    if (d->proto_list[k].record->flags & OB_PROTO_EVENT) event_slot = d->proto_list[k].record->slot;
  ASSERT_NE(event_slot, OB_NO_INDEX);
  const uint16_t beyond = def(child_)->header->vtable_size;
  struct Case {
    OB_CLASS_HNDL cls;
    uint16_t slot;
    int type;
  } cases[] = {{child_, f, OB_ROUTINE_TYPE_FUNCTION},
               {base_, f, OB_ROUTINE_TYPE_FUNCTION},
               {child_, event_slot, OB_ROUTINE_TYPE_EVENT},
               {child_, beyond, OB_ROUTINE_TYPE_NONE},
               {OB_HNDL(app_->group_id, OB_APPL_CLASS_ID(60)), 0, OB_ROUTINE_TYPE_NONE}};
  for (const Case& c : cases) {
    EXPECT_EQ(ob_get_routine_type(ctx_, c.cls, c.slot), c.type) << c.slot;
    const uint16_t routine = ob_get_routid_from_vtable_id(ctx_, c.cls, c.slot);
    if (c.type == OB_ROUTINE_TYPE_NONE)
      EXPECT_EQ(routine, OB_NO_INDEX);
    else
      EXPECT_EQ(routine, def(c.cls)->vtable[c.slot].routine_id);
  }
  // the routines are the ancestor's: the descendant holds no script itself
  EXPECT_EQ(ob_has_scripts(ctx_, base_), 1);
  EXPECT_EQ(ob_has_scripts(ctx_, child_), 0);
  // A function of its own is enough to turn the answer for child_ from 0 to 1.
  functions(child_, {{"of_g", {}}});
  EXPECT_EQ(ob_has_scripts(ctx_, child_), 1);
}

// Two searches over the same ancestry with opposite aims: ob_find_first_event ends at the most
// distant class that declares the event, ob_type_event_script_srch at the nearest. ue_done is
// declared in both classes and so tells them apart. Names match in any case, with or without the
// leading plus.
TEST_F(ClassResolution, EventsFoundInTheAncestry) {
  user_event(base_, "ue_done");
  user_event(base_, "ue_base_only");
  give_routines(base_);
  user_event(child_, "ue_done");
  user_event(child_, "ue_own");
  give_routines(child_);
  struct Case {
    const char* name;
    OB_CLASS_HNDL first;   // most distant declaring class, 0 none
    OB_CLASS_HNDL script;  // nearest declaring class, 0 none
  } cases[] = {
      {"ue_done", base_, child_},
      {"+UE_DONE", base_, child_},
      {"ue_base_only", base_, base_},
      {"ue_own", child_, child_},
      {"ue_none", 0, 0},
  };
  for (const Case& c : cases) {
    // Passed in as the class to start from and replaced by the declaring class; a failed search
    // leaves it alone.
    OB_CLASS_HNDL h = child_;
    const uint16_t slot = ob_find_first_event(ctx_, &h, c.name);
    if (c.first) {
      EXPECT_EQ(h, c.first) << c.name;
      ASSERT_NE(slot, OB_NO_INDEX) << c.name;
      // The slot is also valid in child_, although the declaring class may be base_.
      EXPECT_EQ(ob_get_routine_type(ctx_, child_, slot), OB_ROUTINE_TYPE_EVENT) << c.name;
    } else {
      EXPECT_EQ(slot, OB_NO_INDEX);
      EXPECT_EQ(h, child_);
    }
    OB_GROUP* g = group_of(child_);
    uint16_t cls = cid(child_);
    // Starts at a value that is neither 0 nor 1, so the check fails if the search does not write
    // it.
    int found = -1;
    const int32_t symbol = ob_type_event_script_srch(ctx_, &g, &cls, c.name, &found);
    EXPECT_EQ(found, c.script != 0) << c.name;
    if (c.script) {
      EXPECT_EQ(cls, cid(c.script)) << c.name;
      EXPECT_GE(symbol, 0);
    } else {
      EXPECT_EQ(symbol, -1);
    }
  }
}

// The script counts for base_, which implements the event, and not for child_, which merely
// inherits the slot.
TEST_F(ClassResolution, EventScriptExistsOnlyInTheImplementingClass) {
  user_event(base_, "ue_done");
  give_routines(base_);
  give_routines(child_);
  OB_CLASS_HNDL h = child_;
  const uint16_t slot = ob_find_first_event(ctx_, &h, "ue_done");
  ASSERT_NE(slot, OB_NO_INDEX);
  OB_GROUP_ENTRY& entry = ctx_->group_table[app_->group_id];
  // A reference to the live record behind the slot, so that the loop can change its source length
  // in place.
  OB_ROUTINE& routine = def(base_)->routlist->records[OB_ROUTINE_INDEX(def(base_)->vtable[slot].routine_id)];
  const uint32_t source_word = entry.source_word;
  struct Case {
    uint32_t source_word;  // 0: the group's source is not in memory
    uint32_t source_length;
    // With the source not in memory the script is taken to exist. With it in memory the length
    // decides: 0 means no script, 12 means there is one.
    int in_base, in_child;
  } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {1, 12, 1, 0}};
  for (const Case& c : cases) {
    entry.source_word = c.source_word;
    routine.source_length = c.source_length;
    EXPECT_EQ(ob_does_event_script_exist(ctx_, base_, slot), c.in_base) << c.source_word << " " << c.source_length;
    EXPECT_EQ(ob_does_event_script_exist(ctx_, child_, slot), c.in_child);
  }
  // The group entry belongs to the session, so its own value is put back before the last check.
  entry.source_word = source_word;
  routine.source_length = 0;
  EXPECT_EQ(ob_does_event_script_exist(ctx_, base_, def(base_)->header->vtable_size), 0);
}

}  // namespace
