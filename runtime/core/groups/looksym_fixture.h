// A session with one lookup symbol table in a sub-pool of its own.
#ifndef KV_LOOKSYM_FIXTURE_H
#define KV_LOOKSYM_FIXTURE_H

#include <string>

#include "pool_session.h"
#include "core/api/oblookup.h"

class LooksymTest : public PoolSession {
 protected:
  void SetUp() override {
    PoolSession::SetUp();
    // The tests rely on these sizes: 11 buckets, entries growing by 16, and a name pool size of
    // 50.
    ASSERT_EQ(ob_looksym_init(ctx_, &table_, 11, 16, 50, sub_), 0);
  }
  void TearDown() override {
    ob_looksym_free(ctx_, &table_);
    PoolSession::TearDown();
  }

  uint16_t declare(const char* name, int* status = nullptr) {
    // The start value of -1 makes a status that was never set visible.
    int s = -1;
    uint16_t index = ob_looksym_declare(ctx_, &table_, name, &s);
    if (status) *status = s;
    return index;
  }
  // The index is not checked, and the reference must not be kept across a declaration, since
  // growing may move the array.
  OB_LOOKUP_ENTRY& entry(uint16_t index) { return table_.lookup->entries[index]; }
  std::string name_of(uint16_t index) {
    return reinterpret_cast<const char*>(OB_CONST_ADDR(table_.names, entry(index).name));
  }
  bool in_use(uint16_t index) { return (entry(index).value.flags & OT_FLAG_INUSE) != 0; }

  OB_LOOKSYM table_{};
};

#endif
