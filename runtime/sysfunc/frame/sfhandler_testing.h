// Test support of the handler tests: a call of one handler with its
// arguments through the session's argument list and return slot.
#pragma once

#include <vector>

#include "core/api/obref.h"
#include "core/native/sysfunc_fixture.h"

class HandlerCallTest : public NativeCallTest {
 protected:
  using Handler = int32_t(OBAPI*)(obThis*, uint32_t);
  // Calls the handler, which must answer 1; answers the result item.
  OT_STACK_NODE call(Handler h, std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    EXPECT_EQ(1, h(ctx_, (uint32_t)args.size()));
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return *ot_get_return_value(ctx_, &group);
  }
  static OT_DATA_NODE i(int16_t v) { return OT_DATA_NODE{(uint16_t)v, 0x0500, OT_INTEGER}; }
};
