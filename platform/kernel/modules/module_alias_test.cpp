// Windows system library names: served by the platform library or absent.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "errhandlingapi.h"
#include "heapkit.h"
#include "libloaderapi.h"
#include "module_alias.h"
#include "module_testing.h"
#include "objbase.h"
#include "oleauto.h"
#include "winerror.h"
#include "winreg.h"
#include "winuser.h"

namespace {

// The names that must not match are near misses: a known stem with another extension (hhctrl is an
// .ocx, not a .dll), a stem cut short and a stem with a letter added.
TEST(ModuleAlias, TableMatchesWithOrWithoutExtensionInAnyCase) {
  struct Case {
    const char* name;
    KvModAlias alias;
  } cases[] = {
      {"kernel32", KVMOD_ALIAS_PLATFORM},   {"KERNEL32.DLL", KVMOD_ALIAS_PLATFORM},
      {"User32.dll", KVMOD_ALIAS_PLATFORM}, {"wsock32", KVMOD_ALIAS_PLATFORM},
      {"COMCTL32.DLL", KVMOD_ALIAS_ABSENT}, {"hhctrl", KVMOD_ALIAS_PLATFORM},
      {"HHCTRL.OCX", KVMOD_ALIAS_PLATFORM},   {"winspool", KVMOD_ALIAS_ABSENT},
      {"WinSpool.Drv", KVMOD_ALIAS_ABSENT}, {"ws2_32.dll", KVMOD_ALIAS_ABSENT},
      {"hhctrl.dll", KVMOD_ALIAS_NONE},     {"kernel32.exe", KVMOD_ALIAS_NONE},
      {"kernel3", KVMOD_ALIAS_NONE},        {"kernel32x.dll", KVMOD_ALIAS_NONE},
      {"kvvm70j.dll", KVMOD_ALIAS_NONE},    {"MAPI32.DLL", KVMOD_ALIAS_PLATFORM},
      {"mapi32", KVMOD_ALIAS_PLATFORM},
  };
  for (const Case& c : cases) EXPECT_EQ(kvmod_alias_of(c.name), c.alias) << c.name;
}

TEST(ModuleAlias, PlatformNamesAreModulesOfThePlatformLibrary) {
  HMODULE platform = nullptr;
  // Finds the module that holds LoadLibraryA's code, which gives the platform library's own handle
  // rather than a system library's. The count is left unchanged, so there is nothing to release at
  // the end.
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 (LPCSTR)&LoadLibraryA, &platform));
  char platform_path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(platform, platform_path, sizeof platform_path), 0u);
  std::vector<HMODULE> handles;
  // Each item holds two spellings of one library, parted by a bar. Between them they cover upper
  // and lower case, a missing extension and a name that ends in a bare dot.
  for (const char* names : {"kernel32|KERNEL32.DLL", "user32.dll|USER32", "Gdi32|gdi32.dll", "advapi32.|ADVAPI32.dll",
                            "WSOCK32.DLL|wsock32", "MAPI32.DLL|mapi32"}) {
    SCOPED_TRACE(names);
    std::string first(names, strchr(names, '|')), second(strchr(names, '|') + 1);
    // Each system library has a handle of its own, whatever the spelling,
    // and it is the platform library's file.
    HMODULE h = GetModuleHandleA(first.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetModuleHandleA(second.c_str()), h);
    // Compared with the handles of the earlier rounds: two libraries must not share one, or
    // GetProcAddress could not tell whose list applies.
    for (HMODULE other : handles) EXPECT_NE(h, other);
    // A system library's handle lies at least 2 above the platform library's base, so the two
    // cannot be equal.
    EXPECT_NE(h, platform);
    handles.push_back(h);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(h, path, sizeof path), 0u);
    EXPECT_STREQ(path, platform_path);
    // Loading by the other spelling must lead to the handle already found. FreeLibrary then gives
    // back the reference, and has to accept a handle that is not the start of a mapping.
    HMODULE loaded = LoadLibraryA(second.c_str());
    EXPECT_EQ(loaded, h);
    EXPECT_TRUE(FreeLibrary(loaded));
  }
  HMODULE kernel32 = GetModuleHandleA("kernel32");
  EXPECT_EQ((void*)GetProcAddress(kernel32, "GetModuleHandleA"), (void*)&GetModuleHandleA);
  // The decorated form, with a leading underscore and the argument size after @, must lead to the
  // same function as the plain name.
  EXPECT_EQ((void*)GetProcAddress(kernel32, "_GetLastError@0"), (void*)&GetLastError);
}

