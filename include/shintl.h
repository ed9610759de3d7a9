/* International settings of the process (the "intl" section of the Windows
 * profile and the month and weekday names of the runtime library), the
 * validation and normalisation of real-number text under them, and the
 * right-to-left helpers. */
#ifndef KV_SHINTL_H
#define KV_SHINTL_H

#include "kvapi.h"
#include "windef.h"

/* Reads the settings again (the names only the first time). The runtime
 * calls it when it attaches and when the system settings change. */
KVEXPORT void KVAPI kvshr_intl(void);

/* 1 when the text is a valid real number under the current decimal and
 * thousands separators, else 0. */
KVEXPORT int KVAPI shIsValidReal(const char* text);
/* Copy the text without thousands separators, the decimal separator turned
 * into '.' (shNormalizeReal) or kept (shNormalizeRealbyLocale). The output is
 * never longer than the text: give a buffer of strlen(text) + 1 bytes. */
KVEXPORT void KVAPI shNormalizeReal(char* out, const char* text);
KVEXPORT void KVAPI shNormalizeRealbyLocale(char* out, const char* text);

/* 1 when the user's locale classifies the byte as right-to-left. */
KVEXPORT int KVAPI shIsCharRTL(unsigned int ch);
KVEXPORT int KVAPI shIsCharHebrew(unsigned int ch);
KVEXPORT int KVAPI shIsCharArabic(unsigned int ch);
/* Does nothing; returns 0. */
KVEXPORT int KVAPI shMakeMenuRtoL(HANDLE menu, int flag);
/* Activates the right-to-left keyboard layout (kind 2) or the English one
 * (any other kind); 1 on success, 0 when the system has no such pair. */
KVEXPORT int KVAPI shSetKeyboardLanguage(int kind, int unused);
/* DrawTextA with the right-to-left reading order added to the format. */
KVEXPORT int KVAPI shDrawTextRtoL(HDC dc, const char* text, int length, RECT* rect, UINT format);

#endif
