// Controls that run out of memory refuse the message, tell their parent and
// keep what they had.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "addrcap.h"
#include "controls_fixture.h"
#include "winctl.h"

namespace {

using NoMemoryTest = ControlTest;

TEST_F(NoMemoryTest, ATextTooLargeForMemoryIsRefusedWithTheErrorSpaceNotification) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the cap leaves";
#endif
  // What each message answers when it is refused, and the code its parent must hear. The list box
  // has its own error value; the edit control answers FALSE.
  struct Case {
    const char* cls;
    UINT msg;
    LRESULT refused;
    WORD code;
  } cases[] = {
      {"listbox", LB_ADDSTRING, LB_ERRSPACE, (WORD)LBN_ERRSPACE},
      {"listbox", LB_INSERTSTRING, LB_ERRSPACE, (WORD)LBN_ERRSPACE},
      {"edit", WM_SETTEXT, FALSE, EN_ERRSPACE},
      {"edit", EM_REPLACESEL, FALSE, EN_ERRSPACE},
  };
  for (const Case& c : cases) {
    // Runs in a child process, so the cap on address space ends with it. Order matters: the window
    // and the 64 MB text exist before the cap, leaving the control's own copy as the large
    // allocation that fails. Notifications from creation are discarded first. The exit code
    // carries the verdict: 0 if refused, told and kept.
    EXPECT_EXIT(
        {
          HWND h = make(c.cls, 0, "kept");
          std::string big(64u << 20, 'x');
          codes();
          kvtest::cap_address_space();
          LRESULT r = SendMessageA(h, c.msg, 0, (LPARAM)big.c_str());
          std::vector<WORD> got = codes();
          bool told = std::find(got.begin(), got.end(), c.code) != got.end();
          bool kept = c.msg == LB_ADDSTRING || c.msg == LB_INSERTSTRING ? SendMessageA(h, LB_GETCOUNT, 0, 0) == 0
                                                                        : text(h) == "kept";
          _exit(r == c.refused && told && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.cls << " 0x" << std::hex << c.msg;
  }
}

}  // namespace
