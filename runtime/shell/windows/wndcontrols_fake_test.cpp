// The stand-ins of wndcontrols_fake.h. The test program is linked with the
// control layer's creation and the window procedures' mnemonic search
// wrapped (--wrap): while a test plans controls or mnemonics, the window code
// reaches these stand-ins; otherwise the wrappers hand on to the real ones.
#include <string.h>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "winmdi.h"
#include "wndcontrols_fake.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fnwndprocs.h"

namespace wndtest {
namespace {

const Plan* g_plan = nullptr;
std::vector<FN_CTLDATA*> g_built;
std::map<HWND, FakeTab> g_tabs;
std::map<char, HWND> g_mnemonics;
std::string g_mnemonic_requests;
constexpr const char* kOldProc = "wndtest.oldproc";

// A control window's procedure as the runtime's control procedures begin:
// the common pre-processing, then the class's own procedure.
LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto old = (WNDPROC)GetPropA(window, kOldProc);
  if (message == WM_NCDESTROY) RemovePropA(window, kOldProc);
  if (FN_CtlPreProcess(window, message, wparam, lparam)) return 0;
  return CallWindowProcA(old, window, message, wparam, lparam);
}

void* zeroed(obThis* C, size_t words) {
  void* block = kvstg_alc(ob_pool(C), (DWORD)(words * 4), nullptr);
  memset(block, 0, words * 4);
  return block;
}

FN_CTLDATA* build(obThis* C, const std::vector<Control>& controls, HWND parent) {
  FN_CTLDATA* first = nullptr;
  FN_CTLDATA** link = &first;
  for (const Control& c : controls) {
    auto* rec = (FN_CTLDATA*)zeroed(C, sizeof(FN_CTLDATA) / 4);
    rec->class_id = c.class_id;
    if (ob_instantiate_system_object(C, (uint16_t)c.class_id, &rec->object) != 1) return nullptr;
    rec->owns_object = 1;
    rec->style = WS_CHILD | c.style;
    rec->x = c.x;
    rec->y = c.y;
    rec->width = c.width;
    rec->height = c.height;
    rec->tab_order = c.tab_order;
    rec->text = (char*)c.text;  // the plan's own text; the record does not own it
    rec->class_data = zeroed(C, 14);
    rec->runtime_data = zeroed(C, 12);
    ((uint32_t*)rec->class_data)[0] = c.word1;
    ((uint32_t*)rec->class_data)[1] = c.word2;
    CLIENTCREATESTRUCT client{nullptr, FN_MDI_FIRST_SHEET_ID};
    rec->window = CreateWindowExA(0, c.window_class, c.text, rec->style, c.x, c.y, c.width, c.height, parent, nullptr,
                                  nullptr, c.class_id == KV_SYSCLASS_MDICLIENT ? &client : nullptr);
    if (!rec->window) return nullptr;
    if (c.class_id != KV_SYSCLASS_MDICLIENT) {
      SetPropA(rec->window, kOldProc, (HANDLE)GetWindowLongA(rec->window, GWL_WNDPROC));
      SetWindowLongA(rec->window, GWL_WNDPROC, (LONG)(uintptr_t)control_proc);
    }
    g_built.push_back(rec);
    rec->first_child = build(C, c.children, rec->window);
    *link = rec;
    link = &rec->next_sibling;
  }
  return first;
}


LRESULT CALLBACK tab_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FakeTab& tab = g_tabs[window];
  switch (message) {
    case TCM_GETITEMCOUNT: return (LRESULT)tab.accepted.size();
    case TCM_GETCURSEL: return tab.current;
    case TCM_SETCURSEL: {
      const int32_t old = tab.current;
      tab.current = (int32_t)wparam;
      return old;
    }
    case TCM_GETITEMA: {
      auto* words = (uint32_t*)lparam;
      ++tab.requests;
      bool zero = words[0] == 0x600;
      for (int k = 1; k < 15; ++k) zero = zero && words[k] == 0;
      tab.requests_well_formed = tab.requests_well_formed && zero;
      if (wparam >= tab.accepted.size()) return FALSE;
      words[14] = 1;
      words[13] = tab.accepted[wparam] ? 0 : 1;
      return TRUE;
    }
    case WM_NCDESTROY: g_tabs.erase(window); break;
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

void set_plan(const Plan* plan) {
  g_plan = plan;
  if (plan) g_built.clear();
}
const std::vector<FN_CTLDATA*>& built() { return g_built; }

void register_fake_tab() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = tab_proc;
  wc.lpszClassName = "KVTabControl32_70";
  RegisterClassA(&wc);
}
FakeTab& fake_tab(HWND tab) { return g_tabs[tab]; }

void set_mnemonic(char character, HWND target) {
  g_mnemonics.clear();
  g_mnemonic_requests.clear();
  if (target) g_mnemonics[character] = target;
}
const std::string& mnemonic_requests() { return g_mnemonic_requests; }

}  // namespace wndtest

extern "C" {
FN_CTLDATA* OBAPI __real_FN_CtlCreateAll(obThis* C, OB_OBJECT* object, HWND parent);
int32_t KVAPI __real_FN_MnemonicKey(HWND window, UINT character);

FN_CTLDATA* OBAPI __wrap_FN_CtlCreateAll(obThis* C, OB_OBJECT* object, HWND parent) {
  using namespace wndtest;
  if (!g_plan) return __real_FN_CtlCreateAll(C, object, parent);
  if (g_plan->controls.empty()) return nullptr;
  if (g_plan->fail) return (FN_CTLDATA*)(intptr_t)-1;
  FN_CTLDATA* first = build(C, g_plan->controls, parent);
  return first ? first : (FN_CTLDATA*)(intptr_t)-1;
}

int32_t KVAPI __wrap_FN_MnemonicKey(HWND window, UINT character) {
  using namespace wndtest;
  if (g_mnemonics.empty()) return __real_FN_MnemonicKey(window, character);
  g_mnemonic_requests += (char)character;
  auto found = g_mnemonics.find((char)character);
  if (found == g_mnemonics.end()) return 0;
  SetFocus(found->second);
  return 1;
}
}
