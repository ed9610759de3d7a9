/* Version resources of modules: the fixed information and the named
 * values of the StringFileInfo and VarFileInfo blocks. */
#ifndef KVPLAT_WINVER_H
#define KVPLAT_WINVER_H
#include "windef.h"

KV_BEGIN_C

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature; /* 0xFEEF04BD */
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

/* The size GetFileVersionInfoA needs for the module's version resource
 * (read with the module loaded as data); 0 with
 * ERROR_RESOURCE_TYPE_NOT_FOUND when it has none. *lpdwHandle is set to 0. */
WINBASEAPI DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
WINBASEAPI BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
/* A value of a block GetFileVersionInfoA filled: "\" the fixed
 * information, "\VarFileInfo\Translation" its numbers, and
 * "\StringFileInfo\<lang><codepage>\<name>" a text, converted to code page
 * 932 inside the block (*puLen its characters with the terminator). Names
 * are compared without regard to case; a malformed block finds nothing. */
WINBASEAPI BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

KV_END_C

#endif
