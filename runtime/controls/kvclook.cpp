// The three-dimensional look of the controls, started by each executable
// session's window layer.
// UNFINISHED: the look's pens, brushes, property atoms and the subclassing
// of the control classes come with the controls themselves; until then a
// start is counted and the module kept, and controls paint as the platform's.
#include <windows.h>

#include <atomic>

#include "kvshr.h"

namespace {
std::atomic<int> g_starts{0};
}  // namespace

int KVAPI KVC_Initialize(HINSTANCE) {
  g_starts.fetch_add(1);
  return 1;
}

int KVAPI KVC_Terminate(void) {
  int n = g_starts.load();
  while (n > 0 && !g_starts.compare_exchange_weak(n, n - 1)) {
  }
  return 1;
}
