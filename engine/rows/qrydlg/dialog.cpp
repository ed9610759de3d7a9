// The query dialog: the modal dialog around the criteria grid, what it
// hands back, and the check of its criteria when the user confirms.
#include <string.h>

#include "shwinui.h"
#include "kvrzentries.h"

#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "rows/api/rzqrydlg.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint16_t kRequiredMessage = 33;
constexpr uint16_t kRefusedMessage = 37;
constexpr UINT kAcceptText = 1338;
constexpr UINT kGetSelect = 1339;
constexpr UINT kScrollToRow = 1315;
constexpr COLORREF kDialogColour = 0xC0C0C0;

// The outermost window above the control, through parents and owners.
HWND outermost(HWND window) {
  for (HWND up; window && (up = GetParent(window)) != nullptr;)
    window = up;
  return window;
}

void showMessage(RZ_INSTANCE* in, HWND owner, uint16_t id, const char* argument) {
  char* text = argument ? rzFormatMessage(in->pool, in->sub, id, argument) : rzFormatMessage(in->pool, in->sub, id);
  rzRowsMessageBoxOwned(in, owner, text);
  if (text)
    kvstg_fee(in->pool, text);
}

// The record of the dialog, from its property block, locked while the
// message is handled.
struct Locked {
  HGLOBAL block;
  RZ_QUERY_DIALOG* record = nullptr;
  explicit Locked(HWND dialog) : block(static_cast<HGLOBAL>(GetPropA(dialog, RZ_QUERY_DIALOG_PROPERTY))) {
    if (block)
      if (auto* slot = static_cast<RZ_QUERY_DIALOG**>(GlobalLock(block)))
        record = *slot;
  }
  ~Locked() {
    if (block && record)
      GlobalUnlock(block);
  }
};

void endDialog(HWND dialog, INT_PTR result) {
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropA(dialog, RZ_QUERY_DIALOG_PROPERTY)))
    GlobalFree(block);
  EndDialog(dialog, result);
}

// The header text of the grid's column for the message: its header's
// text, else the column name with its words capitalised.
// UNFINISHED: the header text comes from the grid's Describe of
// "<name>_t.text" once Describe exists (issue 74); until then the name is
// shown.
char* columnTitle(RZ_INSTANCE* grid, const char* name) {
  char* title = kvstg_strdup(grid->pool, name ? name : "", grid->sub);
  if (title)
    kvstg_str_wordcap(title);
  return title;
}

}  // namespace

extern "C" int rzQryGridTab(HWND window, WORD code) {
  if (code != RZ_GRID_TAB_OUT && code != RZ_GRID_BACK_TAB)
    return 0;
  SetFocus(GetDlgItem(window, code == RZ_GRID_TAB_OUT ? IDOK : IDCANCEL));
  return 1;
}

extern "C" INT_PTR rzQryCtlColor(WPARAM dc) {
  SetBkColor(reinterpret_cast<HDC>(dc), kDialogColour);
  return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
}

extern "C" int rzQryDlgOk(HWND dialog, RZ_QUERY_DIALOG* record) {
  if (!record->grid)
    return 0;
  if (rzSendMessage(record->grid, kAcceptText, 0, 0) < 0)
    return 0;
  RZ_INSTANCE* in = record->instance;
  RZ_INSTANCE* grid = rzInstanceFromWindow(record->grid);
  int32_t row = 1;
  uint16_t column = 1;
  char name[256] = "";
  rzFindRequired(record->grid, RZ_PRIMARY, &row, &column, name, 0);
  if (column) {
    char* title = columnTitle(grid, name);
    showMessage(in, dialog, kRequiredMessage, title ? title : name);
    if (title)
      kvstg_fee(grid->pool, title);
    rzSetCurrentRowCol(record->grid, row, static_cast<int16_t>(column));
    rzSendMessage(record->grid, kScrollToRow, 0, row);
    SetFocus(record->grid);
    return 0;
  }
  char* select = nullptr;
  if (rzSendMessage(record->grid, kGetSelect, 0, reinterpret_cast<LPARAM>(&select)) < 0)
    return 0;
  record->select = select ? kvstg_strdup(in->pool, select, in->sub) : nullptr;
  if (select)
    kvstg_fee(grid->pool, select);
  if (in->criteria_data)
    kvstg_fee(in->pool, in->criteria_data);
  in->criteria_data = nullptr;
  // UNFINISHED: the criteria rows used are read back as the grid's data
  // text ("rowscriber.data") once Describe exists (issue 74).
  return 1;
}

