// Navigation through the URL-moniker library's name: the address reaches the
// browser program as one argument.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "argrecord.h"
#include "libloaderapi.h"
#include "urlmon.h"
#include "winerror.h"

namespace {

// Checks that an address handed to HlinkSimpleNavigateToString arrives at the started program
// unchanged, or that nothing is started at all. The fixture points KVBROWSER at a recording
// program, and record_ then returns the arguments that program received. The first test calls
// through a pointer looked up by library and function name, the second calls the function
// directly.
typedef HRESULT(WINAPI* Navigate)(LPCWSTR, LPCWSTR, LPCWSTR, void*, void*, void*, DWORD, DWORD);

class HlinkTest : public ::testing::Test {
 protected:
  // The setting is read on each call, so a test can replace it midway, as the second one does.
  void SetUp() override { setenv("KVBROWSER", KV_ARGRECORDER, 1); }
  void TearDown() override { unsetenv("KVBROWSER"); }
  ArgRecord record_{"hlink_args"};
};

TEST_F(HlinkTest, ReachedThroughTheLibraryNameWithTheAddressAsOneArgument) {
  HMODULE urlmon = LoadLibraryA("URLMON.DLL");
  ASSERT_NE(urlmon, nullptr);
  auto navigate = reinterpret_cast<Navigate>(reinterpret_cast<void*>(GetProcAddress(urlmon, "HlinkSimpleNavigateToString")));
  ASSERT_NE(navigate, nullptr);
  // Blanks, quotes, a shell's special characters and a character beyond ASCII.
  const char16_t address[] = u"http://example.com/a b?q=\"x y\"&z='w';$(touch x)|`id` \u6F22";
  ASSERT_EQ(navigate(address, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), S_OK);
  // The expected bytes are UTF-8: the single unit 0x6F22 becomes the three bytes E6 BC A2.
  EXPECT_EQ(record_.take(), std::vector<std::string>{"http://example.com/a b?q=\"x y\"&z='w';$(touch x)|`id` \xE6\xBC\xA2"});
  FreeLibrary(urlmon);
}

TEST_F(HlinkTest, RefusedAddressesAndAMissingProgram) {
  // A line break is refused wherever it stands: in the middle, at the end or as the first
  // character.
  const char16_t* refused[] = {u"", u"http://a/\r\nb", u"http://a/\n", u"\rx"};
  for (const char16_t* a : refused) EXPECT_EQ(HlinkSimpleNavigateToString(a, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(HlinkSimpleNavigateToString(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(record_.take(false), std::vector<std::string>{});  // nothing was started
  setenv("KVBROWSER", "/nonexistent/browser", 1);
  EXPECT_EQ(HlinkSimpleNavigateToString(u"http://a/", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), E_FAIL);
}

}  // namespace
