// The statement list that drivers fill with syntax, and the fixed-width
// layout of long syntax shown in a window: lines of 120 characters, the
// widest measured in the window's font, continuation lines indented.
#include <string.h>

#include "dbiint.h"
#include "kvdbisql.h"

namespace {

// Measures n characters at text into the record's extent and raises the
// widest width to it and one character more.
void measure(DBI_SYNTAX_LAYOUT* l, const char* text, long n) {
  SIZE size{0, 0};
  if (n > 0) GetTextExtentPoint32A(l->dc, text, (int)n, &size);
  l->extentcx = size.cx, l->extentcy = size.cy;
  if (size.cx + l->charwidth > l->widest) l->widest = (WORD)(size.cx + l->charwidth);
}

}  // namespace

int KVAPI DBI_AddSyntaxLine(DBI_TRANSACTION* t, const char* text) {
  if (!t->syntax) t->syntax = shlist_new(t->pool, nullptr);
  shlist_insert(t->syntax, dbi::copy_or_empty(t, text));
  return 0;
}

int KVAPI DBI_DeleteSyntaxList(DBI_TRANSACTION* t) {
  if (!t->syntax) return 0;
  shlist_deleteFree(t->syntax);
  t->syntax = nullptr;
  return 0;
}

int KVAPI DBI_StartSyntax(DBI_TRANSACTION* t, int lines, HWND window, int width, DBI_SYNTAX_LAYOUT** out) {
  const DWORD area = (DWORD)(lines > 0 ? lines : 0) * DBI_SYNTAX_LINE;
  auto* l = (DBI_SYNTAX_LAYOUT*)kvstg_alc(t->pool, (DWORD)sizeof(DBI_SYNTAX_LAYOUT) + area + 1, nullptr);
  memset(l, 0, sizeof *l + area + 1);
  l->start = l->end = l->linestart = (char*)(l + 1);
  l->areaend = l->start + area;
  l->lineend = l->start + DBI_SYNTAX_LINE;
  l->window = window;
  l->dc = GetDC(window);
  l->widest = (WORD)width;
  SIZE size{0, 0};
  GetTextExtentPoint32A(l->dc, ";", 1, &size);
  l->charwidth = (WORD)size.cx;
  *out = l;
  return 0;
}

int KVAPI DBI_FinishLine(DBI_TRANSACTION* t, int last, DBI_SYNTAX_LAYOUT* l) {
  if (t->syntaxonly) {
    if (last) *l->end = 0;
    return 0;
  }
  // Each full line the text has run over is measured as the line start
  // moves past it.
  while (l->end - l->linestart > DBI_SYNTAX_LINE) {
    measure(l, l->linestart, DBI_SYNTAX_LINE);
    l->linestart += DBI_SYNTAX_LINE;
    l->lineend += DBI_SYNTAX_LINE;
  }
  // Never past the area: a line end beyond it is cut to the area's end.
  char* lineend = l->lineend < l->areaend ? l->lineend : l->areaend;
  if (l->end < lineend) memset(l->end, ' ', (size_t)(lineend - l->end));
  measure(l, l->linestart, l->end - l->linestart);
  l->end = lineend;
  if (last || lineend + DBI_SYNTAX_INDENT > l->areaend) {
    *l->end = 0;
    return 0;
  }
  l->linestart = l->end;
  l->lineend = l->end + DBI_SYNTAX_LINE;
  memset(l->end, ' ', DBI_SYNTAX_INDENT);
  l->end += DBI_SYNTAX_INDENT;
  return 0;
}

int KVAPI DBI_EndSyntax(DBI_TRANSACTION* t, DBI_SYNTAX_LAYOUT* l) {
  if (!l) return 0;
  ReleaseDC(l->window, l->dc);
  kvstg_fee(t->pool, l);
  return 0;
}
