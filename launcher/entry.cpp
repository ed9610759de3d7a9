// The launcher's entry: the runtime runs the application behind the image.
#include "launcher.h"
#include "runtime_entry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show_command) {
  // UNFINISHED: the stand-in goes once the runtime exports the entry.
  auto run = FN_RunExecutable ? FN_RunExecutable : launcher_run_nothing;
  // p-code: the machine-code flag is 0
  return run(instance, previous, launcher_argument_text(GetCommandLineA()), show_command,
             MAKEINTRESOURCEA(LAUNCHER_ICON_ID), 0);
}
