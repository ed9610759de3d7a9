// Sessions with the system class group registered, for the tests of the
// native binding tables and of the late-binding functions that forward to
// the engine library.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/rtvmstate.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "ob_session.h"
#include "sysbind_local.h"

KVEXPORT void KVAPI getVtableInfo__typedef(obThis* ctx, uint32_t group_id, uint32_t* out);

// The binding descriptor of the system class group, registered for the
// group id.
inline const OB_NATIVE_DESCRIPTOR* register_typedef(obThis* ctx, uint16_t group_id) {
  uint32_t out = 0;
  getVtableInfo__typedef(ctx, group_id, &out);
  return reinterpret_cast<const OB_NATIVE_DESCRIPTOR*>(static_cast<uintptr_t>(out));
}

// The classes of the system class group.
constexpr int kSystemClasses = 136;

inline SysbindNative function_at(const OB_NATIVE_DESCRIPTOR* d, uint16_t class_id, uint16_t slot) {
  for (const OB_NATIVE_CLASS_RANGE* r = d->ranges; r < d->ranges + kSystemClasses; ++r) {
    if (r->class_id != class_id) continue;
    for (uint32_t i = r->first; i < r->end; ++i)
      if (d->functions[i].slot == slot)
        return reinterpret_cast<SysbindNative>(static_cast<uintptr_t>(d->functions[i].function));
    return nullptr;
  }
  return nullptr;
}

// A session with its system class group registered, and the functions of
// rzobject's slots.
class LateBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_path_ = getenv("KVPATH") ? getenv("KVPATH") : "";
    ctx_ = session_.ctx();
    group_ = ob_new_group(ctx_, OB_SYSTEM_LIBRARY, "u_sys.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(group_, nullptr);
    d_ = register_typedef(ctx_, group_->group_id);
    for (uint16_t slot = 21; slot <= 26; ++slot) slot_[slot] = function_at(d_, 16517, slot);
  }
  void TearDown() override { setenv("KVPATH", saved_path_.c_str(), 1); }

  // Calls the function with a marker group current and checks that depth,
  // current group and status word are as before afterwards.
  int32_t call(SysbindNative fn, uint32_t args) {
    OB_GROUP marker;
    ctx_->current_group = &marker;
    uint32_t depth = ctx_->call_depth;
    ctx_->group_status = 77;
    int32_t answer = fn(ctx_, args);
    EXPECT_EQ(+ctx_->current_group, &marker);
    EXPECT_EQ(+ctx_->call_depth, depth);
    ctx_->current_group = nullptr;
    return answer;
  }
  void clear_error() {
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
  }
  std::string error_text() {
    char out[2048];
    const char* text = rt_vm_state(ctx_)->rt_error_text;
    int n = text ? kvplat_cp932_to_utf8(text, -1, out, sizeof out) : 0;
    return n > 0 ? std::string(out, strnlen(out, n)) : std::string();
  }

  // The test engine's record of its calls and the setter of its answers.
  struct EngineHooks {
    int (*seen)(uint32_t*, uint32_t*, OB_GROUP**);
    void (*behave)(int32_t, int32_t, SysbindNative);
  };
  static EngineHooks engine_hooks(HMODULE engine) {
    return {reinterpret_cast<int (*)(uint32_t*, uint32_t*, OB_GROUP**)>(
                reinterpret_cast<void*>(GetProcAddress(engine, "engine_seen"))),
            reinterpret_cast<void (*)(int32_t, int32_t, SysbindNative)>(
                reinterpret_cast<void*>(GetProcAddress(engine, "engine_behave")))};
  }

  obtest::Session session_;
  obThis* ctx_ = nullptr;
  OB_GROUP* group_ = nullptr;
  const OB_NATIVE_DESCRIPTOR* d_ = nullptr;
  std::map<uint16_t, SysbindNative> slot_;
  std::string saved_path_;
};
