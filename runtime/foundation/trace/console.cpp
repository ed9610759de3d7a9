// The console: the terminal's standard error stream, written as UTF-8 under
// a lock of the whole process. The terminal is always there, so nothing has
// to be opened first, and console control events keep their usual effect.
#include "kvplat_base.h"
#include "shdbg.h"
#include "synchapi.h"

namespace {

struct ConsoleLock {
  CRITICAL_SECTION section;
  ConsoleLock() { InitializeCriticalSection(&section); }
};

// Made by its first user; the initialisation of a local static is
// serialised, so a second thread waits for it instead of making its own.
CRITICAL_SECTION* console_lock() {
  static ConsoleLock lock;
  return &lock.section;
}

}  // namespace

void KVAPI os_console_lock_init(void) { console_lock(); }

void KVAPI os_console_write(const char* text) {
  if (!text) return;
  EnterCriticalSection(console_lock());
  kvplat_stderr_cp932(text);
  LeaveCriticalSection(console_lock());
}

void KVAPI os_console_enter(void) { EnterCriticalSection(console_lock()); }

void KVAPI os_console_leave(void) { LeaveCriticalSection(console_lock()); }
