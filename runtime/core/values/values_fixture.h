// A session with two registered groups, the first of them current, and a
// count of the blocks in use in the session's pool.
#ifndef KV_VALUES_FIXTURE_H
#define KV_VALUES_FIXTURE_H

#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "core/groups/pool_session.h"

class ValuesTest : public PoolSession {
 protected:
  void SetUp() override {
    PoolSession::SetUp();
    group_ = ob_new_group(ctx_, lib_.c_str(), "first.grp", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    other_ = ob_new_group(ctx_, lib_.c_str(), "other.grp", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(group_, nullptr);
    ASSERT_NE(other_, nullptr);
    ob_push_current_group(ctx_, group_);
  }
  void TearDown() override {
    ob_pop_current_group(ctx_, 1);
    PoolSession::TearDown();
  }

  uint32_t blocks_in_use() {
    KVSTG_STAT st{};
    kvstg_stat(pool_, &st);
    return st.blocks_in_use;
  }
  // A heap block holding the bytes.
  void* heap_copy(const void* bytes, size_t n) {
    void* p = kvstg_alc(pool_, static_cast<DWORD>(n), nullptr);
    memcpy(p, bytes, n);
    return p;
  }
  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  static void* address(uint32_t w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }
  // Declares a class in the group's class table; its class id.
  uint16_t declare_class(OB_GROUP* group, const char* name) {
    int status = -1;
    uint16_t i = ob_looksym_declare(ctx_, &group->type_table->classes, name, &status);
    EXPECT_EQ(status, 0);
    return OB_APPL_CLASS_ID(i);
  }

  OB_GROUP* group_ = nullptr;
  OB_GROUP* other_ = nullptr;
};

#endif
