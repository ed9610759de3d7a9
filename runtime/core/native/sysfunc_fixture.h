// Test support of the native-call interface: a session with one call level
// open (its return slot), value builders in the session's pool and a count
// of the pool's bytes in use.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <memory>

#include "kvstg.h"
#include "ob_session.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "shdec.h"

class NativeCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::program_dir();
    session_ = std::make_unique<obtest::Session>();
    ctx_ = session_->ctx();
    ASSERT_NE(ctx_, nullptr);
    pool_ = session_->pool();
    // The session's argument-list record and its call-level stack are made
    // on first use and kept: made here, they are not counted as leaks.
    ot_set_arglist(ctx_, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    ob_unset_curr_rtinst_and_return(ctx_);
    baseline_ = bytes_in_use();
  }
  void TearDown() override { session_.reset(); }

  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }
  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  template <class T>
  static T* at(uint32_t w) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(w));
  }
  // Heap values (style 3) with data of their own in the session's pool.
  OT_DATA_NODE heap(uint16_t type, const void* bytes, size_t n) {
    void* p = kvstg_alc(pool_, static_cast<DWORD>(n), nullptr);
    memcpy(p, bytes, n);
    return OT_DATA_NODE{word(p), OT_OWN_HEAP_FLAGS, type};
  }
  OT_DATA_NODE doublev(double d) { return heap(OT_DOUBLE, &d, sizeof d); }
  OT_DATA_NODE decv(int32_t n) {
    SH_DEC d{};
    ConvLongToDecimal(&d, n);
    return heap(OT_DECIMAL, &d, sizeof d);
  }
  OT_DATA_NODE stringv(const char* s) { return heap(OT_STRING, s, strlen(s) + 1); }
  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{static_cast<uint32_t>(v), 0x0900, OT_LONG}; }
  static OT_DATA_NODE nullv(uint16_t type) { return OT_DATA_NODE{0, 0x0901, type}; }
  static OT_DATA_NODE charv(char c) { return OT_DATA_NODE{static_cast<uint8_t>(c), 0x0500, OT_CHARACTER}; }

  std::unique_ptr<obtest::Session> session_;
  obThis* ctx_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  DWORD baseline_ = 0;
};
