// System metrics and the settings of SystemParametersInfoA, read from the
// tables generated from metrics.table.
#include <string.h>

#include "errhandlingapi.h"
#include "wingdi.h"
#include "winerror.h"
#include "wm_metrics.h"
#include "wm_state.h"

// An index below 0 or past the table answers 0 without touching it, so 0 can be a real value or an
// unknown index.
int WINAPI GetSystemMetrics(int nIndex) {
  return nIndex >= 0 && nIndex < kWmMetricCount ? kWmMetrics[nIndex] : 0;
}

namespace {

BOOL nonclient_metrics(NONCLIENTMETRICSA* m) {
  // The size must match exactly, and it is tested before the first write, so a refused structure
  // stays as it was.
  if (m == nullptr || m->cbSize != sizeof *m) return FALSE;
  LOGFONTA gui = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  LOGFONTA bold = gui;
  bold.lfWeight = FW_BOLD;
  m->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
  m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  m->iScrollHeight = GetSystemMetrics(SM_CYVSCROLL);
  m->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  m->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  m->lfCaptionFont = bold;
  m->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
  m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
  m->lfSmCaptionFont = bold;
  m->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
  m->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
  m->lfMenuFont = gui;
  m->lfStatusFont = gui;
  m->lfMessageFont = gui;
  return TRUE;
}

}  // namespace

// The two unnamed parameters are ignored. A null pvParam leaves the loop by break and an unknown
// action runs off its end; both reach the ERROR_INVALID_PARAMETER below with nothing written.
BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT) {
  if (uiAction == SPI_GETNONCLIENTMETRICS) {
    if (nonclient_metrics((NONCLIENTMETRICSA*)pvParam)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 0; i < kWmSettingCount; ++i) {
    const WmSetting& s = kWmSettings[i];
    if (s.action != uiAction) continue;
    if (!pvParam) break;
    if (s.kind == kWmSettingRect) {
      // The four values are left, top, right and bottom in that order, as RECT declares them.
      RECT r = {s.values[0], s.values[1], s.values[2], s.values[3]};
      memcpy(pvParam, &r, sizeof r);
    } else if (s.kind == kWmSettingBool) {
      *(BOOL*)pvParam = s.values[0] != 0;
    } else {
      *(UINT*)pvParam = (UINT)s.values[0];
    }
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }
