// The mapping mode of every device the control draws or measures on:
// device pixels, y downward.
#include "present/api/rzpresent.h"

extern "C" void rzSetMapModeText(RZ_INSTANCE*, HDC dc) {
  if (dc) SetMapMode(dc, MM_TEXT);
}
