/* The input-method manager: input contexts with their open status,
 * conversion and sentence modes, composition font and the strings of the
 * last composition. There is no conversion engine: the contexts hold what
 * was set, and a test hook sets a context's result reading string. Every
 * window starts associated with its thread's default context. */
#ifndef KVPLAT_IMM_H
#define KVPLAT_IMM_H
#include "windef.h"
#include "wingdi.h"

DECLARE_HANDLE(HIMC);

#define IME_CMODE_ALPHANUMERIC 0x0000
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_KATAKANA 0x0002
#define IME_CMODE_FULLSHAPE 0x0008
#define IME_CMODE_ROMAN 0x0010

/* WM_IME_NOTIFY's code when a context's open status changed. */
#define IMN_SETOPENSTATUS 0x0008

#define IME_SMODE_NONE 0x0000
#define IME_SMODE_PHRASEPREDICT 0x0008

#define GCS_COMPREADSTR 0x0001
#define GCS_COMPSTR 0x0008
#define GCS_RESULTREADSTR 0x0200
#define GCS_RESULTSTR 0x0800

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

/* The context the window is associated with, or NULL. */
WINBASEAPI HIMC WINAPI ImmGetContext(HWND hWnd);
WINBASEAPI BOOL WINAPI ImmReleaseContext(HWND hWnd, HIMC hIMC);
/* Associates the window with the context (NULL: with none); answers the
 * context it had. */
WINBASEAPI HIMC WINAPI ImmAssociateContext(HWND hWnd, HIMC hIMC);
WINBASEAPI BOOL WINAPI ImmGetOpenStatus(HIMC hIMC);
WINBASEAPI BOOL WINAPI ImmSetOpenStatus(HIMC hIMC, BOOL fOpen);
WINBASEAPI BOOL WINAPI ImmGetConversionStatus(HIMC hIMC, LPDWORD lpfdwConversion, LPDWORD lpfdwSentence);
WINBASEAPI BOOL WINAPI ImmSetConversionStatus(HIMC hIMC, DWORD fdwConversion, DWORD fdwSentence);
/* GCS_ strings of the last composition: with dwBufLen 0 the byte length,
 * else the bytes copied (at most dwBufLen, not terminated). */
WINBASEAPI LONG WINAPI ImmGetCompositionStringA(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
WINBASEAPI BOOL WINAPI ImmGetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf);
WINBASEAPI BOOL WINAPI ImmSetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf);

/* Test hook: the result reading string (code page 932) of the context. */
KVPLAT_API BOOL kvplat_imm_set_result_reading(HIMC hIMC, LPCSTR text);

#endif
