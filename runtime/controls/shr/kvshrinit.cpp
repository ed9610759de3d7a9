// The window-control module's part of the library entry: one ordered table
// of what start-up (steps 1 to 8) and teardown (steps 9 to 14) do, each row
// one call. A row whose control is built later has no call and is skipped.
#include <windows.h>

#include <cstdio>

#include "foundation/api/fdhooks.h"
#include "kvchecklist.h"
#include "controls/api/kvdropdown.h"
#include "kveclasses.h"
#include "kvheader.h"
#include "controls/api/kvlistview.h"
#include "kvpropsheet.h"
#include "controls/api/kvshr.h"
#include "kvsimpletab.h"
#include "controls/api/kvtabctrl.h"
#include "controls/tooltip/kvtooltip.h"
#include "controls/api/kvtreeview.h"
#include "shell/api/libhooks.h"
#include "controls/api/shimagebrowser.h"
#include "shintl.h"

HINSTANCE KVSHR_Instance = nullptr;
int KVSHR_NewShell = 0;

namespace {
DWORD g_launcher_size = 0;

DWORD resource_size(HINSTANCE module, int type, int id) {
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
  if (res == nullptr) return 0;
  HGLOBAL data = LoadResource(module, res);
  DWORD size = data != nullptr ? SizeofResource(module, res) : 0;
  if (data != nullptr) FreeResource(data);
  return size;
}

HINSTANCE KVAPI launcher_module(void) { return KVSHR_Instance; }
DWORD KVAPI launcher_template_size(void) { return g_launcher_size; }
const FD_LAUNCHER_HOOKS g_launcher_hooks = {launcher_module, launcher_template_size};

int store_instance(HINSTANCE module) {
  KVSHR_Instance = module;
  return 1;
}
int set_shell_flag(HINSTANCE) {
  KVSHR_NewShell = LOBYTE(LOWORD(GetVersion())) >= 4 ? 1 : 0;
  return 1;
}
int read_intl(HINSTANCE) {
  kvshr_intl();
  return 1;
}
int record_launcher_size(HINSTANCE module) {
  g_launcher_size = resource_size(module, FD_RT_LAUNCHER, FD_ID_LAUNCHER);
  fd_set_launcher_hooks(&g_launcher_hooks);
  return 1;
}
int register_edit_fields(HINSTANCE) { return kveRegisterClasses(); }
int unregister_edit_fields(HINSTANCE) { return kveUnregisterClasses(0); }
int register_image_browser(HINSTANCE module) { return shImageBrowserRegister(module); }
int unregister_image_browser(HINSTANCE module) { return shImageBrowserUnregister(module); }
int register_header(HINSTANCE) { return KVHeader_Register() != 0; }
int unregister_header(HINSTANCE) { return KVHeader_Unregister(); }
int register_list_view(HINSTANCE) { return KVListView_Register() != 0; }
int unregister_list_view(HINSTANCE) { return KVListView_Unregister(); }
int register_tree_view(HINSTANCE) { return KVTreeView_Register() != 0; }
int unregister_tree_view(HINSTANCE) { return KVTreeView_Unregister(); }
int register_check_list(HINSTANCE) { return KVCheckList_Register() != 0; }
int unregister_check_list(HINSTANCE) { return KVCheckList_Unregister(); }
int register_tab_control(HINSTANCE) { return KVTabControl_Register() != 0; }
int unregister_tab_control(HINSTANCE) { return KVTabControl_Unregister(); }
int register_simple_tabs(HINSTANCE) { return KVSHR_RegisterTabCtrl(); }
int unregister_simple_tabs(HINSTANCE) { return KVSHR_UnregisterTabCtrl(); }
int register_well(HINSTANCE) { return KVWell_Register(); }
int unregister_well(HINSTANCE) { return KVWell_Unregister(); }
int register_drop_down(HINSTANCE) { return KVDropDown_Register(); }
int unregister_drop_down(HINSTANCE) { return KVDropDown_Unregister(); }
int register_palette(HINSTANCE) { return KVCPalette_Register(); }
int unregister_palette(HINSTANCE) { return KVCPalette_Unregister(); }
int register_property_sheet(HINSTANCE) { return KVPropertySheet_Register(); }
int unregister_property_sheet(HINSTANCE) { return KVPropertySheet_Unregister(); }
int register_tooltip(HINSTANCE) { return KVTooltip_Register() != 0; }
int unregister_tooltip(HINSTANCE) { return KVTooltip_Unregister(); }

// What a row's answer decides.
enum class Use {
  kIgnored,     // a failure leaves windows of that class uncreatable
  kEditFields,  // a failure answers 0 and skips step 8
  kAnswer,      // the start-up's answer (step 8's "KVTabCtrl70")
};

struct Step {
  int number;
  const char* what;
  int (*run)(HINSTANCE);  // null: the control comes with a later part of the module
  Use use;
};

// The image-list binding rows stay empty: this build binds no platform
// image lists, the runtime's own serve every caller. The picture libraries'
// row is empty too: the picture functions keep no library loaded.
constexpr Step kSteps[] = {
    {1, "module instance", store_instance, Use::kIgnored},
    {2, "shell flag", set_shell_flag, Use::kIgnored},
    {3, "SHIMAGEBROWSER70", register_image_browser, Use::kIgnored},
    {4, "international settings", read_intl, Use::kIgnored},
    {5, "launcher template size", record_launcher_size, Use::kIgnored},
    {6, "KVEDIT70 and spin", register_edit_fields, Use::kEditFields},
    {7, "image-list binding", nullptr, Use::kIgnored},
    {7, "KVTabControl32_70", register_tab_control, Use::kIgnored},
    {7, "property sheet", register_property_sheet, Use::kIgnored},
    {7, "colour well", register_well, Use::kIgnored},
    {7, "drop-down button", register_drop_down, Use::kIgnored},
    {7, "KVTreeView32_70", register_tree_view, Use::kIgnored},
    {7, "KVListView32_70", register_list_view, Use::kIgnored},
    {7, "KVHeader32_70", register_header, Use::kIgnored},
    {7, "KVTooltips16_70", register_tooltip, Use::kIgnored},
    {8, "module instance", store_instance, Use::kIgnored},
    {8, "shell flag", set_shell_flag, Use::kIgnored},
    {8, "colour palette", register_palette, Use::kIgnored},
    {8, "KVCheckList32_70", register_check_list, Use::kIgnored},
    {8, "KVTabCtrl70", register_simple_tabs, Use::kAnswer},
    {9, "picture libraries", nullptr, Use::kIgnored},
    {10, "SHIMAGEBROWSER70", unregister_image_browser, Use::kIgnored},
    {11, "KVEDIT70 and spin", unregister_edit_fields, Use::kIgnored},
    {12, "KVTooltips16_70", unregister_tooltip, Use::kIgnored},
    {12, "KVHeader32_70", unregister_header, Use::kIgnored},
    {12, "KVListView32_70", unregister_list_view, Use::kIgnored},
    {12, "KVTreeView32_70", unregister_tree_view, Use::kIgnored},
    {12, "drop-down button", unregister_drop_down, Use::kIgnored},
    {12, "colour well", unregister_well, Use::kIgnored},
    {12, "property sheet", unregister_property_sheet, Use::kIgnored},
    {12, "KVTabControl32_70", unregister_tab_control, Use::kIgnored},
    {13, "image-list binding", nullptr, Use::kIgnored},
    {14, "KVCheckList32_70", unregister_check_list, Use::kIgnored},
    {14, "colour palette", unregister_palette, Use::kIgnored},
    {14, "KVTabCtrl70", unregister_simple_tabs, Use::kIgnored},
};

// Runs the rows of steps first to last in order. Answers 0 when a row whose
// answer counts failed (the edit-mask fields, "KVTabCtrl70"), else 1; an
// empty row counts as success.
int run_steps(int first, int last, HINSTANCE module) {
  int answer = 1;
  for (const Step& s : kSteps) {
    if (s.number < first || s.number > last || s.run == nullptr) continue;
    const int r = s.run(module);
    if (s.use != Use::kIgnored && r == 0) answer = 0;
  }
  return answer;
}

}  // namespace

DWORD KVSHR_LauncherTemplateSize(void) { return g_launcher_size; }

int KVAPI KVSHR_RegisterControls(HINSTANCE module) { return run_steps(8, 8, module); }

int KVAPI KVSHR_UnregisterControls(void) { return run_steps(14, 14, KVSHR_Instance); }

int KVAPI KVSHR_Initialize(HINSTANCE module) {
  const int fields = run_steps(1, 6, module);
  run_steps(7, 7, module);
  return fields ? KVSHR_RegisterControls(module) : 0;
}

int KVAPI KVSHR_Terminate(int) {
  run_steps(9, 13, KVSHR_Instance);
  KVSHR_UnregisterControls();
  fd_set_launcher_hooks(nullptr);
  return 1;
}

int KVAPI KVSHR_FeatureUnsupported(HWND owner) {
  char text[300] = "", caption[40] = "", title[40] = "";
  LoadStringA(KVSHR_Instance, 108, text, sizeof text);
  LoadStringA(KVSHR_Instance, 107, caption, sizeof caption);
  snprintf(title, sizeof title, caption, 7, 0);
  MessageBeep(MB_OK);
  return MessageBoxA(owner, text, title, MB_OK | MB_ICONSTOP);
}