extern "C" INT_PTR KVAPI rzQryDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<RZ_QUERY_DIALOG*>(lparam);
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof record);
      if (auto* slot = block ? static_cast<RZ_QUERY_DIALOG**>(GlobalLock(block)) : nullptr) {
        *slot = record;
        GlobalUnlock(block);
      }
      SetPropA(dialog, RZ_QUERY_DIALOG_PROPERTY, block);
      record->property = block;
      rzQryDlgInit(dialog, record);
      shCenterWindow(dialog);
      return 0;
    }
    case WM_COMMAND: {
      Locked locked(dialog);
      if (!locked.record)
        return 0;
      switch (LOWORD(wparam)) {
        case IDOK:
          // A dialog whose grid could not be made stays open until Cancel.
          if (rzQryDlgOk(dialog, locked.record))
            endDialog(dialog, 1);
          return 1;
        case IDCANCEL:
          endDialog(dialog, 0);
          return 1;
        case RZ_QUERY_DIALOG_GRID:
          if (!rzQryGridTab(dialog, HIWORD(wparam)) && HIWORD(wparam) == RZ_GRID_ENTER) {
            const int ok = rzQryDlgOk(dialog, locked.record);
            rzSetRC(locked.record->grid, 1);
            if (ok)
              endDialog(dialog, 1);
          }
          return 1;
        case RZ_QUERY_DIALOG_HELP:
          // UNFINISHED: the criteria help topic, once the help properties
          // exist; the button is hidden until then.
          return 1;
      }
      return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return rzQryCtlColor(wparam);
  }
  return 0;
}

extern "C" char* KVAPI rzQryDialog(HWND window, char* select, RZ_ARG_NAMES* argNames, const char* criteriaData,
                                   const char* passThrough) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in)
    return nullptr;
  auto freeSelect = [&] {
    if (select)
      kvstg_fee(in->pool, select);
    select = nullptr;
  };
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) {
    freeSelect();
    return nullptr;
  }
  if (!rzCanChangeQryMode(window)) {
    showMessage(in, nullptr, kRefusedMessage, nullptr);
    freeSelect();
    return nullptr;
  }
  HCURSOR cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  RZ_QUERY_DIALOG record = {};
  record.instance = in;
  record.select = select;
  record.argNames = argNames;
  record.passThrough = passThrough;
  if (argNames && criteriaData) {
    if (in->criteria_data)
      kvstg_fee(in->pool, in->criteria_data);
    in->criteria_data = kvstg_strdup(in->pool, criteriaData, in->sub);
  }
  HWND top = rzOuterWindow(window, 1);
  EnableWindow(top, FALSE);
  const INT_PTR result = DialogBoxParamA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_QUERY_DIALOG_TEMPLATE),
                                         outermost(window), rzQryDlgProc, reinterpret_cast<LPARAM>(&record));
  EnableWindow(top, TRUE);
  // The record's statement is the one passed in until the grid gave one.
  if (record.select == select)
    record.select = nullptr;
  freeSelect();
  char* out = nullptr;
  if (result > 0) {
    if (argNames) {
      out = kvstg_strdup(in->pool, in->criteria_data ? in->criteria_data : "", in->sub);
      if (record.select)
        kvstg_fee(in->pool, record.select);
    } else {
      out = record.select;
    }
  } else if (record.select) {
    kvstg_fee(in->pool, record.select);
  }
  ShowCursor(FALSE);
  SetCursor(cursor);
  return out;
}
