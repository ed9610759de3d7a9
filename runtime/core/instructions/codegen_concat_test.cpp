// Concatenation helpers of machine-compiled routines, read back by the
// caller from the return slot of the call level that ran them.
#include <string>

#include "core/native/sysfunc_fixture.h"
#include "core/api/otcodegen.h"
#include "core/api/rtvmstate.h"

namespace {

// Calls the helpers directly from C++ and compares the pool's bytes in use with the baseline, so
// each case must free its result before the next one starts.
class CodegenConcatTest : public NativeCallTest {
 protected:
  // Runs the helper in a call level of its own; the caller's view of the
  // slot afterwards.
  template <class F>
  OT_STACK_NODE* call(F helper, int* answer) {
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    // Cleared inside the new level, so that a mark left by an earlier case cannot pass for the
    // helper's own store.
    rt_vm_state(ctx_)->return_set = 0;
    *answer = helper();
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    // Read only after the level has ended, because that is when a caller picks up the result.
    OT_STACK_NODE* last = ot_get_return_value(ctx_, &group);
    EXPECT_EQ(group, OT_NO_GROUP);
    return last;
  }
  // A blob: u32 length, the bytes, a NUL.
  std::string blob(const std::string& bytes) {
    // The length goes in as four raw bytes, so the blob may contain zeros; the closing NUL is not
    // counted in it.
    std::string b(4, '\0');
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    memcpy(&b[0], &n, 4);
    return b + bytes + '\0';
  }
  std::string blob_bytes(const void* data) {
    uint32_t n = 0;
    memcpy(&n, data, 4);
    return std::string(static_cast<const char*>(data) + 4, n);
  }
  // The caller owns the result's data. The word is zeroed after the free so that the slot keeps no
  // pointer to freed memory.
  void free_result(OT_STACK_NODE* last) {
    if (last->item.value) kvstg_fee(pool_, at<void>(last->item.value));
    last->item.value = 0;
  }
};

TEST_F(CodegenConcatTest, Strings) {
  // The NULL flags are separate from the pointers: "ab" with a_null set must give NULL although
  // its text is readable.
  struct Case {
    const char *a, *b;
    int a_null, b_null;
    const char* want;  // null: a NULL result
  } cases[] = {
      {"ab", "cde", 0, 0, "abcde"},
      {"", "", 0, 0, ""},
      {"", "x", 0, 0, "x"},
      {"ab", "cd", 1, 0, nullptr},
      {"ab", "cd", 0, 1, nullptr},
      {nullptr, nullptr, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.a ? c.a : "-") + "|" + (c.b ? c.b : "-") + " " +
                             std::to_string(c.a_null) + std::to_string(c.b_null);
    int answer = -1;
    OT_STACK_NODE* last = call([&] { return otcg_string_cat(ctx_, c.a, c.a_null, c.b, c.b_null); }, &answer);
    EXPECT_EQ(answer, 1) << what;
    ASSERT_NE(last, nullptr) << what;
    EXPECT_EQ(last->item.type, OT_STRING) << what;
    // A NULL result differs from a value only in the lowest flag bit, 0x0C01 against 0x0C00, and
    // must have allocated nothing.
    if (!c.want) {
      EXPECT_EQ(last->item.flags, 0x0C01) << what;
      EXPECT_EQ(last->item.value, 0u) << what;
      EXPECT_EQ(bytes_in_use(), baseline_) << what << ": nothing was concatenated";
      continue;
    }
    EXPECT_EQ(last->item.flags, 0x0C00) << what;
    ASSERT_NE(last->item.value, 0u) << what;
    EXPECT_STREQ(at<const char>(last->item.value), c.want) << what;
    free_result(last);
    EXPECT_EQ(bytes_in_use(), baseline_) << what << ": the slot held the only new data";
  }
}

TEST_F(CodegenConcatTest, Blobs) {
  // The count of 3 is needed because the text contains a zero byte; without it the string would
  // end after the first byte.
  const std::string a = blob(std::string("\x01\x00\x02", 3)), b = blob("zz"), empty = blob("");
  struct Case {
    const std::string *a, *b;
    int a_null, b_null;
    const char* want;
    // The expected bytes contain a zero too, so their number is given: 3 + 2 = 5 for the first
    // row.
    size_t want_size;
  } cases[] = {
      {&a, &b, 0, 0, "\x01\x00\x02zz", 5},
      {&empty, &empty, 0, 0, "", 0},
      {&a, &b, 1, 0, nullptr, 0},
      {&a, &b, 0, 1, nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.want_size) + " " + std::to_string(c.a_null) + std::to_string(c.b_null);
    int answer = -1;
    OT_STACK_NODE* last =
        call([&] { return otcg_binary_cat(ctx_, c.a->data(), c.a_null, c.b->data(), c.b_null); }, &answer);
    EXPECT_EQ(answer, 1) << what;
    ASSERT_NE(last, nullptr) << what;
    EXPECT_EQ(last->item.type, OT_BLOB) << what;
    if (!c.want) {
      EXPECT_EQ(last->item.flags, 0x0C01) << what;
      EXPECT_EQ(last->item.value, 0u) << what;
      EXPECT_EQ(bytes_in_use(), baseline_) << what;
      continue;
    }
    EXPECT_EQ(last->item.flags, 0x0C00) << what;
    ASSERT_NE(last->item.value, 0u) << what;
    EXPECT_EQ(blob_bytes(at<void>(last->item.value)), std::string(c.want, c.want_size)) << what;
    free_result(last);
    EXPECT_EQ(bytes_in_use(), baseline_) << what;
  }
}

}  // namespace
