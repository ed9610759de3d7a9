// Lock states and counts of group table entries, the clearing of unlocked
// groups and the brackets of a run.
#include <string>
#include <vector>

#include "core/groups/group_test_support.h"
#include "core/api/obevent.h"
#include "core/api/oblocks.h"
#include "core/api/obproto.h"

namespace {

// Names each lock call as a plain value, so that a table row can carry the operation next to the
// state it starts from.
enum Op { kLockRead, kLockWrite, kReadWrite, kUnlockRead, kUnlock };

// Read and write locks share one function and differ only in its last argument; the answer is
// passed through untouched.
int apply(obThis* ctx, Op op, uint16_t id) {
  switch (op) {
    case kLockRead: return ob_lock_group(ctx, id, 0);
    case kLockWrite: return ob_lock_group(ctx, id, 1);
    case kReadWrite: return ob_lock_group_readwrite(ctx, id);
    case kUnlockRead: return ob_unlock_group_readlock(ctx, id);
    case kUnlock: return ob_unlock_group(ctx, id);
  }
  // The lock functions answer 0 or 1, so an operation without a case here fails the comparison
  // with either expected answer.
  return -1;
}

class LockTest : public GroupTest {
 protected:
  // Writes the state and count straight into the entry instead of calling the lock functions, so a
  // test can start from the permanent state, which none of the lock functions sets.
  uint16_t locked_group(const std::string& entry, uint32_t state, uint32_t count = 0) {
    uint16_t id = group_with_class(entry);
    entry_of(id)->lock_state = state;
    entry_of(id)->lock_count = count;
    return id;
  }
  // Looks the entry up anew on each call, as loading a group may move the table.
  OB_GROUP_ENTRY* entry_of(uint16_t id) { return ob_group_entry(ctx_, id); }
  // A read-locked group of one class with an event, every prototype of the
  // class bound to the marker; its class definition.
  OB_CLASS_DEF* bound_class(const std::string& name, uint16_t* id, void* marker) {
    *id = locked_group(name + ".grp", OB_LOCK_READ, 1);
    OB_GROUP* g = ob_group_find(ctx_, *id);
    uint16_t cls = ob_type_reference(ctx_, g, name.c_str());
    // The event gives the class a prototype to bind; on failure the null answer stops the calling
    // test at its first assertion.
    if (ob_new_event(ctx_, OB_HNDL(*id, cls), "ue_go", nullptr, "long", 0, nullptr, nullptr, nullptr, nullptr, 0) ==
        0xFFFF)
      return nullptr;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, cls);
    // With no class entry the loop ends before the header is read, and the null is returned.
    for (uint16_t k = 0; def && k < def->header->protos; ++k) def->proto_list[k].native = marker;
    return def;
  }
  // An entry outlasts its group: clearing empties the slot and leaves the entry, so the slot is
  // what tells.
  bool in_memory(uint16_t id) { return entry_of(id)->slot != nullptr; }
};

