// A stand-in of the format library for the tests of the graph text page.
// shFormatLoad adds to a list the stored formats of a section and kind,
// read from the file KV_FORMAT_FILE names: one "section<TAB>kind<TAB>format"
// a line. shFormatDlg shows a small dialog whose edit field (id 100) holds
// the current format; the text it holds at OK is answered as a new text in
// the given pool, Cancel answers none. Each call is appended to the file
// KV_FORMAT_LOG names as "load section kind" or "dialog section kind text".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "windows.h"

#define STANDIN extern "C" __attribute__((visibility("default"))) __attribute__((stdcall))

namespace {

constexpr WORD kField = 100;

void log_call(const std::string& line) {
  const char* log = getenv("KV_FORMAT_LOG");
  if (!log) return;
  if (FILE* f = fopen(log, "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

// The in-memory template of the dialog: the edit field and OK and Cancel.
struct Template {
  std::vector<WORD> words;
  void put(DWORD d) {
    words.push_back(LOWORD(d));
    words.push_back(HIWORD(d));
  }
  void align() {
    if (words.size() % 2) words.push_back(0);
  }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls) {
    align();
    put(style | WS_CHILD | WS_VISIBLE);
    put(0);
    for (short v : {x, y, cx, cy}) words.push_back((WORD)v);
    words.push_back(id);
    words.push_back(0xFFFF);
    words.push_back(cls);
    words.push_back(0);  // no text
    words.push_back(0);  // no creation data
  }
};

struct Edit {
  std::string text;
  bool accepted = false;
};

INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongA(dialog, DWL_USER, (LONG)lparam);
    SetDlgItemTextA(dialog, kField, ((Edit*)lparam)->text.c_str());
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    auto* edit = (Edit*)GetWindowLongA(dialog, DWL_USER);
    char text[1024] = {};
    GetDlgItemTextA(dialog, kField, text, sizeof text);
    edit->text = text;
    edit->accepted = LOWORD(wparam) == IDOK;
    EndDialog(dialog, LOWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

STANDIN int32_t shFormatLoad(HWND page, uint32_t context, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* section,
                             HWND list, int32_t kind) {
  log_call(std::string("load ") + section + " " + std::to_string(kind));
  const char* file = getenv("KV_FORMAT_FILE");
  FILE* f = file ? fopen(file, "r") : nullptr;
  if (!f) return 0;
  int32_t count = 0;
  char line[1024];
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    char* kindText = strchr(line, '\t');
    char* format = kindText ? strchr(kindText + 1, '\t') : nullptr;
    if (!format) continue;
    *kindText++ = 0;
    *format++ = 0;
    if (strcmp(line, section) != 0 || atoi(kindText) != kind) continue;
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)format);
    count++;
  }
  fclose(f);
  return count;
}

STANDIN char* shFormatDlg(HWND sheet, uint32_t context, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* section,
                          const char* text, int32_t kind) {
  Template t;
  t.put(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.put(0);
  t.words.push_back(3);
  for (short v : {0, 0, 160, 50}) t.words.push_back((WORD)v);
  t.words.push_back(0);  // no menu
  t.words.push_back(0);  // the dialog class
  t.words.push_back(0);  // no title
  t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 6, 148, 12, kField, 0x0081);
  t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 26, 50, 14, IDOK, 0x0080);
  t.item(BS_PUSHBUTTON | WS_TABSTOP, 104, 26, 50, 14, IDCANCEL, 0x0080);
  Edit edit;
  edit.text = text ? text : "";
  DialogBoxIndirectParamA(nullptr, (LPCDLGTEMPLATEA)t.words.data(), sheet, dialog_proc, (LPARAM)&edit);
  log_call(std::string("dialog ") + section + " " + std::to_string(kind) + " " + edit.text);
  return edit.accepted ? kvstg_strdup(pool, edit.text.c_str(), sub) : nullptr;
}
