/* Code pages and the text services of the ANSI code page, which is 932
 * (Shift-JIS with the vendor extensions). Conversions are in platform/base;
 * comparison, case mapping and stepping through characters in platform/crt. */
#ifndef KVPLAT_WINNLS_H
#define KVPLAT_WINNLS_H
#include "windef.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

typedef struct _cpinfo {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;

#ifdef __cplusplus
static_assert(sizeof(CPINFO) == 20, "CPINFO layout");
#endif

/* Code pages 0 (CP_ACP), 1 (CP_OEMCP), 3 (CP_THREAD_ACP) and 932 are code
 * page 932; 65001 is UTF-8. Any other code page fails with
 * ERROR_INVALID_PARAMETER. */
WINBASEAPI UINT WINAPI GetACP(void);
WINBASEAPI UINT WINAPI GetOEMCP(void);
WINBASEAPI BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
WINBASEAPI BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
WINBASEAPI BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);

/* Count -1 takes a terminated input and counts its terminator; an output
 * count of 0 asks for the size. From code page 932, a byte sequence that is
 * no character (a lead byte without a valid trail byte, an unassigned
 * double-byte code) becomes U+30FB, or fails with
 * ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS; from UTF-8, each
 * invalid sequence becomes U+FFFD. To code page 932, a character without a
 * code (no best-fit mapping is made) becomes the default character ('?', or
 * lpDefaultChar, which may be a double-byte character). A character with two
 * codes gets the one Windows gives (the NEC-selected IBM extension rows 0xED
 * and 0xEE are never chosen). */
WINBASEAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                          int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);
WINBASEAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                          int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                          LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

#ifndef LOCALE_SYSTEM_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800
#endif
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400
#endif

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define SORT_STRINGSORT 0x00001000

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

/* Comparison in the one collation of the layer, for every locale (see
 * platform/crt/collate.cpp for its definition). Flags: NORM_IGNORECASE,
 * SORT_STRINGSORT, NORM_IGNORENONSPACE (no effect: code page 932 has no
 * nonspacing marks); others fail with ERROR_INVALID_FLAGS. A count of -1
 * takes a terminated text; a count also ends at a NUL. Returns CSTR_*, or 0
 * on failure. */
WINBASEAPI int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                                     LPCSTR lpString2, int cchCount2);
/* -1, 0 or 1 in the same collation; a null text is below every other. */
WINBASEAPI int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

WINBASEAPI int WINAPI lstrlenA(LPCSTR lpString);
WINBASEAPI LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
/* Copies at most iMaxLength - 1 bytes and terminates; a double-byte
 * character that does not fit whole is left out. */
WINBASEAPI LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
WINBASEAPI LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);

/* Case mapping of ASCII letters and of the full-width Latin letters
 * (0x8260-0x8279 upper, 0x8281-0x829A lower); other characters stay. A
 * pointer whose high word is 0 is one character in its low byte, and the
 * result is the mapped character. */
WINBASEAPI LPSTR WINAPI CharUpperA(LPSTR lpsz);
WINBASEAPI LPSTR WINAPI CharLowerA(LPSTR lpsz);
WINBASEAPI LPSTR WINAPI CharNextA(LPCSTR lpsz);
WINBASEAPI LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
/* Between the OEM and the ANSI code page: both are 932 here, so the text
 * is copied as it is (the two buffers may be one). FALSE on a null pointer. */
WINBASEAPI BOOL WINAPI OemToCharA(LPCSTR pSrc, LPSTR pDst);
WINBASEAPI BOOL WINAPI CharToOemA(LPCSTR pSrc, LPSTR pDst);
/* Single-byte classes: letters are A-Z, a-z and the half-width katakana
 * 0xA6-0xDF; digits are 0-9. */
WINBASEAPI BOOL WINAPI IsCharAlphaA(CHAR ch);
WINBASEAPI BOOL WINAPI IsCharAlphaNumericA(CHAR ch);
WINBASEAPI BOOL WINAPI IsCharUpperA(CHAR ch);
WINBASEAPI BOOL WINAPI IsCharLowerA(CHAR ch);

#endif
