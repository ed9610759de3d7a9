// Watchpoints: what counts as a change, the snapshot following the value,
// fields whose owner goes away, locals dropped with their routine.
#include "debug_fixture.h"
#include "debug_local.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"

namespace {

// Exercises watchpoints in two ways. The first two tests run the script, change or watch a
// variable from the event hook, and check the recorded events and removals. The others build
// descriptors over cells of their own and call the watch functions directly, without running a
// routine. Each test calls start() first, because a watchpoint is refused while the session is not
// debugging, and the tests that loop leave no watch in the list for the next round.
TEST_F(DebugTest, AWatchedLocalFiresOncePerChangeAndGoesWithItsRoutine) {
  for (bool debugger_deletes : {false, true}) {
    SCOPED_TRACE(debugger_deletes);
    start();
    told_.clear();
    removed_.clear();
    // Both ways must end with one removal: after the removed callback, the list is searched again
    // and the watch is deleted only if the debugger has not done so.
    delete_on_removal_ = debugger_deletes;
    ASSERT_EQ(set_break("of_main", 10), 1);
    RT_WATCHPOINT* watched = nullptr;
    on_event_ = [&watched](obThis* ctx) {
      // The hook runs for the watch's own events too; only the first stop, at the breakpoint, may
      // create the watch.
      if (watched) return;
      OB_VAR_INFO descriptor = first_local_info(ctx);
      // RT_WATCH_LOCAL stores the current call depth in the record, which is what lets the
      // routine's return drop the watch. A nonzero id such as 77 is kept as given.
      watched = rt_create_watchpoint(ctx, &descriptor, RT_WATCH_LOCAL, 0, 77);
      ASSERT_NE(watched, nullptr);
      EXPECT_EQ(rt_find_watchpoint_for_watchid(ctx, 77), watched);
      EXPECT_EQ(rt_find_watchpoint_for_item(ctx, first_local_item(ctx)), watched);
    };
    EXPECT_EQ(run_main(), RT_EXEC_RAN);
    // ll_x becomes 1 on line 10 and 7 on line 13; the callee's lines and
    // the unchanged line 12 tell nothing.
    EXPECT_EQ(lines(), (std::vector<uint32_t>{10, 12, 14}));
    ASSERT_EQ(told_.size(), 3u);
    // Entry 0 is the breakpoint itself, so the watch events start at 1. They carry the watch id
    // negated in 32 bits: 77 becomes 4294967219.
    for (size_t i = 1; i < told_.size(); ++i) {
      EXPECT_EQ(told_[i].id, 0u - 77u);
      EXPECT_EQ(told_[i].watchpoint, watched);
    }
    // The snapshot is renewed before the change is reported, so the debugger already finds the new
    // value in it.
    EXPECT_EQ(told_[1].snapshot, 1u);
    EXPECT_EQ(told_[2].snapshot, 7u);
    // Reported once when of_main returned, and gone from the list.
    EXPECT_EQ(removed_, (std::vector<RT_WATCHPOINT*>{watched}));
    EXPECT_EQ(shlist_get_count(ctx_->watchpoints), 0u);
    on_event_ = nullptr;
    rt_stop_debug(ctx_);
  }
}

TEST_F(DebugTest, AFieldWatchNoticesItsOwnerGoingAway) {
  const struct {
    bool destroy_owner;
    std::vector<uint32_t> lines;
    size_t removed;
  } cases[] = {{false, {10, 12}, 0}, {true, {10}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destroy_owner);
    start();
    told_.clear();
    removed_.clear();
    OB_OBJECT* owner = ob_create_obinst(ctx_, item_);
    ASSERT_NE(owner, nullptr);
    // The script's variable that holds the owner.
    uint32_t holder = word(owner);
    ob_insert_instance_ref(ctx_, owner, &holder);
    OB_VAR_INFO descriptor{};
    // For a field the index is the field's number in the owner; for a variable it is an offset in
    // the lookup entries.
    descriptor.index = kCount;
    descriptor.flags = RT_VAR_IS_FIELD;
    descriptor.owner = owner;
    OT_DATA_NODE* field = nullptr;
    owner->get_field_address(kCount, &field);
    ASSERT_EQ(rt_watchpoint_value_ptr(ctx_, &descriptor), field);
    // RT_WATCH_FIELD registers the record's owner word as a reference to the object. Id 0 asks for
    // a generated id, and the call depth stays 0, so a returning routine does not drop this watch.
    RT_WATCHPOINT* watched = rt_create_watchpoint(ctx_, &descriptor, RT_WATCH_FIELD, 0, 0);
    ASSERT_NE(watched, nullptr);
    EXPECT_EQ(+watched->owner, owner);
    EXPECT_NE(watched->id, 0u);
    EXPECT_EQ(+watched->call_depth, 0u);
    if (c.destroy_owner) {
      // Destruction clears the registered owner word, but the record itself stays in the list
      // until the next check, so it can still be read here.
      ob_destroy_rtinst(ctx_, owner);
      EXPECT_EQ(+watched->owner, nullptr);
    }
    ASSERT_EQ(set_break("of_main", 10), 1);
    on_event_ = [&](obThis* ctx) {
      // After destruction the owner pointer is stale and must not be used.
      if (!c.destroy_owner) {
        EXPECT_EQ(ob_set_long_field(ctx, owner, kCount, 9), 0);
      }
    };
    EXPECT_EQ(run_main(), RT_EXEC_RAN);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(removed_.size(), c.removed);
    EXPECT_EQ(shlist_get_count(ctx_->watchpoints), c.destroy_owner ? 0u : 1u);
    on_event_ = nullptr;
    // Deleting the watch lets go of a live owner, which the script still
    // holds.
    if (!c.destroy_owner) {
      EXPECT_EQ(rt_delete_watchpoint(ctx_, watched), 1);
    }
    // The script's holder is a reference of its own: destruction zeroes it, while deleting the
    // watch leaves it alone.
    EXPECT_EQ(holder, c.destroy_owner ? 0u : word(owner));
    rt_stop_debug(ctx_);
    ob_clear_instance_ref(ctx_, &holder);
  }
}

TEST_F(DebugTest, WhatCountsAsAChange) {
  // The value word stays 0 here; the loop fills in a pool copy of the row's text.
  auto heap = [](uint16_t type) { return OT_DATA_NODE{0, OT_WITH_STYLE(0, OT_STYLE_HEAP), type}; };
  auto word_item = [](uint16_t type, uint32_t value, uint16_t style) {
    return OT_DATA_NODE{value, OT_WITH_STYLE(0, style), type};
  };
  // Both ids take the path for types that are not built in. A U32 style compares the whole word,
  // so 0x1000 and 0x2000 differ; a U16 style compares the low half, so 0x10003 and 0x20003 are
  // both 3.
  const uint16_t object_class = OB_APPL_CLASS_ID(3);
  const uint16_t enum_class = OB_SYSTEM_CLASS_ID(5);
  struct Case {
    const char* what;
    OT_DATA_NODE before, after;
    const char *text_before, *text_after;  // strings' data
    bool changed;
  } cases[] = {
      {"long changed", word_item(OT_LONG, 5, OT_STYLE_U32), word_item(OT_LONG, 6, OT_STYLE_U32), nullptr, nullptr, true},
      {"long kept", word_item(OT_LONG, 5, OT_STYLE_U32), word_item(OT_LONG, 5, OT_STYLE_U32), nullptr, nullptr, false},
      {"integer: only the low half counts", word_item(OT_INTEGER, 0x10005, OT_STYLE_U16),
       word_item(OT_INTEGER, 0x20005, OT_STYLE_U16), nullptr, nullptr, false},
      {"string of equal text elsewhere", heap(OT_STRING), heap(OT_STRING), "abc", "abc", false},
      {"string of other text", heap(OT_STRING), heap(OT_STRING), "abc", "abd", true},
      {"any never changes", word_item(OT_ANY, 1, OT_STYLE_U32), word_item(OT_ANY, 2, OT_STYLE_U32), nullptr, nullptr,
       false},
      {"becoming NULL", word_item(OT_LONG, 5, OT_STYLE_U32), OT_DATA_NODE{5, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_U32), OT_LONG},
       nullptr, nullptr, true},
      {"another type", word_item(OT_LONG, 5, OT_STYLE_U32), word_item(OT_ULONG, 5, OT_STYLE_U32), nullptr, nullptr, true},
      {"object reference by pointer", word_item(object_class, 0x1000, OT_STYLE_U32),
       word_item(object_class, 0x2000, OT_STYLE_U32), nullptr, nullptr, true},
      {"enumerated value by its 16 bits", word_item(enum_class, 0x10003, OT_STYLE_U16),
       word_item(enum_class, 0x20003, OT_STYLE_U16), nullptr, nullptr, false},
  };
  start();
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    OB_LOOKUP_ENTRY cell{};
    // The watch keeps the address of this cell's value, so assigning through the reference changes
    // the watched variable in place.
    OT_DATA_NODE& item = cell.value;
    item = c.before;
    if (c.text_before) item.value = word(kvstg_strdup(pool_, c.text_before, nullptr));
    OB_VAR_INFO descriptor = variable_info(&cell, 0);
    RT_WATCHPOINT* watched = rt_create_watchpoint(ctx_, &descriptor, 1, 0, 0);
    ASSERT_NE(watched, nullptr);
    // The old data is gone before the check: the snapshot has a copy.
    if (c.text_before) kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(item.value)));
    // The whole node is replaced, flags and type included. That is how the NULL and other-type
    // rows count as changes although their value word stays 5.
    item = c.after;
    if (c.text_after) item.value = word(kvstg_strdup(pool_, c.text_after, nullptr));
    EXPECT_EQ(debug_changed_watchpoint(ctx_), c.changed ? watched : nullptr);
    // The snapshot follows the value: the same value is no change again.
    EXPECT_EQ(debug_changed_watchpoint(ctx_), nullptr);
    EXPECT_EQ(rt_delete_watchpoint(ctx_, watched), 1);
    // The record is no longer in the list, so the second delete returns 0 before freeing anything.
    EXPECT_EQ(rt_delete_watchpoint(ctx_, watched), 0);
    if (c.text_after) kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(item.value)));
  }
}

