// A blob that a caller pushes from its local and passes by value to the
// routine it calls belongs to one holder at a time, as a text does: the
// caller's local keeps its block, the callee's local releases nothing of the
// caller's, and what the callee hands back is its own to give.
#include <string.h>

#include <string>
#include <vector>

#include "exec_fixture.h"

namespace {

class SharedBlobTest : public ThreadExecTest {
 protected:
  // A blob of the bytes held by pointer in the session's pool: its u32
  // length, the bytes and one spare byte.
  OT_DATA_NODE blobv(const std::string& bytes) {
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    auto* data = static_cast<uint8_t*>(kvstg_alc(pool_, length + 5, nullptr));
    memcpy(data, &length, 4);
    memcpy(data + 4, bytes.data(), length);
    data[4 + length] = 0;
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)), OT_OWN_HEAP_FLAGS, OT_BLOB};
  }
  static std::string bytes_of(const void* blob) {
    uint32_t length = 0;
    memcpy(&length, blob, 4);
    return std::string(static_cast<const char*>(blob) + 4, length);
  }
};

// outer(a) answers inner(a); inner(a) answers a. The first call takes the
// whole way, the later ones run in the caller's loop; the debug copy of the
// loop pushes through the handlers. Each call hands back the caller's
// bytes, and repeated calls leave the pool's bytes where they were (a block
// released twice lowers them, one kept raises them).
TEST_F(SharedBlobTest, ABlobLocalPassedByValueAndHandedBackIsReleasedOnce) {
  const struct {
    const char* name;
    bool debugging;
  } cases[] = {{"fast copy", false}, {"debug copy", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string suffix = c.debugging ? "debug" : "fast";
    const uint16_t outer = event(("ue_outer_" + suffix).c_str(), "blob", {{"blob", "a_a", OB_PASS_VALUE}});
    const uint16_t inner = event(("ue_inner_" + suffix).c_str(), "blob", {{"blob", "a_a", OB_PASS_VALUE}});
    script(outer, {OT_BLOB});
    script(inner, {OT_BLOB});
    set_code(outer, words(push_local(0), call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, return_top()));
    set_code(inner, words(push_local(0), return_top()));
    std::vector<std::string> seen;
    std::vector<DWORD> bytes;
    for (int run = 0; run < 4; ++run) {
      ob_set_debugging(ctx_, c.debugging ? 1 : 0);
      const int32_t answer = exec(outer, {blobv(std::string("by\0te", 5))});
      ob_set_debugging(ctx_, 0);
      ASSERT_EQ(answer, RT_EXEC_RAN);
      EXPECT_EQ(+ctx_->rt_error_id, 0);
      const OT_DATA_NODE item = returned().item;
      ASSERT_EQ(item.type, OT_BLOB);
      ASSERT_FALSE(item.flags & OT_FLAG_NULL);
      const void* data = ot_get_valptr(ctx_, &item);
      ASSERT_NE(data, nullptr);
      seen.push_back(bytes_of(data));
      rtReturnValFree(ctx_);  // the host's to let go
      bytes.push_back(bytes_in_use());
    }
    EXPECT_EQ(seen, std::vector<std::string>(4, std::string("by\0te", 5)));
    EXPECT_EQ(bytes[2], bytes[1]);
    EXPECT_EQ(bytes[3], bytes[1]);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

}  // namespace
