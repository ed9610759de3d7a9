// System metrics and the settings of SystemParametersInfoA, read from the
// tables generated from metrics.table.
#include <string.h>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_metrics.h"
#include "wm_state.h"

int WINAPI GetSystemMetrics(int nIndex) {
  return nIndex >= 0 && nIndex < kWmMetricCount ? kWmMetrics[nIndex] : 0;
}

BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT) {
  for (int i = 0; i < kWmSettingCount; ++i) {
    const WmSetting& s = kWmSettings[i];
    if (s.action != uiAction) continue;
    if (!pvParam) break;
    if (s.kind == kWmSettingRect) {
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
