// Test support of the window code's tests: a stand-in of the control
// layer's creation of a window's controls, which builds the records and
// windows a test plans (the control layer reads them from the window
// object's fields), control windows whose procedure runs the common
// pre-processing before their class's own, and a stand-in of the runtime tab
// control ("KVTabControl32_70") that answers its item count, selection and
// 60-byte item record.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"
#include "windows.h"

namespace wndtest {

// One control of a plan: class id, window class, styles beside WS_CHILD,
// geometry in pixels, tab order, text, class data words 1 and 2, children.
struct Control {
  uint32_t class_id;
  const char* window_class;
  uint32_t style;
  int x, y, width, height;
  int32_t tab_order;
  const char* text = "";
  uint32_t word1 = 0, word2 = 0;
  std::vector<Control> children = {};
};

// What the next window's controls are; fail: the creation answers -1.
struct Plan {
  std::vector<Control> controls;
  bool fail = false;
};
void set_plan(const Plan* plan);

// The records the stand-in built, in plan order, depth first.
const std::vector<FN_CTLDATA*>& built();

// The stand-in tab control: page count, selection, and which pages its item
// record marks as accepted; the item requests it answered and whether each
// came zeroed with the runtime's mask.
struct FakeTab {
  int32_t current = 0;
  std::vector<bool> accepted;
  int32_t requests = 0;
  bool requests_well_formed = true;
};
void register_fake_tab();
FakeTab& fake_tab(HWND tab);

// Characters the stand-in mnemonic search takes (it focuses the window
// given for the character) and the characters it was asked for.
void set_mnemonic(char character, HWND target);
const std::string& mnemonic_requests();

}  // namespace wndtest
