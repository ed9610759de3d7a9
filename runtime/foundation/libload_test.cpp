// Loading and unloading the built kvvm70j.dll as a host program would.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <windows.h>

#include "kvapi.h"

namespace {

// Checks the built library from outside, first as a file on disk and then as a loaded module. The
// first test reads only the ELF header; the second loads the library, calls through addresses
// found by name, and unloads it. Load and unload hooks are observed through debug text: listen
// collects the lines in g_lines under g_lock, and hook_lines reduces them to phase and hook name
// in order of arrival.
const std::string kLibrary = std::string(KV_BIN_DIR) + "/kvvm70j.dll";

std::mutex g_lock;
std::vector<std::string> g_lines;

void listen(const char* text, void*) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_lines.emplace_back(text);
}

// "kvvm70j: <phase> <hook> answered <n>" lines, as "<phase> <hook>".
std::vector<std::string> hook_lines() {
  // The whole line must match, its newline included, so other debug text is skipped. The answered
  // number is matched but not captured, so a hook's result does not affect the comparison.
  static const std::regex kLine("kvvm70j: (attach|detach) (\\w+) answered -?\\d+\n");
  std::vector<std::string> out;
  std::lock_guard<std::mutex> hold(g_lock);
  for (const std::string& line : g_lines) {
    std::smatch m;
    if (std::regex_match(line, m, kLine)) out.push_back(m[1].str() + " " + m[2].str());
  }
  return out;
}

TEST(LibraryLoad, IsA32BitI386SharedObject) {
  std::ifstream in(kLibrary, std::ios::binary);
  ASSERT_TRUE(in) << kLibrary;
  Elf32_Ehdr header;
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  EXPECT_EQ(0, memcmp(header.e_ident, ELFMAG, SELFMAG));
  // The identification bytes, type and machine lie at the same offsets in 32-bit and 64-bit ELF
  // headers, so a 64-bit build fails on these values instead of being misread.
  EXPECT_EQ(ELFCLASS32, header.e_ident[EI_CLASS]);
  EXPECT_EQ(EM_386, header.e_machine);
  EXPECT_EQ(ET_DYN, header.e_type);
}

TEST(LibraryLoad, RunsTheHooksInOrderAndExportsWithCLinkage) {
  // Must come before dlopen, because the attach lines are emitted while the library loads.
  kvplat_set_debug_listener(listen, nullptr);
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the exports out of the global scope, so the lookups go through lib.
  void* lib = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, lib) << dlerror();
  EXPECT_EQ((std::vector<std::string>{"attach FN_LibAttach", "attach dkv_dll_attach",
                                      "attach KVROI_ModuleInit", "attach KVSHR_Initialize",
                                      "attach winsock_driver_startup"}),
            hook_lines());

  for (const char* name : {"rt_get_current_this", "rt_is_running_exe", "rt_get_current_task_info",
                           "rt_set_current_task_info", "rt_add_task", "rt_move_thread",
                           "rt_clear_thread", "rt_free_task", "rt_get_free_task_slot", "WEP",
                           "kvstg_begin", "kvstg_alc", "kvstg_fee", "kvstg_end"})
    EXPECT_NE(nullptr, dlsym(lib, name)) << name;

  // The slots work through the loaded library's own exports.
  typedef void*(KVAPI * GetTaskInfo)(int);
  typedef int(KVAPI * SetTaskInfo)(int, void*);
  auto set_info = reinterpret_cast<SetTaskInfo>(dlsym(lib, "rt_set_current_task_info"));
  auto get_info = reinterpret_cast<GetTaskInfo>(dlsym(lib, "rt_get_current_task_info"));
  ASSERT_TRUE(set_info && get_info);
  int marker = 0;
  EXPECT_EQ(1, set_info(3, &marker));
  EXPECT_EQ(&marker, get_info(3));

  // The library carries its string table, and its own code finds it through
  // its module handle: the text lies in the library's own image, whatever
  // tables the program carries.
  char text[64];
  HMODULE module = GetModuleHandleA(kLibrary.c_str());
  ASSERT_NE(nullptr, module);
  // The count is in bytes without the terminator: three double-byte characters give 6, while the
  // wide call below gives 3.
  EXPECT_EQ(6, LoadStringA(module, 765, text, sizeof text));
  EXPECT_STREQ("\x93\xfa\x97\x6a\x93\xfa", text);  // 日曜日 in code page 932
  const WCHAR* in_table = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the string resource itself instead of
  // copying it, which gives dladdr an address to place.
  ASSERT_EQ(3, LoadStringW(module, 765, reinterpret_cast<LPWSTR>(&in_table), 0));
  Dl_info table_at, library_at;
  ASSERT_NE(0, dladdr(in_table, &table_at));
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(set_info), &library_at));
  EXPECT_EQ(library_at.dli_fbase, table_at.dli_fbase) << table_at.dli_fname;
  typedef char*(KVAPI * ErrorString)(char*, int);
  auto error_string = reinterpret_cast<ErrorString>(dlsym(lib, "shformatErrorString"));
  ASSERT_NE(nullptr, error_string);
  char message[256];
  EXPECT_STREQ("\x95\x5c\x8e\xa6\x8f\x91\x8e\xae\x82\xaa\x95\x73\x93\x4b\x90\xd8\x82\xc5\x82\xb7\x81\x42",
               error_string(message, 8));  // 表示書式が不適切です。

  // The call-request constructors are exported with C linkage and the
  // library's calling convention; without call data they make nothing.
  typedef void*(KVAPI * InitQueue)(void*);
  typedef void*(KVAPI * InitInvoke)(void*, int);
  auto init_queue = reinterpret_cast<InitQueue>(dlsym(lib, "ob_init_queue_request"));
  auto init_invoke = reinterpret_cast<InitInvoke>(dlsym(lib, "ob_init_invoke_request"));
  ASSERT_TRUE(init_queue && init_invoke);
  EXPECT_EQ(nullptr, init_queue(nullptr));
  EXPECT_EQ(nullptr, init_invoke(nullptr, 1));

  {
    // The inner scope releases the lock before dlclose: the detach lines reach listen, which takes
    // the same non-recursive mutex. Clearing keeps the attach lines out of the second comparison.
    std::lock_guard<std::mutex> hold(g_lock);
    g_lines.clear();
  }
  ASSERT_EQ(0, dlclose(lib));
  // Detach mirrors attach: the last hook attached, winsock, is the first one detached.
  EXPECT_EQ((std::vector<std::string>{"detach winsock_driver_cleanup", "detach KVSHR_Terminate",
                                      "detach KVROI_ModuleTerm", "detach dkv_dll_detach",
                                      "detach FN_LibDetach"}),
            hook_lines());
  kvplat_set_debug_listener(nullptr, nullptr);
}

}  // namespace
