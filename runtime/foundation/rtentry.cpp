// The runtime library's attach and detach sequences.
#include "foundation/api/rtentry.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <kvcrt_locale.h>
#include <windows.h>

namespace {

HINSTANCE g_module = nullptr;

// Floating-point exceptions set the C library's error number to ERANGE and
// let the program go on. Integer division faults also arrive as SIGFPE on
// this platform; returning from them would re-run the faulting instruction
// for ever, so those end the process as they would without the handler.
void fpe_handler(int sig, siginfo_t* info, void*) {
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_INTOVF:
      signal(sig, SIG_DFL);
      return;  // the instruction faults again and the default action ends the process
    default:
      errno = ERANGE;
      return;
  }
}

void install_fpe_handler() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = fpe_handler;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGFPE, &sa, nullptr);
}

// Each hook's answer goes to the debug output; a failure also to standard
// error, so that a library that loads with a subsystem missing says so.
void report_hook(const char* phase, const char* name, int result, bool failed) {
  char line[160];
  snprintf(line, sizeof line, "kvvm70j: %s %s answered %d\n", phase, name, result);
  OutputDebugStringA(line);
  if (failed) {
    snprintf(line, sizeof line, "kvvm70j: start-up hook %s failed; later start-up hooks were not run\n",
             name);
    kvplat_stderr_cp932(line);
  }
}

}  // namespace

HINSTANCE rt_lib_instance(void) { return g_module; }

int rt_attach_sequence(HINSTANCE module, const RT_LIB_HOOK* hooks, int count) {
  g_module = module;
  if (!rt_thread_slots_ready()) {
    if (!rt_alloc_thread_slots())
      MessageBoxA(nullptr, "Could not allocate five Thread Local Storage Variables", "Load Failure",
                  MB_TASKMODAL | MB_ICONHAND);
    install_fpe_handler();
  }
  int result = 1;
  for (int i = 0; i < count; ++i) {
    result = hooks[i].start(module);
    bool stops = hooks[i].start_result_tested && result == 0;
    report_hook("attach", hooks[i].start_name, result, stops);
    if (stops) break;
  }
  crt_setlocale(CRT_LC_ALL, "Japanese");
  return result;
}

void rt_detach_sequence(int word, const RT_LIB_HOOK* hooks, int count) {
  for (int i = count - 1; i >= 0; --i) {
    int result = hooks[i].end(word);
    report_hook("detach", hooks[i].end_name, result, false);
  }
  if (word == 0) rt_free_thread_slots();
}

BOOL rt_lib_main(HINSTANCE module, DWORD reason, const RT_LIB_HOOK* hooks, int count) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      // The load never fails on the sequence's account.
      rt_attach_sequence(module, hooks, count);
      break;
    case DLL_PROCESS_DETACH:
      rt_detach_sequence(0, hooks, count);
      break;
    default:
      break;
  }
  return TRUE;
}
