// The refusal of a program that carries no application that can run: one
// message box naming the program and the cause, its text from the runtime
// library's string table.
#include <stdio.h>

#include <vector>

#include "shell/objcontrols/shellstate.h"
#include "startup_local.h"
#include "windows.h"

namespace {

// String resources of the causes, in the order of FnNotRunnable; each text
// takes the program's path.
constexpr UINT kCauseText[] = {331, 332, 333, 334};

}  // namespace

void fn_refuse_program(const char* exe_path, FnNotRunnable cause) {
  char format[256] = "";
  LoadStringA(fn_lib_instance(), kCauseText[static_cast<int>(cause)], format, sizeof format);
  const int n = snprintf(nullptr, 0, format, exe_path);
  std::vector<char> text(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
  snprintf(text.data(), text.size(), format, exe_path);
  MessageBoxA(nullptr, text.data(), exe_path, MB_ICONSTOP);
}
