// Describe in its least form: one answer a line for the control paths
// Modify sets here (zoom, print preview and the print settings, querymode,
// querysort, syntax.modified, table.updatetable), the printer, the first
// row on the page, evaluate(text, row), and the grid's (grid.columnmove,
// grid.lines, selected.mouse, selected, selected.data), which the grid
// answers itself; "?" for an update table or a printer not set; a path it
// cannot answer ends the text with "!".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzprint.h"
#include "present/api/rzedit.h"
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

constexpr uint16_t kPrinterMessage = 149;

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
  if (!strcmp(path, "print.preview")) return yes_no(in->state1 & RZ_SF1_PRINT_PREVIEW);
  if (!strcmp(path, "print.preview.rulers")) return yes_no(in->state1 & RZ_SF1_PREVIEW_RULERS);
  if (!strcmp(path, "firstrowonpage")) {
    const RZ_ROW_STORE* s = in->row_store;
    int32_t row = s && s->firstVisible >= 0 ? s->firstVisible + 1 : 1;
    if (s && row > s->primaryCount) row = s->primaryCount;
    snprintf(number, size, "%ld", static_cast<long>(row));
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

// The printer as "device の port" (message 149) with the names the
// printer's context left in the instance (the print file in place of the
// port); null without a printer.
char* printer_text(RZ_INSTANCE* in) {
  HDC printer = rzPrinterInfo(in, 0);
  if (!printer) return nullptr;
  DeleteDC(printer);
  return rzFormatMessage(in->pool, in->sub, kPrinterMessage, in->printer_device ? in->printer_device : "",
                         in->printer_port ? in->printer_port : "");
}

// Takes the next token when it is of the type (and, given a text, has
// that text).
bool take(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens, SH_TOKEN_TYPE type, const char* text = nullptr) {
  SH_TOKEN_VALUE* v = shtoken(tokens, type);
  const bool same = v && (!text || !strcmp(v->text, text));
  if (v && --v->refs == 0) kvstg_fee(in->pool, v);
  return same;
}

// evaluate('expression', row) after its name: the expression's value at
// the row (from 1) as text; null for a request that is not of that form
// or an expression that does not compile.
char* evaluate(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens) {
  if (!take(in, tokens, SH_TOKEN_LPAREN)) return nullptr;
  SH_TOKEN_VALUE* text = shtoken(tokens, SH_TOKEN_STRING);
  if (!text) return nullptr;
  SH_TOKEN_VALUE* row = take(in, tokens, SH_TOKEN_OTHER, ",") ? shtoken(tokens, SH_TOKEN_INTEGER) : nullptr;
  char* answer = nullptr;
  if (row && take(in, tokens, SH_TOKEN_RPAREN))
    if (RZ_STATEMENT* expression = rzParseExpr(in, text->text, RZX_NOT_BUILTIN)) {
      const int32_t saved = in->eval_row;
      in->eval_row = atoi(row->text) - 1;
      answer = rzEvalToText(in, expression);
      in->eval_row = saved;
      rzExprFree(in, expression);
    }
  for (SH_TOKEN_VALUE* v : {text, row})
    if (v && --v->refs == 0) kvstg_fee(in->pool, v);
  return answer;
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
    // Answers made in the pool: evaluate() and the printer ("?" without
    // one).
    const bool printer = !strcmp(name, "rowscriber.printer");
    const bool evaluating = !strcmp(name, "evaluate");
    if (printer || evaluating) {
      char* made = printer ? printer_text(in) : evaluate(in, tokens);
      if (!made && !printer) {
        out.append("!", false);
        break;
      }
      const bool added = out.add(made ? made : "?");
      if (made) kvstg_fee(in->pool, made);
      if (!added) break;
      continue;
    }
    char number[16];
    // UNFINISHED: objects, columns and the other control paths come with
    // the Describe query engine.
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