TEST_F(DebugTest, VariablesThatCannotBeWatchedAreRefused) {
  OB_LOOKUP_ENTRY cell{};
  cell.value = OT_DATA_NODE{5, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  const struct {
    const char* what;
    uint32_t flags;
    // When false, the descriptor has a null owner and no value can be found for it.
    bool resolved;
    // Nonzero asks for an array element; the watched long has no array flag, so that is refused.
    uint32_t element;
    bool accepted;
  } cases[] = {
      {"a plain variable", 0, true, 0, true},
      {"not watchable", RT_VAR_NOT_WATCHABLE, true, 0, false},
      {"a field that cannot be watched as one", RT_VAR_IS_FIELD | RT_VAR_FIELD_NOT_WATCHABLE, true, 0, false},
      {"that flag alone, not a field", RT_VAR_FIELD_NOT_WATCHABLE, true, 0, true},
      {"nothing resolved", 0, false, 0, false},
      {"an element of what is no array", 0, true, 1, false},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OB_VAR_INFO descriptor = variable_info(c.resolved ? &cell : nullptr, 0);
    // In the row with the field flag the owner is really a lookup entry, not an object. That works
    // only because the flags are checked, and the watch refused, before the owner is used.
    descriptor.flags = c.flags;
    descriptor.element = c.element;
    RT_WATCHPOINT* watched = rt_create_watchpoint(ctx_, &descriptor, 1, 0, 0);
    EXPECT_EQ(watched != nullptr, c.accepted);
    if (watched) {
      EXPECT_EQ(rt_delete_watchpoint(ctx_, watched), 1);
    }
  }
  // Neither a refused watch nor a deleted one leaves an entry behind.
  EXPECT_EQ(shlist_get_count(ctx_->watchpoints), 0u);
}

// The value a record describes, read from its owner: a variable's own entry,
// an argument reference's target, a field reached through the packet.
TEST_F(DebugTest, ARecordsValueIsReadThroughItsOwner) {
  start();
  OB_OBJECT* owner = ob_create_obinst(ctx_, item_);
  ASSERT_NE(owner, nullptr);
  OT_DATA_NODE* field = nullptr;
  owner->get_field_address(kCount, &field);
  ASSERT_NE(field, nullptr);
  OT_DATA_NODE target{7, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  // With no instance set, the packet leads straight to its item.
  OT_REFPAK to_item{};
  to_item.item = &target;
  OT_REFPAK to_field{};
  // Kind 1 stops at the field itself; another kind would go on to index the field as an array.
  to_field.kind = 1;
  to_field.instance = owner;
  to_field.field = kCount;
  auto by_ref = [](OT_REFPAK* packet) {
    // The reference bits in the flags make the value word read as a packet's address instead of a
    // long.
    return OT_DATA_NODE{word(packet), OT_WITH_STYLE(OT_PASS_REFPAK, OT_STYLE_U32), OT_LONG};
  };
  OB_LOOKUP_ENTRY entries[3] = {};
  entries[0].value = target;
  entries[1].value = by_ref(&to_item);
  entries[2].value = by_ref(&to_field);
  OB_VAR_INFO plain = variable_info(entries, 0), through_item = variable_info(entries, 1),
              through_field = variable_info(entries, 2), none = variable_info(nullptr, 0);
  EXPECT_EQ(rt_watchpoint_value_ptr(ctx_, &plain), &entries[0].value);
  EXPECT_EQ(rt_watchpoint_value_ptr(ctx_, &through_item), &target);
  EXPECT_EQ(rt_watchpoint_value_ptr(ctx_, &through_field), field);
  EXPECT_EQ(rt_watchpoint_value_ptr(ctx_, &none), nullptr);
  // Watching through the reference watches the target.
  RT_WATCHPOINT* watched = rt_create_watchpoint(ctx_, &through_item, 1, 0, 0);
  ASSERT_NE(watched, nullptr);
  // The target is resolved once, at creation; later checks read this address and not the packet.
  EXPECT_EQ(watched->item, &target);
  EXPECT_EQ(rt_delete_watchpoint(ctx_, watched), 1);
  ob_destroy_rtinst(ctx_, owner);
}

}  // namespace