// Asks for the same functions through the right library, through a wrong one and through the
// platform library's own handle. The last is not bound to a list, so it finds hk_alloc, which
// kernel32 must refuse although the same file holds it.
TEST(ModuleAlias, ASystemLibraryFindsOnlyTheNamesOfItsOwnList) {
  HMODULE kernel32 = GetModuleHandleA("kernel32"), advapi32 = GetModuleHandleA("advapi32");
  HMODULE user32 = GetModuleHandleA("user32"), gdi32 = GetModuleHandleA("gdi32");
  HMODULE ole32 = GetModuleHandleA("ole32"), oleaut32 = GetModuleHandleA("OLEAUT32.DLL");
  HMODULE rpcrt4 = GetModuleHandleA("rpcrt4.dll");
  HMODULE platform = nullptr;
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 (LPCSTR)&LoadLibraryA, &platform));
  // The functions' addresses (taking them also links them into this
  // program, which holds the platform layer itself).
  void* reg_open = (void*)&RegOpenKeyExA;
  void* message_box = (void*)&MessageBoxA;
  void* alloc = (void*)&hk_alloc;
  void* create = (void*)&CoCreateInstance;
  void* text = (void*)&SysAllocString;
  void* uuid = (void*)&UuidCreate;
  // Some names are decorated, to show that the list is applied to them as well: user32 refuses
  // _RegOpenKeyExA@20, while oleaut32 finds _SysAllocString@4.
  struct Case {
    HMODULE module;
    const char* name;
    void* found;  // null: refused
  } cases[] = {
      {advapi32, "RegOpenKeyExA", reg_open}, {kernel32, "RegOpenKeyExA", nullptr}, {user32, "_RegOpenKeyExA@20", nullptr},
      {user32, "MessageBoxA", message_box},  {kernel32, "MessageBoxA", nullptr},   {advapi32, "GetLastError", nullptr},
      {kernel32, "hk_alloc", nullptr},       {gdi32, "GetLastError", nullptr},     {platform, "RegOpenKeyExA", reg_open},
      {platform, "MessageBoxA", message_box}, {platform, "hk_alloc", alloc},
      {ole32, "CoCreateInstance", create},   {oleaut32, "_SysAllocString@4", text}, {rpcrt4, "UuidCreate", uuid},
      {ole32, "SysAllocString", nullptr},    {oleaut32, "CoCreateInstance", nullptr}, {rpcrt4, "CoCreateInstance", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the error checked below can only come from this round's lookup, not from an
    // earlier refusal.
    SetLastError(0);
    EXPECT_EQ((void*)GetProcAddress(c.module, c.name), c.found);
    // The error is checked for refusals alone; a successful lookup makes no promise here about the
    // last error.
    if (c.found == nullptr) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    }
  }
}

TEST(ModuleAlias, ForeignSystemLibrariesAreNotPresentEvenAsFiles) {
  kvmod_testing::TempDir dir;
  dir.copy_module("comctl32.dll");
  // The directory holds a file named comctl32.dll, yet the loop expects the name to be refused:
  // its entry in kAliases marks it absent, and a file must not override that.
  setenv("KVPATH", dir.path().c_str(), 1);
  // Each of these is marked absent in the alias table. The spellings mix full names, bare stems
  // and an extension other than .dll.
  for (const char* name : {"COMCTL32.DLL", "comctl32", "shell32.dll", "winmm.dll", "winspool.drv",
                           "msvcrt", "ws2_32"}) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    // Cleared again, because LoadLibraryA has just left the same error code and the second check
    // would pass on that alone.
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA(name), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  }
  // The environment belongs to the whole process, so tests that run later would otherwise still
  // see this directory.
  unsetenv("KVPATH");
}

} // namespace
