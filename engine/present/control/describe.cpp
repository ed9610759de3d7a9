// Describe in its least form: one answer a line for the control paths
// Modify sets here (zoom, print.preview.zoom, querymode, querysort,
// syntax.modified, table.updatetable) and the grid's (grid.columnmove,
// grid.lines, selected.mouse, selected, selected.data), which the grid
// answers itself, and the print settings, which printing answers; "?" for an update table not set; a
// path it cannot answer ends the text with "!".
#include <stdio.h>
#include <string.h>

#include "kvcrt.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzprint.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowstore.h"
#include "shtoken.h"

namespace {

struct Answer {
  RZ_INSTANCE* in;
  char* text = nullptr;
  size_t length = 0, capacity = 0;
  bool any = false;

  bool append(const char* part, bool newline) {
    const size_t n = strlen(part) + (newline ? 1 : 0);
    if (length + n + 1 > capacity) {
      const size_t want = (length + n + 1) * 2;
      char* grown = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(want), in->sub));
      if (!grown) return false;
      if (text) {
        memcpy(grown, text, length);
        kvstg_fee(in->pool, text);
      }
      text = grown;
      capacity = want;
    }
    if (newline) text[length++] = '\n';
    memcpy(text + length, part, strlen(part) + 1);
    length += strlen(part);
    return true;
  }
  bool add(const char* part) {
    const bool newline = any;
    any = true;
    return append(part, newline);
  }
};

const char* yes_no(bool on) { return on ? "yes" : "no"; }

// The answer of one path, or null when the path is not answered.
const char* answer_of(RZ_INSTANCE* in, const char* path, char* number, size_t size) {
  if (!strcmp(path, "zoom")) {
    snprintf(number, size, "%ld", static_cast<long>(in->zoom));
    return number;
  }
  if (!strcmp(path, "print.preview.zoom")) {
    snprintf(number, size, "%ld", static_cast<long>(in->preview_zoom));
    return number;
  }
  if (!strcmp(path, "querymode")) return yes_no(in->state1 & RZ_SF1_QUERY_MODE);
  if (!strcmp(path, "querysort")) return yes_no(in->state2 & RZ_SF2_QUERY_SORT);
  if (!strcmp(path, "syntax.modified")) return yes_no(in->state1 & RZ_SF1_CHANGED);
  if (const char* print = rzPrintDescribeAttribute(in, path, number, size)) return print;
  if (!strcmp(path, "table.updatetable")) {
    const char* table = in->row_store ? in->row_store->updateTable : nullptr;
    return table && *table ? table : "?";
  }
  return rzScrollAttrDescribe(in, path, number, static_cast<uint32_t>(size));
}

}  // namespace

extern "C" KVEXPORT char* KVAPI rzDescribe(HWND window, const char* request) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !request) return nullptr;
  Answer out{in};
  SH_TOKEN_STATE* tokens = shtokenInit(in->pool, in->sub, request);
  if (!tokens) return nullptr;
  while (!shtokenCheck(tokens, SH_TOKEN_END)) {
    SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_NAME);
    char name[128] = "";
    if (v) snprintf(name, sizeof name, "%s", v->text);
    if (v && --v->refs == 0) kvstg_fee(in->pool, v);
    _strlwr(name);
    if (char* grid = strncmp(name, "rowscriber.", 11) == 0 ? rzGridDescribeAttribute(in, name + 11) : nullptr) {
      const bool added = out.add(grid);
      kvstg_fee(in->pool, grid);
      if (!added) break;
      continue;
    }
    char number[16];
    // UNFINISHED: objects, columns, evaluate() and the other control paths
    // come with the Describe query engine.
    const char* answer =
        strncmp(name, "rowscriber.", 11) == 0 ? answer_of(in, name + 11, number, sizeof number) : nullptr;
    if (!answer) {
      out.append("!", false);
      break;
    }
    if (!out.add(answer)) break;
  }
  shtokenEnd(tokens);
  if (!out.text) out.append("", false);
  return out.text;
}
