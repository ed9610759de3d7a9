/* Time, version and system information. The layer reports Windows NT 4.0
 * (build 1381) on one i386 machine with the host's processor count. */
#ifndef KVPLAT_SYSINFOAPI_H
#define KVPLAT_SYSINFOAPI_H
#include "windef.h"

#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

/* ---- Time -------------------------------------------------------------- */
/* Milliseconds of the host's monotonic clock; the 32-bit form wraps at 2^32. */
WINBASEAPI DWORD WINAPI GetTickCount(void);
WINBASEAPI ULONGLONG WINAPI GetTickCount64(void);
/* The monotonic clock in units of 100 ns (frequency 10 MHz). */
WINBASEAPI BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
WINBASEAPI BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

/* UTC, and local time in the host's time zone (TZ honoured at each call). */
WINBASEAPI void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
WINBASEAPI void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
/* 100-ns intervals since 1601-01-01 00:00 UTC. */
WINBASEAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
/* Fails with ERROR_INVALID_PARAMETER for a time of 2^63 or later. */
WINBASEAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
/* Fails with ERROR_INVALID_PARAMETER for a field out of range (years 1601
 * to 30827; the day of the week is ignored). */
WINBASEAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
/* As on Windows, both directions use the offset from UTC in force now
 * (daylight saving included), not the one in force at the converted time, so
 * they are exact inverses of each other. */
WINBASEAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
WINBASEAPI BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
/* -1, 0 or 1. */
WINBASEAPI LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

/* ---- Version ----------------------------------------------------------- */
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

typedef struct _OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

#ifdef __cplusplus
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156,
              "version records have their Windows sizes");
#endif

/* 0x05650004: major 4 in the low byte, minor 0, build 1381 in the high word
 * (its top bit clear: the NT platform). */
WINBASEAPI DWORD WINAPI GetVersion(void);
/* dwOSVersionInfoSize must be the size of OSVERSIONINFOA or OSVERSIONINFOEXA,
 * else ERROR_INSUFFICIENT_BUFFER. */
WINBASEAPI BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

/* ---- System information ------------------------------------------------- */
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_INTEL_PENTIUM 586

typedef struct _SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    } s;
  } u;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

#ifdef __cplusplus
static_assert(sizeof(SYSTEM_INFO) == 36, "SYSTEM_INFO has its Windows size");
#endif

/* Page size 4096, allocation granularity 65536, the host's online processors
 * (at most 32). */
WINBASEAPI void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

#define MAX_COMPUTERNAME_LENGTH 15
/* The host name up to its first dot, in capitals, cut to 15 characters.
 * *nSize is the buffer size on entry and the length on return; when the
 * buffer is too small, FALSE with ERROR_BUFFER_OVERFLOW and *nSize the size
 * needed with the terminator. */
WINBASEAPI BOOL WINAPI GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);

/* The name of the user the process runs as (its effective user's login
 * name). *nSize is the buffer size on entry and the length with the
 * terminator on return; when the buffer is too small, FALSE with
 * ERROR_INSUFFICIENT_BUFFER and *nSize the size needed. */
WINBASEAPI BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);

#endif
