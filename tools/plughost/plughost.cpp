// A small plug-in host for the tests: it loads the runtime library given
// by path, makes a host window, starts a plug-in session in it over the
// libraries named on the command line, pumps its messages until a thread
// message WM_USER ends the loop, and stops it again. It prints the start's
// answer ("start <n>") and exits with 0 when the session started, else 1.
//
//   plughost <runtime library> <application> <library>...
#include <stdio.h>

#include <vector>

#include "windows.h"

namespace {

struct OB_OBJECT;
struct obThis;
struct KVSTG_POOL;

using StartFn = int32_t(WINAPI*)(HINSTANCE, const char*, const char**, uint32_t, int32_t, int32_t, int32_t, int32_t,
                                obThis*, HWND, uint32_t, const char*, KVSTG_POOL**, obThis**, OB_OBJECT**, HWND*,
                                void*);
using StopFn = int32_t(WINAPI*)(obThis**, KVSTG_POOL**, OB_OBJECT**, HWND*);
using LoopFn = int32_t(WINAPI*)(obThis*);

// No window class: the plug-in runs its application alone.
constexpr uint32_t kNoWindowClass = 0xC000FFFFu;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: plughost <runtime library> <application> <library>...\n");
    return 2;
  }
  HMODULE runtime = LoadLibraryA(argv[1]);
  auto start = runtime ? (StartFn)(void*)GetProcAddress(runtime, "FN_PluginStart") : nullptr;
  auto stop = runtime ? (StopFn)(void*)GetProcAddress(runtime, "FN_PluginStop") : nullptr;
  auto loop = runtime ? (LoopFn)(void*)GetProcAddress(runtime, "FN_PluginPollLoop") : nullptr;
  if (!start || !stop || !loop) {
    fprintf(stderr, "plughost: %s has no plug-in entries\n", argv[1]);
    return 2;
  }
  HWND host = CreateWindowExA(0, "STATIC", "plughost", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  std::vector<const char*> libraries(argv + 3, argv + argc);
  KVSTG_POOL* pool = nullptr;
  obThis* session = nullptr;
  OB_OBJECT* window = nullptr;
  HWND handle = nullptr;
  const int32_t answer = start(runtime, argv[2], libraries.data(), (uint32_t)libraries.size(), 1, 400, 300, 0,
                               nullptr, host, kNoWindowClass, "", &pool, &session, &window, &handle, nullptr);
  printf("start %d\n", answer);
  if (answer == 0) {
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    loop(session);
    stop(&session, &pool, &window, &handle);
    printf("stopped %s\n", session || pool || window || handle ? "with slots left" : "clean");
  }
  fflush(stdout);
  DestroyWindow(host);
  return answer == 0 ? 0 : 1;
}
