// Windows system library names: served by the platform library or absent.
#include <cstdlib>
#include <gtest/gtest.h>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "module_alias.h"
#include "module_testing.h"
#include "winerror.h"

namespace {

TEST(ModuleAlias, TableMatchesWithOrWithoutExtensionInAnyCase) {
  struct Case {
    const char* name;
    KvModAlias alias;
  } cases[] = {
      {"kernel32", KVMOD_ALIAS_PLATFORM},   {"KERNEL32.DLL", KVMOD_ALIAS_PLATFORM},
      {"User32.dll", KVMOD_ALIAS_PLATFORM}, {"wsock32", KVMOD_ALIAS_PLATFORM},
      {"COMCTL32.DLL", KVMOD_ALIAS_ABSENT}, {"hhctrl", KVMOD_ALIAS_ABSENT},
      {"HHCTRL.OCX", KVMOD_ALIAS_ABSENT},   {"winspool", KVMOD_ALIAS_ABSENT},
      {"WinSpool.Drv", KVMOD_ALIAS_ABSENT}, {"ws2_32.dll", KVMOD_ALIAS_ABSENT},
      {"hhctrl.dll", KVMOD_ALIAS_NONE},     {"kernel32.exe", KVMOD_ALIAS_NONE},
      {"kernel3", KVMOD_ALIAS_NONE},        {"kernel32x.dll", KVMOD_ALIAS_NONE},
      {"kvvm70j.dll", KVMOD_ALIAS_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(kvmod_alias_of(c.name), c.alias) << c.name;
}

TEST(ModuleAlias, PlatformNamesAreThePlatformLibrary) {
  HMODULE platform = nullptr;
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 (LPCSTR)&LoadLibraryA, &platform));
  for (const char* name : {"kernel32", "KERNEL32.DLL", "user32.dll", "Gdi32", "advapi32.", "WSOCK32.DLL"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetModuleHandleA(name), platform);
    HMODULE h = LoadLibraryA(name);
    EXPECT_EQ(h, platform);
    EXPECT_TRUE(FreeLibrary(h));
  }
  HMODULE kernel32 = GetModuleHandleA("kernel32");
  EXPECT_EQ((void*)GetProcAddress(kernel32, "GetModuleHandleA"), (void*)&GetModuleHandleA);
  EXPECT_EQ((void*)GetProcAddress(kernel32, "_GetLastError@0"), (void*)&GetLastError);
}

TEST(ModuleAlias, ForeignSystemLibrariesAreNotPresentEvenAsFiles) {
  kvmod_testing::TempDir dir;
  dir.copy_module("comctl32.dll");
  setenv("KVPATH", dir.path().c_str(), 1);
  for (const char* name : {"COMCTL32.DLL", "comctl32", "MAPI32.DLL", "ole32.dll", "hhctrl.ocx", "winspool.drv",
                           "msvcrt", "ws2_32"}) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA(name), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  }
  unsetenv("KVPATH");
}

} // namespace
