// Right-to-left helpers. The platform's only locale is ja-JP with code page
// 932: no byte is classified right-to-left and Middle-East language support
// is not enabled, so no Hebrew or Arabic keyboard layout is ever listed.
#include "shintl.h"
#include "wingdi.h"
#include "winuser.h"

int KVAPI shIsCharRTL(unsigned int ch) { return 0; }

int KVAPI shIsCharHebrew(unsigned int ch) { return shIsCharRTL(ch); }

int KVAPI shIsCharArabic(unsigned int ch) { return shIsCharRTL(ch); }

int KVAPI shMakeMenuRtoL(HANDLE menu, int flag) { return 0; }

// Without a right-to-left layout paired with English there is nothing to
// activate.
int KVAPI shSetKeyboardLanguage(int kind, int unused) { return 0; }

int KVAPI shDrawTextRtoL(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  return DrawTextA(dc, text, length, rect, format | DT_RTLREADING);
}
