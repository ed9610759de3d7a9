// What the system is told about the machine: Windows NT 4.0 Service Pack 6
// on i386, the host's processor count and the host's name.
#include <ctype.h>
#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <atomic>

#include "errhandlingapi.h"
#include "kvplat_version.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace {

constexpr DWORD kMajor = 4;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 1381;
constexpr char kServicePack[] = "Service Pack 6";

std::atomic<DWORD> g_major{0};  // a test's major version, 0 for kMajor

DWORD major_version() {
  DWORD major = g_major.load(std::memory_order_relaxed);
  return major ? major : kMajor;
}

}  // namespace

// The major version fills only the low byte of GetVersion, so higher bits are cut off. A value
// whose low byte is 0, such as 0x100, brings kMajor back.
void kvplat_set_major_version(DWORD major) { g_major.store(major & 0xFF, std::memory_order_relaxed); }

// Major version in bits 0 to 7, minor in 8 to 15, build from 16 up: 1381 is 0x565, which gives
// 0x05650004. Bit 31 stays clear, the mark of the NT family.
DWORD WINAPI GetVersion(void) { return major_version() | (kMinor << 8) | (kBuild << 16); }

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
  DWORD size = lpVersionInformation->dwOSVersionInfoSize;
  // The caller's size decides how much is cleared and filled, so it is checked before the first
  // write; a refused record stays untouched.
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memset(lpVersionInformation, 0, size);
  lpVersionInformation->dwOSVersionInfoSize = size;
  lpVersionInformation->dwMajorVersion = major_version();
  lpVersionInformation->dwMinorVersion = kMinor;
  lpVersionInformation->dwBuildNumber = kBuild;
  lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
  memcpy(lpVersionInformation->szCSDVersion, kServicePack, sizeof kServicePack);
  if (size == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = (LPOSVERSIONINFOEXA)lpVersionInformation;
    ex->wServicePackMajor = 6;
    ex->wProductType = VER_NT_WORKSTATION;
  }
  return TRUE;
}

void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  // The count is held between 1 and 32: sysconf answers -1 on failure, and the processor mask has
  // 32 bits.
  DWORD cpus = online < 1 ? 1 : online > 32 ? 32 : (DWORD)online;
  memset(lpSystemInfo, 0, sizeof *lpSystemInfo);
  lpSystemInfo->u.s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  lpSystemInfo->dwPageSize = 4096;
  lpSystemInfo->lpMinimumApplicationAddress = (LPVOID)0x00010000;
  lpSystemInfo->lpMaximumApplicationAddress = (LPVOID)0x7FFEFFFF;
  // Shifting a 32-bit value by 32 is undefined, so that case is written out; 4 processors give (1
  // << 4) - 1 = 0xF.
  lpSystemInfo->dwActiveProcessorMask = cpus == 32 ? 0xFFFFFFFFu : (1u << cpus) - 1;
  lpSystemInfo->dwNumberOfProcessors = cpus;
  lpSystemInfo->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
  lpSystemInfo->dwAllocationGranularity = 65536;
  lpSystemInfo->wProcessorLevel = 6;
}

BOOL WINAPI GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  char host[256] = "";
  // The last byte is kept out of the call and stays zero, so a cut-off name is still terminated.
  gethostname(host, sizeof host - 1);
  DWORD len = 0;
  while (len < MAX_COMPUTERNAME_LENGTH && host[len] && host[len] != '.') ++len;
  // On failure the size reported includes the terminator, on success it does not: a 5-letter name
  // gives 6 here and 5 below.
  if (!lpBuffer || *nSize < len + 1) {
    *nSize = len + 1;
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  for (DWORD i = 0; i < len; ++i) lpBuffer[i] = (char)toupper((unsigned char)host[i]);
  lpBuffer[len] = '\0';
  *nSize = len;
  return TRUE;
}

BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> scratch(hint > 0 ? static_cast<size_t>(hint) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry is reported as 0 with found left null, so both are tested. The name found
  // points into scratch and is copied before that goes away.
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) != 0 || !found || !found->pw_name) {
    SetLastError(ERROR_NONE_MAPPED);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(strlen(found->pw_name)) + 1;
  // Unlike in GetComputerNameA, the size counts the terminator on success as well.
  if (!lpBuffer || *pcbBuffer < needed) {
    *pcbBuffer = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(lpBuffer, found->pw_name, needed);
  *pcbBuffer = needed;
  return TRUE;
}
