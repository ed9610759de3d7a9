// The launcher's entry: the runtime runs the application behind the image.
#include "shell/api/fnstartup.h"
#include "launcher.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show_command) {
  // p-code: the machine-code flag is 0
  return FN_RunExecutable(instance, previous, launcher_argument_text(GetCommandLineA()), show_command,
                          LAUNCHER_ICON_ID, 0);
}
