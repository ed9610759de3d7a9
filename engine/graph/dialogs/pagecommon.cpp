// What every graph settings page does alike: enabling its controls at once,
// calling the help library, and reporting a refused field once, after the
// focus change that refused it has completed.
#include <stdio.h>
#include <string.h>

#include "dialogs_local.h"
#include "graph/api/bgrlibrary.h"
#include "kvcrt.h"

namespace {

typedef int32_t(KVAPI* HelpForDialog)(uint32_t context, uint32_t helpContext);

const UINT kInvalidInput = 3606, kMessageCaption = 3607;

// The fields with advice of their own and its string.
struct FieldAdvice {
  int32_t control;
  UINT message;
};
const FieldAdvice kAdvice[] = {{1527, 1202}, {1528, 1201}, {1619, 1203}, {1715, 1206}, {1716, 1205}};

// The library-wide buffers of the pages, used between two messages of the
// sheet's thread.
thread_local char t_control[4096];
thread_local char t_message[4096];

}  // namespace

BOOL KVAPI BGR_EnableChildWindowProc(HWND child, LPARAM flag) {
  char cls[16] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "static") != 0) EnableWindow(child, flag != 0);
  return TRUE;
}

int32_t BgrPageHelp(const BgrPageRequest* request, uint32_t helpContext) {
  HMODULE library = LoadLibraryA("kvsys70j.dll");
  if (!library) {
    MessageBoxA(nullptr, "Error loading KVSYS.DLL", "Library Load", MB_OK);
    return 0;
  }
  int32_t answer = 0;
  if (auto help = reinterpret_cast<HelpForDialog>(reinterpret_cast<void*>(GetProcAddress(library, "KV_HelpForDialogEx"))))
    answer = help(request ? request->context : 0, helpContext);
  FreeLibrary(library);
  return answer;
}

void BgrInvalidInputText(HWND page, int32_t control, char* buffer, int32_t size) {
  char format[256] = {};
  LoadStringA(bgrModule(), kInvalidInput, format, sizeof format);
  t_control[0] = 0;
  GetDlgItemTextA(page, control, t_control, sizeof t_control);
  // The format's one %s takes the field's text; the text is never read as
  // a format itself.
  const char* at = strstr(format, "%s");
  if (at)
    snprintf(buffer, (size_t)size, "%.*s%s%s", (int)(at - format), format, t_control, at + 2);
  else
    snprintf(buffer, (size_t)size, "%s", format);
  for (const FieldAdvice& advice : kAdvice) {
    if (advice.control != control) continue;
    char text[256] = {};
    LoadStringA(bgrModule(), advice.message, text, sizeof text);
    const size_t used = strlen(buffer);
    snprintf(buffer + used, (size_t)size - used, "\n\n%s", text);
  }
}

void BgrDeferInvalid(HWND page, BgrPageData* data, int32_t control) {
  if (data->pending) return;
  data->pending = 1;
  PostMessageA(page, WM_COMMAND, MAKEWPARAM(kBgrReportInvalid, 0), (LPARAM)control);
}

void BgrReportInvalid(HWND page, BgrPageData* data, int32_t control) {
  BgrInvalidInputText(page, control, t_message, sizeof t_message);
  char caption[64] = {};
  LoadStringA(bgrModule(), kMessageCaption, caption, sizeof caption);
  MessageBoxA(page, t_message, caption, MB_OK);
  SetFocus(GetDlgItem(page, control));
  data->pending = 0;
}