// Covers the lock functions over the four states. The least obvious row is the unlock of a write
// lock with count 2: it answers 0, yet moves the entry to read-locked and keeps the 2, so two more
// unlocks are needed to free it. A read unlock under a write lock lowers the count from 2 to 1 but
// leaves the write state alone.
TEST_F(LockTest, TransitionsOfTheLockStates) {
  struct Case {
    const char* what;
    uint32_t state, count;
    Op op;
    // What the call returns, which is not the same as whether it changed anything: a refused lock
    // and a write lock falling back to its read locks both give 0.
    int answer;
    uint32_t new_state, new_count;
  } cases[] = {
      {"read lock of unlocked", OB_LOCK_UNLOCKED, 0, kLockRead, 1, OB_LOCK_READ, 1},
      {"read lock of read-locked", OB_LOCK_READ, 2, kLockRead, 1, OB_LOCK_READ, 3},
      {"read lock of write-locked", OB_LOCK_WRITE, 0, kLockRead, 0, OB_LOCK_WRITE, 0},
      {"read lock of permanent", OB_LOCK_PERMANENT, 0, kLockRead, 0, OB_LOCK_PERMANENT, 0},
      {"write lock of unlocked", OB_LOCK_UNLOCKED, 0, kLockWrite, 1, OB_LOCK_WRITE, 0},
      {"write lock of read-locked", OB_LOCK_READ, 1, kLockWrite, 0, OB_LOCK_READ, 1},
      {"write lock of write-locked", OB_LOCK_WRITE, 0, kLockWrite, 0, OB_LOCK_WRITE, 0},
      {"write lock of permanent", OB_LOCK_PERMANENT, 0, kLockWrite, 0, OB_LOCK_PERMANENT, 0},
      {"read-write lock of unlocked", OB_LOCK_UNLOCKED, 0, kReadWrite, 1, OB_LOCK_READ, 1},
      {"read-write lock of read-locked", OB_LOCK_READ, 1, kReadWrite, 1, OB_LOCK_READ, 2},
      {"read-write lock of write-locked", OB_LOCK_WRITE, 0, kReadWrite, 1, OB_LOCK_WRITE, 1},
      {"read-write lock of permanent", OB_LOCK_PERMANENT, 0, kReadWrite, 0, OB_LOCK_PERMANENT, 0},
      {"read unlock of read-locked twice", OB_LOCK_READ, 2, kUnlockRead, 1, OB_LOCK_READ, 1},
      {"read unlock of the last read lock", OB_LOCK_READ, 1, kUnlockRead, 1, OB_LOCK_UNLOCKED, 0},
      {"read unlock under the write lock", OB_LOCK_WRITE, 2, kUnlockRead, 1, OB_LOCK_WRITE, 1},
      {"read unlock of unlocked", OB_LOCK_UNLOCKED, 0, kUnlockRead, 0, OB_LOCK_UNLOCKED, 0},
      {"read unlock of permanent", OB_LOCK_PERMANENT, 0, kUnlockRead, 0, OB_LOCK_PERMANENT, 0},
      {"unlock of read-locked twice", OB_LOCK_READ, 2, kUnlock, 1, OB_LOCK_READ, 1},
      {"unlock of the last read lock", OB_LOCK_READ, 1, kUnlock, 1, OB_LOCK_UNLOCKED, 0},
      {"unlock of write-locked", OB_LOCK_WRITE, 0, kUnlock, 1, OB_LOCK_UNLOCKED, 0},
      {"unlock of write-locked with read locks", OB_LOCK_WRITE, 2, kUnlock, 0, OB_LOCK_READ, 2},
      {"unlock of unlocked", OB_LOCK_UNLOCKED, 0, kUnlock, 0, OB_LOCK_UNLOCKED, 0},
      {"unlock of permanent", OB_LOCK_PERMANENT, 0, kUnlock, 0, OB_LOCK_PERMANENT, 0},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The serial gives each row a group of its own, so no state left by one row reaches the next.
    uint16_t id = locked_group("u_lock" + std::to_string(++serial) + ".grp", c.state, c.count);
    EXPECT_EQ(c.answer, apply(ctx_, c.op, id));
    EXPECT_EQ(c.new_state, entry_of(id)->lock_state);
    EXPECT_EQ(c.new_count, entry_of(id)->lock_count);
  }
}

