/*
 * Compares the version, system, computer and user name calls with fixed values or with what the
 * host itself reports. Records are filled with 0xCC where the test must tell a written field from
 * an untouched one. The two name tests call first with a buffer size one short and then again with
 * the size that the failed call stored.
 */
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <string>

#include "sync_testing.h"

TEST(Version, ReportsWindowsNt4Build1381) {
  DWORD v = GetVersion();
  EXPECT_EQ(v, 0x05650004u);
  EXPECT_EQ(LOBYTE(LOWORD(v)), 4);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 0);
  EXPECT_EQ(HIWORD(v), 1381);
  EXPECT_EQ(v & 0x80000000u, 0u);  // NT, not Windows 95

  OSVERSIONINFOEXA ex;
  memset(&ex, 0xCC, sizeof ex);
  ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
  ASSERT_TRUE(GetVersionExA((LPOSVERSIONINFOA)&ex));
  EXPECT_EQ(ex.dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXA));
  EXPECT_EQ(ex.dwMajorVersion, 4u);
  EXPECT_EQ(ex.dwMinorVersion, 0u);
  EXPECT_EQ(ex.dwBuildNumber, 1381u);
  EXPECT_EQ(ex.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  EXPECT_STREQ(ex.szCSDVersion, "Service Pack 6");
  EXPECT_EQ(ex.wServicePackMajor, 6);
  // GetVersionExA does not set this field by name; the 0 comes from its clearing of the record
  // over the 0xCC bytes.
  EXPECT_EQ(ex.wServicePackMinor, 0);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

  // The short record is filled to its end and no further.
  struct {
    OSVERSIONINFOA info;
    char after[8];
  } plain;
  memset(&plain, 0xCC, sizeof plain);
  plain.info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  ASSERT_TRUE(GetVersionExA(&plain.info));
  EXPECT_EQ(plain.info.dwBuildNumber, 1381u);
  EXPECT_EQ(plain.info.szCSDVersion[127], 0);
  // A fill by the size of the longer record would have overwritten this byte.
  EXPECT_EQ((unsigned char)plain.after[0], 0xCC);
}

TEST(Version, WrongRecordSizesAreRefused) {
  // The accepted sizes are 148 (five DWORDs and 128 characters) and 156 with the extended fields;
  // the values tried lie one to either side of them, plus 0.
  for (DWORD size : {0u, 147u, 149u, 155u, 157u}) {
    OSVERSIONINFOEXA ex = {};
    ex.dwOSVersionInfoSize = size;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExA((LPOSVERSIONINFOA)&ex)) << size;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER) << size;
    EXPECT_EQ(ex.dwMajorVersion, 0u);
  }
}

TEST(SystemInfo, DescribesThisMachine) {
  SYSTEM_INFO si;
  memset(&si, 0xCC, sizeof si);
  GetSystemInfo(&si);
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  DWORD expected = online > 32 ? 32 : (DWORD)online;
  EXPECT_EQ(si.u.s.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
  EXPECT_EQ(si.dwPageSize, 4096u);
  EXPECT_EQ(si.dwAllocationGranularity, 65536u);
  EXPECT_EQ(si.dwNumberOfProcessors, expected);
  // One mask bit per processor: 4 processors give 0xF, which has four bits set.
  EXPECT_EQ((DWORD)__builtin_popcount(si.dwActiveProcessorMask), expected);
  EXPECT_LT(si.lpMinimumApplicationAddress, si.lpMaximumApplicationAddress);
}

TEST(ComputerName, IsTheHostNameInCapitals) {
  utsname u;
  ASSERT_EQ(uname(&u), 0);
  // strcspn gives the length up to the first dot, or the whole length without one, so a domain
  // part is dropped before the cut to the maximum length.
  std::string expected(u.nodename, strcspn(u.nodename, "."));
  expected = expected.substr(0, MAX_COMPUTERNAME_LENGTH);
  for (char& c : expected) c = (char)toupper((unsigned char)c);

  char buf[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = (DWORD)expected.size();  // one short: no room for the terminator
  SetLastError(0);
  EXPECT_FALSE(GetComputerNameA(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, expected.size() + 1);
  // size now holds the length the failed call asked for, so the same buffer is accepted.
  ASSERT_TRUE(GetComputerNameA(buf, &size));
  EXPECT_EQ(size, expected.size());
  EXPECT_EQ(std::string(buf), expected);
}

TEST(UserName, IsTheEffectiveUsersNameWithItsTerminatorCounted) {
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  // The name is copied because getpwuid returns static storage that a later lookup may overwrite.
  const std::string expected = pw->pw_name;
  char buf[256];
  DWORD size = (DWORD)expected.size();  // one short
  SetLastError(0);
  EXPECT_FALSE(GetUserNameA(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, expected.size() + 1);
  ASSERT_TRUE(GetUserNameA(buf, &size));
  EXPECT_EQ(size, expected.size() + 1);
  EXPECT_EQ(std::string(buf), expected);
}
