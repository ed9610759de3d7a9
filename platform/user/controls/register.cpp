// The system control classes, registered once for the process with no
// instance, so that GetClassInfoA(NULL, name) finds them for superclassing.
#include "register.h"

#include <mutex>

#include "commctrl.h"
#include "control_base.h"
#include "control_procs.h"

namespace {

struct SystemClass {
  LPCSTR name;
  WNDPROC proc;
  UINT style;
};

constexpr UINT kRedraw = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;

const SystemClass kClasses[] = {
    {"button", ctl_button_proc, kRedraw},
    {"scrollbar", ctl_scrollbar_proc, kRedraw},
    {"static", ctl_static_proc, CS_DBLCLKS | CS_PARENTDC},
    {PROGRESS_CLASSA, ctl_progress_proc, CS_HREDRAW | CS_VREDRAW},
    {TRACKBAR_CLASSA, ctl_trackbar_proc, CS_HREDRAW | CS_VREDRAW},
};

}  // namespace

// UNFINISHED: the window manager calls this before the first class lookup;
// until it does, whoever creates a control first calls it.
void ctl_register_system_classes() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const SystemClass& c : kClasses) {
      WNDCLASSA wc = {};
      wc.style = c.style | CS_GLOBALCLASS;
      wc.lpfnWndProc = c.proc;
      wc.cbWndExtra = kControlWndExtra;
      wc.lpszClassName = c.name;
      RegisterClassA(&wc);
    }
  });
}