// A permanent entry answers 0 to all three queries, so "not locked" must not be read as
// "unlocked".
TEST_F(LockTest, QueriesOfOneEntry) {
  struct Case {
    uint32_t state;
    int locked, write_locked, unlocked;
  } cases[] = {
      {OB_LOCK_READ, 1, 0, 0},
      {OB_LOCK_PERMANENT, 0, 0, 0},
      {OB_LOCK_UNLOCKED, 0, 0, 1},
      {OB_LOCK_WRITE, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The count is 1 in every row, even the unlocked one, which shows that the queries go by the
    // state alone.
    uint16_t id = locked_group("u_q" + std::to_string(c.state) + ".grp", c.state, 1);
    EXPECT_EQ(c.locked, ob_is_group_locked(ctx_, id));
    EXPECT_EQ(c.write_locked, ob_is_group_write_locked(ctx_, id));
    EXPECT_EQ(c.unlocked, ob_is_group_unlocked(ctx_, id));
  }
}

TEST_F(LockTest, CountsTakeLockedEntriesWithASlotAndNeverThePermanentGroup) {
  // Makes the zeros below meaningful: the table does hold the system group's entry, and its state
  // is not one that counts.
  ASSERT_EQ(static_cast<uint32_t>(OB_LOCK_PERMANENT), entry_of(ctx_->system_group_id)->lock_state);
  EXPECT_EQ(0, ob_get_group_lock_count(ctx_));
  EXPECT_EQ(0, ob_is_any_group_locked(ctx_));
  locked_group("u_free.grp", OB_LOCK_UNLOCKED);
  uint16_t read = locked_group("u_read.grp", OB_LOCK_READ, 1);
  uint16_t write = locked_group("u_write.grp", OB_LOCK_WRITE);
  EXPECT_EQ(2, ob_get_group_lock_count(ctx_));
  EXPECT_EQ(1, ob_is_any_group_locked(ctx_));
  // The count drops from 2 to 1 because an entry counts only while it has both a slot and a read
  // or write state.
  ob_restore_group(ctx_, read);
  EXPECT_EQ(1, ob_get_group_lock_count(ctx_));
  // The write lock has no read locks under it, so a single unlock frees the entry.
  ob_unlock_group(ctx_, write);
  EXPECT_EQ(0, ob_get_group_lock_count(ctx_));
  EXPECT_EQ(0, ob_is_any_group_locked(ctx_));
}

// Two unlocked groups are used so that the walk must go on past its first removal.
TEST_F(LockTest, ClearingTakesOnlyUnlockedGroupsOutOfMemory) {
  uint16_t free1 = locked_group("u_free1.grp", OB_LOCK_UNLOCKED);
  uint16_t free2 = locked_group("u_free2.grp", OB_LOCK_UNLOCKED);
  uint16_t read = locked_group("u_read.grp", OB_LOCK_READ, 1);
  uint16_t write = locked_group("u_write.grp", OB_LOCK_WRITE);
  ob_clear_unlocked_groups(ctx_);
  EXPECT_FALSE(in_memory(free1));
  EXPECT_FALSE(in_memory(free2));
  EXPECT_TRUE(in_memory(read));
  EXPECT_TRUE(in_memory(write));
  EXPECT_TRUE(in_memory(ctx_->system_group_id));
  // A cleared entry keeps its name, so that it can be read again.
  EXPECT_STREQ("u_free1.grp", entry_of(free1)->entry_name);
}

// A derived session's clearing gives up only what it has of the unlocked
// groups: it makes no record of one it never used, and the group stays the
// root's.
TEST_F(LockTest, ADerivedSessionsClearingMakesNoRecordOfAGroupItNeverUsed) {
  uint16_t unused = locked_group("u_unused.grp", OB_LOCK_UNLOCKED);
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  ob_clear_unlocked_groups(child);
  EXPECT_EQ(nullptr, ob_find_group_state(child, unused));
  // Asked through the root's context, so this is the root's entry and not the child's.
  EXPECT_TRUE(in_memory(unused));
  ob_mgr_terminate(child);
}

// An unlocked group is write-locked for the duration of the clearing and unlocked afterwards,
// which returns it to state unlocked, count 0. A group already read-locked gets no extra lock and
// so must get no unlock: a stray one would turn its count of 2 into 1.
TEST_F(LockTest, ClearingAllOthersKeepsTheNamedGroupInItsState) {
  struct Case {
    const char* what;
    uint32_t state, count;
  } cases[] = {{"unlocked", OB_LOCK_UNLOCKED, 0}, {"read-locked", OB_LOCK_READ, 2}};
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string n = std::to_string(++serial);
    uint16_t kept = locked_group("u_kept" + n + ".grp", c.state, c.count);
    uint16_t other = locked_group("u_other" + n + ".grp", OB_LOCK_UNLOCKED);
    ob_clear_all_other_unlocked_groups(ctx_, kept);
    EXPECT_TRUE(in_memory(kept));
    EXPECT_FALSE(in_memory(other));
    EXPECT_EQ(c.state, entry_of(kept)->lock_state);
    EXPECT_EQ(c.count, entry_of(kept)->lock_count);
  }
}

// The queries look only at other groups locked in the asked way, then compare main classes. Any
// kind other than OB_LOCKKIND_READ selects write locks, which is why 'W' serves here.
TEST_F(LockTest, AncestorAndDescendantOfLockedGroups) {
  uint16_t base = group_with_class("u_base.grp");
  uint16_t child = derived_group("u_child.grp", base);
  uint16_t unrelated = group_with_class("u_unrelated.grp");

  // Nothing locked: no answer.
  EXPECT_EQ(0, ob_is_ancestor_locked(ctx_, child, OB_LOCKKIND_READ));
  EXPECT_EQ(0, ob_is_descendent_locked(ctx_, base, OB_LOCKKIND_READ));

  ob_lock_group(ctx_, child, 0);
  // A write lock on a group outside the family, so that the 'W' row passes the state check and
  // must fail on the class relation.
  ob_lock_group(ctx_, unrelated, 1);
  struct Case {
    const char* what;
    uint16_t id;
    int kind;
    int ancestor, descendant;
  } cases[] = {
      {"base, read-locked child", base, OB_LOCKKIND_READ, 0, 1},
      {"base, write-locked unrelated", base, 'W', 0, 0},
      {"child, itself read-locked", child, OB_LOCKKIND_READ, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.ancestor, ob_is_ancestor_locked(ctx_, c.id, c.kind));
    EXPECT_EQ(c.descendant, ob_is_descendent_locked(ctx_, c.id, c.kind));
  }
  // Now the child has a write-locked ancestor. Asked for read locks it still answers 0, since the
  // only read-locked group is the child itself, which is skipped.
  ob_lock_group(ctx_, base, 1);
  EXPECT_EQ(1, ob_is_ancestor_locked(ctx_, child, 'W'));
  EXPECT_EQ(0, ob_is_ancestor_locked(ctx_, child, OB_LOCKKIND_READ));
  EXPECT_EQ(0, ob_is_descendent_locked(ctx_, child, 'W'));
}

