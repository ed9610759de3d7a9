/* Basic Win32-shaped types, calling conventions and export markers of the
 * platform layer. Every header of the layer includes this one. The layout of
 * each type is the one of 32-bit Windows (ILP32: long and pointers are 4 bytes). */
#ifndef KVPLAT_WINDEF_H
#define KVPLAT_WINDEF_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h> /* char16_t of a C program */
#endif

#if !defined(__i386__)
#error "the platform layer is built for i386 only"
#endif

#ifdef __cplusplus
#define KV_EXTERN_C extern "C"
#define KV_BEGIN_C extern "C" {
#define KV_END_C }
#else
/* In C, linkage is already C, so a plain extern keeps the exported declarations valid in both
   languages. */
#define KV_EXTERN_C extern
#define KV_BEGIN_C
#define KV_END_C
#endif

/* With stdcall the callee pops its arguments, so a function or callback type that lacks the marker
   leaves the stack pointer wrong after the call. */
#define WINAPI __attribute__((stdcall))
#define CALLBACK __attribute__((stdcall))
#define APIENTRY WINAPI
#define STDMETHODCALLTYPE __attribute__((stdcall))
#define WINAPIV __attribute__((cdecl))
/* Functions exported by libkvplat.so. */
#define WINBASEAPI KV_EXTERN_C __attribute__((visibility("default")))
#define KVPLAT_API WINBASEAPI

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef long LONG;
typedef unsigned long ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
/* Two bytes wide, unlike the four-byte wchar_t of Linux: literals need the u"" prefix, not L"". */
typedef char16_t WCHAR;
typedef float FLOAT;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef int64_t __int64;
typedef int INT_PTR;
typedef unsigned int UINT_PTR;
typedef long LONG_PTR;
typedef unsigned long ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
/* One byte, while BOOL takes four; swapping them in a record shifts the fields after it. */
typedef BYTE BOOLEAN;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef int* LPINT;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef LONG HRESULT;
typedef LONG_PTR LRESULT;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef WORD ATOM;
typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD COLORREF;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
/* Each handle kind points to a struct of its own, so the compiler rejects an HWND passed as an
   HDC. HANDLE is void* and accepts any of them; C++ needs a cast to go back. */
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;

/* Cast to the real signature before calling, since this type passes no arguments for the callee to
   pop. */
typedef INT_PTR (WINAPI* FARPROC)(void);

/* The handles of the window manager and the drawing layer, and the geometry
 * both take. */
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
typedef HANDLE HGDIOBJ;
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
/* All bits set, so a test against NULL does not catch it. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
/* Both halves are masked first, so a negative low half cannot spill into the high one:
   MAKELONG(-1, 2) is 0x0002FFFF. */
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
/* The result is unsigned: a packed coordinate of -1 reads as 65535 until it is cast to short. */
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
/* True for an address below 0x10000, such as MAKEINTRESOURCEA(101), and for NULL. Test this before
   reading the pointer as a string. */
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

/* The day of the week sits before the day of the month, which matters to positional initialisers. */
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

/* The low half comes first to match little-endian order: QuadPart -1 reads as LowPart 0xFFFFFFFF
   and HighPart -1. */
typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

#ifdef __cplusplus
/* Checked in C++ units only; a changed type size stops the build here instead of shifting record
   fields. */
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(void*) == 4, "ILP32 layout");
static_assert(sizeof(WCHAR) == 2, "16-bit wide characters");
static_assert(sizeof(SYSTEMTIME) == 16 && sizeof(FILETIME) == 8, "time records");
#endif

#endif
