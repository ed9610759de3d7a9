// The assertion box: Abort ends the process, Retry breaks into the
// debugger, Ignore returns.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include "osfile.h"
#include "winuser.h"

void KVAPI osAssert(const char* expr, const char* file, UINT line) {
  char text[1024];
  snprintf(text, sizeof text, "%s,\nfile %s, line %u\n\nAbort, Debug Break, Ignore?",
           expr ? expr : "", file ? file : "", line);
  int answer = MessageBoxA(nullptr, text, "Assertion Failure",
                           MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_TASKMODAL);
  if (answer == IDABORT) _exit(3);
  if (answer == IDRETRY) raise(SIGTRAP);
}
