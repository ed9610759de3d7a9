// The maps from window messages, user messages of the procedure families,
// WM_COMMAND and WM_NOTIFY codes to system events, and the signature kinds.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <string>

#include "core/api/fnsysevt.h"
#include "winuser.h"

namespace {

uint32_t id(const char* name) { return (uint32_t)FN_SysEvtSrch(name); }

TEST(SysEvtMaps, MessagesMapToTheirEvents) {
  struct {
    uint32_t message;
    const char* event;  // 0: no event
  } cases[] = {
      {WM_MOVE, "kvm_move"},         {WM_COMMAND, "kvm_command"}, {WM_TIMER, "kvm_timer"},
      {WM_CLOSE, "kvm_close"},       {WM_LBUTTONDOWN, "kvm_lbuttondown"}, {WM_CONTEXTMENU, "kvm_contextmenu"},
      {0x03E8, "kvm_ddeexecute"},    {0x0000, nullptr},           {WM_DESTROY, nullptr},
      {WM_NOTIFY, nullptr},          {0x03FF, nullptr},           {WM_USER, nullptr},
      {0xFFFFFFFF, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FN_SysEvtFromMessage(c.message), c.event ? id(c.event) : FN_SYSEVT_NONE) << std::hex << c.message;
}

TEST(SysEvtMaps, UserMessagesBelongToTheirFamily) {
  struct {
    uint32_t family, message;
    const char* event;
  } cases[] = {
      {FN_SYSEVT_USER_LISTBOX, WM_USER + 1, "kvm_lbaddstring"},
      {FN_SYSEVT_USER_LISTBOX, WM_USER + 35, "kvm_lbfindstringexact"},
      {FN_SYSEVT_USER_LISTBOX, WM_USER + 0, nullptr},
      {FN_SYSEVT_USER_LISTBOX, WM_USER + 36, nullptr},
      {FN_SYSEVT_USER_BUTTON, WM_USER + 4, "kvm_bmsetstyle"},
      {FN_SYSEVT_USER_BUTTON, WM_USER + 5, nullptr},
      {FN_SYSEVT_USER_DROPDOWN, WM_USER + 24, "kvm_cbfindstringexact"},
      {FN_SYSEVT_USER_EDIT, WM_USER + 7, nullptr},
      {FN_SYSEVT_USER_EDIT, WM_USER + 34, "kvm_emgetpasswordchar"},
      {FN_SYSEVT_USER_ROWSCRIBER, 1302, "kvm_rzescape"},
      {FN_SYSEVT_USER_ROWSCRIBER, 1346, "kvm_rzclosedropdown"},
      {FN_SYSEVT_USER_ROWSCRIBER, 1303, nullptr},
      {FN_SYSEVT_USER_MAPS, WM_USER, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FN_SysEvtFromUserMessage(c.family, c.message), c.event ? id(c.event) : FN_SYSEVT_NONE)
        << c.family << " " << c.message;
}

TEST(SysEvtMaps, ControlCodesMapPerKind) {
  struct {
    bool notify;
    uint32_t kind;
    int32_t code;
    const char* event;
  } cases[] = {
      // The error-space codes arrive as the high half of wParam.
      {false, 3, (int32_t)0xFFFF, "kvm_cbnerrspace"},
      {false, 5, (int32_t)0xFFFE, "kvm_lbnerrspace"},
      {false, 3, 24, nullptr},
      {false, 5, 20, nullptr},
      {false, 1, 0, "kvm_bnclicked"},
      {false, 9, 0, "kvm_bnclicked"},  // OLE controls take the buttons' codes too
      {false, 9, 40, "kvm_omnclose"},
      {false, 1, 40, nullptr},
      {false, 7, 0, "kvm_uonexternal01"},
      {false, 7, 24, "kvm_uonexternal25"},
      {false, 7, 25, "kvm_uondragdrop"},
      {false, 2, 0x934, "kvm_rznbuttonclicked"},
      {false, 4, 0x300, "kvm_enchange"},
      {false, 8, 0, nullptr},
      {false, 0, 0, nullptr},
      {false, 15, 0, nullptr},
      {true, 12, -114, "kvm_lvnitemactivate"},
      {true, 10, -552, "kvm_tcnselchanging"},
      {true, 13, -412, "kvm_tvnkeydown"},
      {true, 14, -2, nullptr},
      {true, 1, -2, nullptr},
  };
  for (const auto& c : cases) {
    const uint32_t got = c.notify ? FN_SysEvtFromNotify(c.kind, c.code) : FN_SysEvtFromCommand(c.kind, c.code);
    EXPECT_EQ(got, c.event ? id(c.event) : FN_SYSEVT_NONE) << c.notify << " " << c.kind << " " << c.code;
  }
}

TEST(SysEvtMaps, SignatureKindsAndTheSortedNames) {
  struct {
    const char* event;
    uint32_t kind;
  } cases[] = {{"kvm_command", 46}, {"kvm_other", 7}, {"kvm_bmsetstyle", 12},
               {"kvm_close", 0},    {"kvm_rznsql", 39}, {"kvm_cbnselchange", 38}};
  for (const auto& c : cases)
    EXPECT_EQ(FN_SysEvtKind(id(c.event)), c.kind) << c.event;
  int without = 0;
  for (uint32_t i = 0; i < FN_SYSEVT_COUNT; i++) {
    const uint32_t kind = FN_SysEvtKind(i);
    EXPECT_LE(kind, 46u);
    uint32_t count = 99;
    FN_LookupEventDecl(i, &count, nullptr, nullptr, nullptr, FN_SYSEVT_WHOLE);
    if (kind == 0 && *FN_SysEvtName(i)) {
      ++without;
      EXPECT_EQ(count, 0u) << FN_SysEvtName(i);  // kind 0 packs no arguments
    }
  }
  EXPECT_EQ(without, 290);
  EXPECT_EQ(FN_SysEvtKind(FN_SYSEVT_COUNT), 0u);
  // The sorted names: each position's name finds itself, in order.
  for (uint32_t p = 1; p < FN_SYSEVT_COUNT; p++) {
    const char* name = FN_SysEvtNameSorted(p);
    ASSERT_NE(name, nullptr);
    EXPECT_LT(strcasecmp(FN_SysEvtNameSorted(p - 1), name), 0) << name;
    EXPECT_EQ(FN_SysEvtName((uint32_t)FN_SysEvtSrch(name)), std::string(name));
  }
  EXPECT_EQ(FN_SysEvtNameSorted(FN_SYSEVT_COUNT), nullptr);
}

}  // namespace
