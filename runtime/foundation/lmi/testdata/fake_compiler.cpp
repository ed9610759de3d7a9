// Stands in for the compiler library in tests: records its call and
// appends a marker to the executable; answers what the test asks for.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "kvapi.h"
#include "kvstg.h"

KVEXPORT int KVAPI cm_addResourcesToExe(KVSTG_POOL* pool, const char* executable, DWORD option, int template_flag) {
  const char* answer = getenv("LMI_FAKE_COMPILER_RESULT");
  HANDLE f = CreateFileA(executable, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return -1;
  SetFilePointer(f, 0, nullptr, FILE_END);
  char marker[64];
  int n = snprintf(marker, sizeof marker, "RES:%lu:%d:%d", static_cast<unsigned long>(option), template_flag,
                   pool != nullptr);
  DWORD written;
  WriteFile(f, marker, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(f);
  return answer ? atoi(answer) : 1;
}
