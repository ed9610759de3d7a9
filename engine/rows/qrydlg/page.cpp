// The criteria page of a host's property sheet: the query grid edits the
// criteria of a definition, kept as the control's criteria data text.
#include <string.h>

#include "commctrl.h"
#include "kvpropsheetpage.h"
#include "kvrzentries.h"
#include "rows/api/rzqrydlg.h"
#include "shwinui.h"

namespace {

// Carries the host's RZ_CRITERIA_PAGE record through the life of a page window: WM_INITDIALOG
// stores it as a window property and builds the grid, and later messages fetch it again.
// Activating the page may rebuild the grid, while leaving or applying checks it through rzQryDlgOk
// and answers the sheet. Flags in the record steer this: built and rebuild decide whether
// activation builds, and fetched lets an unchanged page skip the check.
constexpr UINT kSheetUnchanged = 0x46D;
constexpr int kSetActive = -200;
constexpr int kKillActive = -201;
constexpr int kApply = -202;
constexpr int kHelp = -205;
constexpr int kHelpCommand = 200;

typedef int(KVAPI* HelpForDialog)(uint32_t context, int command);

void unchanged(HWND page) { SendMessageA(GetParent(page), kSheetUnchanged, reinterpret_cast<WPARAM>(page), 0); }

// Makes the page's dialog record when it has none and builds the grid.
void build(HWND page, RZ_CRITERIA_PAGE* p) {
  RZ_INSTANCE* in = rzInstanceFromWindow(p->control);
  if (!in)
    return;
  if (!p->dialog) {
    p->dialog = static_cast<RZ_QUERY_DIALOG*>(kvstg_alc(in->pool, sizeof(RZ_QUERY_DIALOG), in->sub));
    if (!p->dialog)
      return;
    // The zeroed record has a null grid, so the destroy test below does nothing on the first
    // build.
    memset(p->dialog, 0, sizeof(RZ_QUERY_DIALOG));
    p->dialog->instance = in;
    p->dialog->select = p->select;
    p->dialog->argNames = p->argNames;
    p->dialog->passThrough = p->passThrough;
  }
  // Only with argument names does the host's text replace the control's. It is copied into the
  // control's own pool, so both sides keep a block they can free.
  if (p->argNames && p->criteriaData && *p->criteriaData) {
    if (in->criteria_data)
      kvstg_fee(in->pool, in->criteria_data);
    in->criteria_data = kvstg_strdup(in->pool, *p->criteriaData, in->sub);
  }
  if (p->dialog->grid)
    DestroyWindow(p->dialog->grid);
  p->dialog->grid = nullptr;
  rzQryDlgInit(page, p->dialog);
  p->flags = static_cast<uint8_t>((p->flags | RZ_PAGE_BUILT) & ~RZ_PAGE_REBUILD);
}

LRESULT notify(HWND page, RZ_CRITERIA_PAGE* p, const NMHDR* header) {
  switch (static_cast<int>(header->code)) {
    case kSetActive:
      if ((p->flags & RZ_PAGE_BUILT) && !(p->flags & RZ_PAGE_REBUILD)) {
        if (!KVPropSheet_IsApplyEnabled(page))
          unchanged(page);
      } else {
        // Read before the build, which may itself turn Apply on; a sheet with changes already
        // pending must stay changed.
        const int enabled = KVPropSheet_IsApplyEnabled(page);
        build(page, p);
        if (!enabled)
          unchanged(page);
      }
      return 0;
    case kKillActive:
    case kApply: {
      if (!IsWindowVisible(GetParent(page)) || !p->dialog)
        return 0;
      const int enabled = KVPropSheet_IsApplyEnabled(page);
      // An unchanged page is skipped only once the criteria were fetched; before that the grid is
      // checked even with Apply off.
      if (!enabled && (p->flags & RZ_PAGE_FETCHED))
        return 0;
      if (rzQryDlgOk(page, p->dialog)) {
        // Leaving the page checks the grid too, but only an apply with changes pending reaches the
        // host's callback.
        if (static_cast<int>(header->code) == kApply && enabled) {
          if (p->apply)
            p->apply(p);
          unchanged(page);
        }
        // The sheet reads its answer from DWL_MSGRESULT because the procedure returns 1: 0
        // accepts, 1 keeps the page.
        SetWindowLongA(page, DWL_MSGRESULT, 0);
      } else {
        SetWindowLongA(page, DWL_MSGRESULT, 1);
      }
      return 1;
    }
    case kHelp:
      if (HMODULE help = LoadLibraryA("kvsys70j.dll")) {
        if (auto fn = reinterpret_cast<HelpForDialog>(reinterpret_cast<void*>(GetProcAddress(help, "KV_HelpForDialogEx"))))
          fn(p->helpContext, kHelpCommand);
        FreeLibrary(help);
      }
      return 0;
  }
  return 0;
}

INT_PTR command(HWND page, RZ_CRITERIA_PAGE* p, UINT message, WPARAM wparam, LPARAM lparam) {
  KVPropSheet_ChangeFilter(page, message, wparam, lparam);
  if (LOWORD(wparam) != RZ_QUERY_DIALOG_GRID)
    return 0;
  HWND sheet = GetParent(page);
  if (!rzQryGridTab(sheet, HIWORD(wparam)) && HIWORD(wparam) == RZ_GRID_ENTER) {
    if (p->dialog && p->dialog->grid)
      rzSetRC(p->dialog->grid, 1);
    // Posted, not sent, so the sheet acts on OK after the grid's notification has returned.
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  }
  return 1;
}

}  // namespace

extern "C" INT_PTR KVAPI RZ_PSXcritDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(lparam);
    auto* p = sheetPage ? reinterpret_cast<RZ_CRITERIA_PAGE*>(sheetPage->lParam) : nullptr;
    if (!p)
      return 0;
    // Stored before the build, so messages that reach the page while the grid is made find the
    // record.
    shPropSet(page, p);
    build(page, p);
    unchanged(page);
    return 0;
  }
  auto* p = static_cast<RZ_CRITERIA_PAGE*>(shPropGet(page));
  INT_PTR result = 0;
  if (p) {
    switch (message) {
      case WM_NOTIFY:
        result = notify(page, p, reinterpret_cast<const NMHDR*>(lparam));
        break;
      case WM_COMMAND:
        result = command(page, p, message, wparam, lparam);
        break;
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        result = rzQryCtlColor(wparam);
        break;
    }
  }
  shPropRelease(page, message);
  return result;
}

extern "C" void KVAPI rzInvokeCriteriaUpdate(RZ_CRITERIA_PAGE* p) {
  RZ_INSTANCE* in = p ? rzInstanceFromWindow(p->control) : nullptr;
  if (!in || !p->criteriaData)
    return;
  // The slot must be null or hold a block of the host's pool, since it is freed there before the
  // new copy replaces it.
  if (*p->criteriaData)
    kvstg_fee(p->pool, *p->criteriaData);
  *p->criteriaData = nullptr;
  if (in->criteria_data)
    *p->criteriaData = kvstg_strdup(p->pool, in->criteria_data, p->sub);
  p->flags |= RZ_PAGE_FETCHED;
}
