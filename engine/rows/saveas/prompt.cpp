// Asking for the file and the format of a save: the common save dialog with
// the formats' filter, opened on the current format's entry, and the entry
// chosen mapped back to a format and the writer's flags.
#include <stdio.h>
#include <string.h>

#include "commdlg.h"
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "osfile.h"
#include "ossave.h"
#include "rows/api/rzimport.h"
#include "rows/api/rzsaveas.h"

namespace {

// The filter's four string resources, joined; "|" separates its parts.
const uint16_t kFilterFirst = 270, kFilterLast = 273;

// The filter's entries from index 1 on: the format and whether the column
// names are written first.
struct Entry {
  int32_t format;
  bool headers;
};
const Entry kEntries[] = {{3, false},  {3, true},  {8, false}, {9, false},  {7, false},  {1, false}, {1, true},
                          {15, false}, {15, true}, {14, false}, {12, false}, {10, false}, {4, false}, {4, true},
                          {2, false},  {2, true},  {5, false}, {5, true},   {6, false},  {6, true},  {13, false}};
const DWORD kEntryCount = sizeof kEntries / sizeof kEntries[0];
const DWORD kTextWithHeaders = 16;

// The entry the dialog opens on for the format: the pair's second for the
// with-headers form; every other format opens on text with headers.
DWORD entry_of(int32_t format, bool headers) {
  DWORD single = 0;
  for (DWORD i = 0; i < kEntryCount; ++i)
    if (kEntries[i].format == format) {
      if (kEntries[i].headers == headers) return i + 1;
      if (!single) single = i + 1;
    }
  return single ? single : kTextWithHeaders;
}

char* filter_text(RZ_INSTANCE* in) {
  size_t length = 0;
  char* parts[kFilterLast - kFilterFirst + 1] = {};
  for (uint16_t id = kFilterFirst; id <= kFilterLast; ++id) {
    parts[id - kFilterFirst] = rzFormatMessage(in->pool, in->sub, id);
    length += parts[id - kFilterFirst] ? strlen(parts[id - kFilterFirst]) : 0;
  }
  auto* text = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(length + 2), in->sub));
  if (text) {
    text[0] = 0;
    for (char* part : parts)
      if (part) strcat(text, part);
    // Two zero bytes end the filter.
    text[length + 1] = 0;
    for (char* p = text; *p; ++p)
      if (*p == '|') *p = 0;
  }
  for (char* part : parts) kvstg_fee(in->pool, part);
  return text;
}

}  // namespace

extern "C" int rzSaveAsDialog(RZ_INSTANCE* in, HWND owner, RZ_SAVEAS_REQUEST* request) {
  char* filter = filter_text(in);
  if (!filter) return 0;
  int32_t format = request->format < 0 ? -request->format : request->format;
  bool headers = request->format < 0 || (request->flags & OS_SAVE_HEADERS);
  char file[RZ_SAVEAS_NAME_MAX + 1];
  snprintf(file, sizeof file, "%s", request->file);
  // The folder of the name given, up to its last separator.
  char folder[RZ_SAVEAS_NAME_MAX + 1] = "";
  const char* slash = strrchr(file, '\\');
  const char* other = strrchr(file, '/');
  if (!slash || (other && other > slash)) slash = other;
  if (slash) memcpy(folder, file, slash - file);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = entry_of(format, headers);
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  ofn.lpstrDefExt = "*.*";
  // The import dialog's hook centres and colours the dialog.
  // UNFINISHED: the hook's help topic is the save-as one, and a control
  // with a help file gets the Help button (OFN_SHOWHELP), once the control
  // keeps its help properties.
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK;
  ofn.lCustData = reinterpret_cast<LPARAM>(in);
  ofn.lpfnHook = RZ_ImportDlgProc;
  int result = osFileGetSaveFileName(&ofn);
  kvstg_fee(in->pool, filter);
  if (!result) return 0;
  snprintf(request->file, sizeof request->file, "%s", file);
  request->flags &= ~static_cast<uint32_t>(OS_SAVE_HEADERS | OS_SAVE_NO_FILE);
  if (ofn.nFilterIndex < 1 || ofn.nFilterIndex > kEntryCount) {
    request->format = RZ_SAVEAS_TEXT;
    request->flags |= OS_SAVE_HEADERS;
  } else {
    const Entry& e = kEntries[ofn.nFilterIndex - 1];
    request->format = e.format;
    if (e.headers) request->flags |= OS_SAVE_HEADERS;
    if (e.format == RZ_SAVEAS_EXCEL5) request->flags |= OS_SAVE_NO_FILE;
  }
  return result;
}

extern "C" int rzSaveAsPrompt(RZ_INSTANCE* in, RZ_SAVEAS_REQUEST* request) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  HWND focus = GetFocus();
  HWND outer = rzOuterWindow(in->window, 1);
  if (outer) EnableWindow(outer, FALSE);
  int chosen = rzSaveAsDialog(in, rzOuterWindow(in->window, 0), request);
  if (outer) EnableWindow(outer, TRUE);
  if (focus) SetFocus(focus);
  SetCursor(previous);
  return chosen != 0;
}