TEST_F(LockTest, ResetEmptiesInstanceListsAndUnbindsNativeRoutines) {
  // Only the address matters: it is a non-null value that can be recognised in the prototypes and
  // is not called.
  int marker = 0;
  uint16_t id = 0;
  OB_CLASS_DEF* def = bound_class("u_reset", &id, &marker);
  ASSERT_NE(nullptr, def);
  // Without a prototype the loop over them would pass while checking nothing.
  ASSERT_GT(def->header->protos, 0);
  OB_GROUP_ENTRY* e = entry_of(id);
  // A local object, so the reset has to take it off the group's list before the test body ends.
  CountedInstance inst;
  put_instances(id, {&inst}, 1);

  ob_reset_locked_groups(ctx_);
  EXPECT_EQ(1, inst.destroyed);
  EXPECT_EQ(0u, e->instance_count);
  EXPECT_EQ(nullptr, e->instances.data);
  for (uint16_t k = 0; k < def->header->protos; ++k) EXPECT_EQ(nullptr, def->proto_list[k].native) << k;
  // A reset empties what the run made for the group but keeps the group itself loaded.
  EXPECT_TRUE(in_memory(id));
}

// The prototypes are the family's: a reset keeps the routines bound while
// another session of the family lives, whichever session resets.
TEST_F(LockTest, ResetKeepsTheBoundRoutinesWhileAnotherSessionOfTheFamilyLives) {
  int marker = 0;
  uint16_t id = 0;
  OB_CLASS_DEF* def = bound_class("u_kept", &id, &marker);
  ASSERT_NE(nullptr, def);
  ASSERT_GT(def->header->protos, 0);
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  // Both sessions are tried while both live, since the reset returns before unbinding whenever the
  // family is shared.
  for (obThis* resetting : {child, ctx_}) {
    ob_reset_locked_groups(resetting);
    for (uint16_t k = 0; k < def->header->protos; ++k)
      EXPECT_EQ(&marker, def->proto_list[k].native) << (resetting == child ? "derived " : "root ") << k;
  }
  // With the child gone the root is alone in its family, so the next reset gets as far as the
  // unbinding.
  ob_mgr_terminate(child);
  ob_reset_locked_groups(ctx_);
  for (uint16_t k = 0; k < def->header->protos; ++k) EXPECT_EQ(nullptr, def->proto_list[k].native) << k;
}

// Beginning a run clears unlocked groups in development mode only, while ending one clears them in
// both modes. Write-locked groups and the system group stay through both brackets.
TEST_F(LockTest, RunBracketsClearUnlockedGroups) {
  struct Case {
    const char* what;
    int mode;
    bool cleared_at_begin;
  } cases[] = {{"development", OB_MODE_DEVELOPMENT, true}, {"executable", OB_MODE_EXECUTABLE, false}};
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string n = std::to_string(++serial);
    ctx_->run_mode = c.mode;
    uint16_t unlocked = locked_group("u_run" + n + ".grp", OB_LOCK_UNLOCKED);
    uint16_t locked = locked_group("u_keep" + n + ".grp", OB_LOCK_WRITE);
    ob_begin_run(ctx_);
    // The unary plus makes a copy, because the check takes its arguments by reference and a packed
    // field cannot be bound to one.
    EXPECT_EQ(1, +ctx_->runtime_flag);
    // In executable mode the group is still loaded here and goes only at the end of the run.
    EXPECT_EQ(!c.cleared_at_begin, in_memory(unlocked));
    EXPECT_TRUE(in_memory(locked));
    ob_end_run(ctx_);
    EXPECT_EQ(0, +ctx_->runtime_flag);
    EXPECT_FALSE(in_memory(unlocked));
    EXPECT_TRUE(in_memory(locked));
    EXPECT_TRUE(in_memory(ctx_->system_group_id));
  }
}

}  // namespace
