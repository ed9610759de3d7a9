// The process-wide out-of-memory handler: the kit asks it what to do when a
// request fails.
#include "kvstg.h"
#include "winuser.h"

namespace {

HK_ERROR_HANDLER previous_handler;

int CALLBACK on_kit_error(HK_ERROR_INFO* info) {
  switch (info->code) {
    case HK_ERR_ZERO_SIZE:
      return 0;
    case HK_ERR_NO_MEMORY:
      if (MessageBoxA(nullptr, "Out of Memory", nullptr, MB_RETRYCANCEL | MB_ICONERROR | MB_TASKMODAL) == IDRETRY)
        return 1;
      FatalAppExitA(0, "Insufficient memory to continue.");
      return 0;
    default:
      return previous_handler ? previous_handler(info) : 0;
  }
}

}  // namespace

void KVAPI kvstg_install_oom_handler(void) {
  static const bool installed = (previous_handler = hk_set_error_handler(on_kit_error), true);
  (void)installed;
}
