// Runtime errors: texts from the string table, formatting, the cut at 999
// bytes, the record in the session, heap records and displayed numbers.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "kvplat_base.h"
#include "ob_session.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

// Expected texts are written here in UTF-8, while the recorded ones are in code page 932, so both
// sides meet in that encoding. A conversion that yields no bytes answers an empty string, which
// then fails against a recorded text that is not empty.
std::string cp932(const std::string& utf8) {
  char out[4096];
  int n = kvplat_utf8_to_cp932(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
  return n > 0 ? std::string(out, n) : std::string();
}

// Answers a copy, because the next error raised frees the session's text. A null text becomes an
// empty string, as std::string must not be built from null.
std::string recorded(obThis* ctx) { return rt_vm_state(ctx)->rt_error_text ? std::string(rt_vm_state(ctx)->rt_error_text) : std::string(); }

class RuntimeError : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    rt_vm_state(ctx())->error_no_box = 1;  // these cases look at texts, not at boxes
  }
  // Counts the whole pool, so a test can only compare it with an earlier reading of the same
  // session.
  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(session_.pool(), &stat);
    return stat.bytes_in_use;
  }
  obtest::Session session_;
  obThis* ctx() { return session_.ctx(); }
};

TEST_F(RuntimeError, FormatsTheTextOfTheIdWithTheValues) {
  struct Case {
    int id;
    const char* a;
    const char* b;
    const char* c;
    const char* text;
  } cases[] = {
      {RT_ERR_DLL_OPEN, "w_lib.dll", nullptr, nullptr, "外部関数に対する DLL ライブラリ w_lib.dll のオープン エラーです"},
      {RT_ERR_DLL_FUNCTION, "getVtableInfo_w_main", nullptr, nullptr, "外部関数 getVtableInfo_w_main の呼び出しエラーです"},
      {RT_ERR_ANCESTOR_MISSING, "u_base", nullptr, nullptr, "先祖オブジェクト u_base が見つかりません。"},
      {RT_ERR_ANCESTOR_MISSING_IN, "u_base", "u_child", nullptr, "先祖オブジェクト u_base (u_child の中の）が見つかりません。"},
      {RT_ERR_ANCESTOR_CONFLICT, "u_base", "u_child", "u_other",
       "先祖オブジェクト u_base (u_child の中の）と u_other が矛盾しています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // All three values are passed for each id; a text with fewer placeholders ignores the rest. An
    // earlier case may already have set ctx->stop, but the id and text are recorded before the
    // outcome is decided, so later cases still see their own.
    EXPECT_EQ(0, _rt_formatted_error(ctx(), c.id, c.a, c.b, c.c));
    // The unary plus hands the macro a plain value instead of a reference to the field itself.
    EXPECT_EQ(c.id, +ctx()->rt_error_id);
    EXPECT_EQ(cp932(c.text), recorded(ctx()));
  }
}

TEST_F(RuntimeError, PlainErrorKeepsThePlaceholdersAndReplacesTheLastRecord) {
  _rt_formatted_error(ctx(), RT_ERR_DLL_FUNCTION, "first");
  // The plain call loads the text without formatting it, so %s stays as it is.
  EXPECT_EQ(0, rt_error(ctx(), RT_ERR_ANCESTOR_MISSING));
  EXPECT_EQ(RT_ERR_ANCESTOR_MISSING, +ctx()->rt_error_id);
  EXPECT_EQ(cp932("先祖オブジェクト %s が見つかりません。"), recorded(ctx()));
}

TEST_F(RuntimeError, LongTextIsCutAtWholeCharacters) {
  const std::string prefix = cp932("外部関数に対する DLL ライブラリ ");
  struct Case {
    const char* what;
    std::string unit;
  } cases[] = {{"single-byte", "a"}, {"double-byte", cp932("あ")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string value;
    while (value.size() < 2000) value += c.unit;
    _rt_formatted_error(ctx(), RT_ERR_DLL_OPEN, value.c_str());
    std::string text = recorded(ctx());
    EXPECT_LE(text.size(), static_cast<size_t>(RT_ERROR_TEXT_MAX));
    // With one-byte units the text must be exactly 999 bytes. With two-byte units 998 is accepted
    // too, as a last odd byte cannot hold half a character.
    EXPECT_GT(text.size(), static_cast<size_t>(RT_ERROR_TEXT_MAX) - c.unit.size());
    // Stops the test here on a mismatch, since the size subtractions below would wrap around for a
    // text shorter than the prefix.
    ASSERT_EQ(0u, text.compare(0, prefix.size(), prefix));
    // What follows the fixed words is a whole number of the value's characters.
    EXPECT_EQ(0u, (text.size() - prefix.size()) % c.unit.size());
    EXPECT_EQ(value.substr(0, text.size() - prefix.size()), text.substr(prefix.size()));
  }
}

TEST_F(RuntimeError, DisplayedNumberOfEachRange) {
  struct Case {
    // Two ranges with their own bases: 20596 - 20500 = 96, and 25010 - 24999 = 11.
    int id;
    int number;
  } cases[] = {{20501, 1}, {20502, 2}, {20596, 96}, {25000, 1}, {25010, 11}, {25013, 14}};
  for (const Case& c : cases) EXPECT_EQ(c.number, rt_normalize_error_id(ctx(), c.id)) << c.id;
}

TEST_F(RuntimeError, HeapRecordsOwnTheirTextsInTheSessionPool) {
  DWORD before = bytes_in_use();
  RT_ERROR_STRUCT* record = _rt_build_error_struct(ctx(), RT_ERR_DLL_OPEN, "w_lib.dll");
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(ctx(), record->context);
  EXPECT_EQ(RT_ERR_DLL_OPEN, record->id);
  // No script is running, so the line is 0 and the three names below are placeholders.
  EXPECT_EQ(0, record->line);
  EXPECT_EQ(cp932("外部関数に対する DLL ライブラリ w_lib.dll のオープン エラーです"), record->text);
  EXPECT_STREQ("<no group>", record->group);
  EXPECT_STREQ("<no class>", record->class_name);
  EXPECT_STREQ("<no rout>", record->routine);
  EXPECT_GT(bytes_in_use(), before);
  rt_free_error_struct(ctx(), record);
  EXPECT_EQ(before, bytes_in_use());

  // The caller owns the returned text and gives it back to the session's pool, even when it is
  // empty.
  char* text = rt_load_error_text(ctx(), RT_ERR_NULL_OBJECT, "test");
  EXPECT_EQ(cp932("Null オブジェクトの参照が行われました"), text);
  kvstg_fee(session_.pool(), text);
  text = rt_load_error_text(ctx(), 20999, "test");  // no such text: empty
  EXPECT_STREQ("", text);
  kvstg_fee(session_.pool(), text);
  EXPECT_EQ(before, bytes_in_use());

  // No application, so no error object to read a record from.
  EXPECT_EQ(nullptr, _rt_get_current_error_struct(ctx(), ctx()));
}

// The last error's text lives in the session's pool: ending the session gives
// it back, so a pool that outlives its sessions does not grow with them.
TEST(RuntimeErrorState, EndingTheSessionFreesTheLastErrorText) {
  obtest::bind_thread_slots();
  KVSTG_POOL* pool = kvstg_begin(0);
  // Runs one whole session on the shared pool and reads the usage only after the session has
  // ended.
  auto in_use_after_a_session = [pool](bool raise) {
    obThis* ctx = ob_mgr_init(nullptr, pool);
    rt_vm_state(ctx)->error_no_box = 1;
    if (raise) {
      _rt_formatted_error(ctx, RT_ERR_DLL_OPEN, "w_lib.dll");
      // Shows that there was a text to free; without it the comparison below could pass with
      // nothing recorded.
      EXPECT_NE(rt_vm_state(ctx)->rt_error_text, nullptr);
    }
    ob_mgr_terminate(ctx);
    KVSTG_STAT stat{};
    kvstg_stat(pool, &stat);
    return stat.bytes_in_use;
  };
  // The baseline comes from a session without an error, not from the fresh pool, so whatever any
  // session leaves behind counts on both sides.
  const DWORD quiet = in_use_after_a_session(false);
  EXPECT_EQ(in_use_after_a_session(true), quiet);
  kvstg_end(pool);
}

}  // namespace
