// Native binding of a loaded group: the entry point is found in the
// group's library, called and its table bound; a missing library or entry
// point raises its runtime error, and a library outside the directories
// the module search allows is not loaded.
#include <filesystem>
#include <string>

#include "group_local.h"
#include "group_test_support.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

// Null input and a failed conversion both give an empty string. The strnlen drops a terminator
// that the returned count may include.
std::string utf8(const char* cp932) {
  char out[2048];
  int n = cp932 ? kvplat_cp932_to_utf8(cp932, -1, out, sizeof out) : 0;
  return n > 0 ? std::string(out, strnlen(out, n)) : std::string();
}

// The fixture holds its own reference to the natives library for the whole test. The call counter
// lives in that library, and calls_ points into it, so neither may be used after module_ is
// released.
class BindTest : public GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    ctx_->native_binding = 1;
    module_ = LoadLibraryA(GROUP_NATIVES_LIB);
    ASSERT_NE(nullptr, module_);
    calls_ = reinterpret_cast<int (*)(uint16_t*)>(reinterpret_cast<void*>(GetProcAddress(module_, "natives_calls")));
    ASSERT_NE(nullptr, calls_);
  }
  // TearDown also runs after a failed assertion in SetUp, when module_ can still be null.
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    GroupTest::TearDown();
  }
  // A group of the entry in the library with a main class, and the answer
  // of the check after reading it.
  int load(const std::string& entry, const std::string& library, uint16_t* id) {
    *id = group_with_class(entry, "nonvisualobject");
    OB_GROUP* g = ob_group_find(ctx_, *id);
    return ob_group_loaded(ctx_, g, entry.c_str(), library.c_str(), OB_LOAD_COMPLETE);
  }
  // The counter function also reports the group id of the last call, which is dropped here.
  int calls() {
    uint16_t last;
    return calls_(&last);
  }
  HMODULE module_ = nullptr;
  int (*calls_)(uint16_t*) = nullptr;
};

TEST_F(BindTest, RegistrationIsCalledAndItsDescriptorBoundToTheMainClass) {
  // Counts are compared with a starting value, because the counter need not begin at 0.
  int before = calls();
  uint16_t id;
  ASSERT_EQ(1, load("u_native.udo", GROUP_NATIVES_LIB, &id));
  uint16_t last = 0;
  EXPECT_EQ(before + 1, calls_(&last));
  // The registration must have been handed the id of the group being loaded.
  EXPECT_EQ(id, last);
  EXPECT_EQ(0, +ctx_->rt_error_id);
  OB_GROUP* g = ob_group_find(ctx_, id);
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx_, g, ob_type_reference(ctx_, g, "u_native"));
  ASSERT_NE(nullptr, rc);
  ASSERT_NE(nullptr, rc->natives);
  // Equal addresses show that the table came from the module this fixture holds and that the first
  // native was bound first.
  EXPECT_EQ(GetProcAddress(module_, "native_slot0"), reinterpret_cast<FARPROC>(rc->natives[0]));
}

// "u_native.v2.udo" is cut to "u_native", so the lookup is again for _getVtableInfo_u_native@12.
// Cutting at the last dot would look for another name.
TEST_F(BindTest, TheRegistrationNameEndsAtTheEntryNamesFirstDot) {
  uint16_t id;
  ASSERT_EQ(1, load("u_native.udo", GROUP_NATIVES_LIB, &id));
  // The load above has already called the registration once, so the count is taken after it.
  int before = calls();
  ob_group_bind_natives(ctx_, ob_group_find(ctx_, id), "u_native.v2.udo", GROUP_NATIVES_LIB);
  EXPECT_EQ(0, +ctx_->rt_error_id);
  EXPECT_EQ(before + 1, calls());
}

// The load still answers 1 with the switch off, but the registration is not called.
TEST_F(BindTest, WithoutTheNativeSwitchNothingIsBound) {
  ctx_->native_binding = 0;
  int before = calls();
  uint16_t id;
  ASSERT_EQ(1, load("u_native.udo", GROUP_NATIVES_LIB, &id));
  EXPECT_EQ(before, calls());
}

TEST_F(BindTest, MissingLibraryOrEntryPointRaisesItsErrorAndLoadsWithoutBinding) {
  // The copy differs from the real library only in its path. The binding loads by file name and
  // compares the path of the module it finds, so this path is refused even if a library of that
  // name is found.
  std::filesystem::path elsewhere = std::filesystem::path(dir_) / "kvgroup_natives.dll";
  std::filesystem::copy_file(GROUP_NATIVES_LIB, elsewhere);
  struct Case {
    const char* what;
    std::string entry;
    std::string library;
    int error;
    std::string text;
  } cases[] = {
      {"no such library", "u_native.udo", dir_ + "/no_such_lib.dll", RT_ERR_DLL_OPEN,
       "外部関数に対する DLL ライブラリ " + dir_ + "/no_such_lib.dll のオープン エラーです"},
      {"library outside the search directories", "u_native.udo", elsewhere.string(), RT_ERR_DLL_OPEN,
       "外部関数に対する DLL ライブラリ " + elsewhere.string() + " のオープン エラーです"},
      {"no such entry point", "u_other.udo", GROUP_NATIVES_LIB, RT_ERR_DLL_FUNCTION,
       "外部関数 _getVtableInfo_u_other@12 の呼び出しエラーです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_->rt_error_id = 0;
    int before = calls();
    uint16_t id;
    // A binding error does not fail the load: the answer stays 1 and the error is left in the
    // session.
    EXPECT_EQ(1, load(c.entry, c.library, &id));
    EXPECT_EQ(c.error, +ctx_->rt_error_id);
    EXPECT_EQ(c.text, utf8(rt_vm_state(ctx_)->rt_error_text));
    EXPECT_EQ(before, calls());
    EXPECT_NE(nullptr, entry(id)->slot);
    // Nothing is remembered: the next load tries again.
    ob_free_group_entry(ctx_, ctx_->group_table, id);
    ctx_->rt_error_id = 0;
    load(c.entry, c.library, &id);
    EXPECT_EQ(c.error, +ctx_->rt_error_id);
  }
}

}  // namespace
