// Test support of the call tests: a calling session A on the test's thread
// and a serving session B on a session thread of its own, with an n_calc
// instance of B exported as the target of the calls.
#pragma once

#include <string.h>

#include <memory>
#include <vector>

#include "core/api/obcall.h"
#include "core/api/obsession.h"
#include "core/api/otarglist.h"
#include "core/api/rtvmstate.h"
#include "session_world.h"

class CallTest : public TwoWorldTest {
 protected:
  void SetUp() override {
    TwoWorldTest::SetUp();
    if (HasFatalFailure()) return;
    // Errors that come back to the caller are not shown in a box.
    rt_vm_state(a_->ctx)->error_no_box = 1;
    target_ = b_->create(b_->calc);
    ASSERT_NE(target_, nullptr);
    number_ = b_->exported(target_);
    ASSERT_EQ(ob_activate_session(b_->ctx), 0);
  }
  void TearDown() override {
    recorder_.hook = nullptr;
    ob_deactivate_session(b_->ctx, 0);
    // The export's own reference goes, so the handle and B's local session
    // end with the sessions.
    OB_INSTANCE_HANDLE* handle = nullptr;
    if (b_->local()->FindInstanceHandle(number_, &handle) == 0) {
      handle->Release();
      handle->Release();
    }
    TwoWorldTest::TearDown();
  }

  int32_t call(uint32_t kind, uint16_t slot, uint16_t field, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result,
               int sync = 1) {
    return ob_call_session(a_->ctx, b_->local(), kind, number_, slot, nullptr, field, (uint16_t)args.size(),
                           args.empty() ? nullptr : args.data(), sync, result);
  }
  int32_t invoke(uint16_t slot, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result) {
    return call(OB_CALL_KIND_INVOKE, slot, OB_CALL_NO_FIELD, std::move(args), result);
  }

  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{(uint32_t)v, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG}; }
  static OT_DATA_NODE stringv(KVSTG_POOL* pool, const char* text) {
    return OT_DATA_NODE{(uint32_t)(uintptr_t)kvstg_strdup(pool, text, nullptr), OT_WITH_STYLE(0, OT_STYLE_HEAP),
                        OT_STRING};
  }
  static const char* text_of(const OT_DATA_NODE& v) { return reinterpret_cast<const char*>((uintptr_t)v.value); }
  // The probe's answer, which the routine that called it returns.
  static void set_return(obThis* ctx, OT_DATA_NODE value) { ot_set_return_val(ctx, &value); }

  OB_OBJECT* target_ = nullptr;
  uint32_t number_ = 0;
};
