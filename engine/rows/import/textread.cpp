// The readers of tab-separated text in memory: lines end at CR, LF or both;
// items are separated by tabs; an item that starts with a double quote runs
// to the next lone double quote (a doubled one standing for one), and what
// follows its closing quote up to the next tab is ignored.
#include <cstring>

#include "import_local.h"

namespace {

bool at_line_end(const char* p) { return *p == '\r' || *p == '\n'; }

// Past the line end at p: a CR, then a LF.
const char* past_line_end(const char* p) {
  if (*p == '\r') ++p;
  if (*p == '\n') ++p;
  return p;
}

}  // namespace

extern "C" const char* rzTextLineEnd(const char* text) {
  if (!text || !*text) return nullptr;
  while (*text && !at_line_end(text)) ++text;
  return text;
}

extern "C" int32_t KVAPI rzImportTextBegin(RZ_IMPORT_CONTEXT* context) {
  const char* p = context->cursor;
  if (!p) return RZ_IMPORT_NO_ROWS;
  for (int32_t line = 1; line < context->firstRow && *p; ++line) {
    const char* end = rzTextLineEnd(p);
    p = past_line_end(end);
  }
  context->cursor = p;
  // Nothing left, or only the line break that ends the text: no rows.
  if (!*p || !*past_line_end(p)) return RZ_IMPORT_NO_ROWS;
  return 0;
}

extern "C" int32_t KVAPI rzImportTextGetItem(RZ_IMPORT_CONTEXT* context) {
  const char* p = context->cursor;
  context->item = nullptr;
  if (!p || !*p || at_line_end(p)) return RZ_IMPORT_NO_ITEM;
  rzImportText text(context);
  if (*p == '"') {
    for (++p; *p; ++p) {
      if (*p == '"') {
        if (p[1] != '"') {
          ++p;
          break;
        }
        ++p;
      }
      if (!text.add(*p)) return RZ_IMPORT_READ_ERROR;
    }
    while (*p && *p != '\t' && !at_line_end(p)) ++p;
  } else {
    for (; *p && *p != '\t' && !at_line_end(p); ++p)
      if (!text.add(*p)) return RZ_IMPORT_READ_ERROR;
  }
  if (*p == '\t') ++p;
  context->cursor = p;
  context->item = text.take();
  return context->item ? 0 : RZ_IMPORT_READ_ERROR;
}

extern "C" int32_t KVAPI rzImportTextNextRow(RZ_IMPORT_CONTEXT* context) {
  const char* end = rzTextLineEnd(context->cursor);
  if (!end || !*end) {
    context->cursor = nullptr;
    return RZ_IMPORT_NO_ROWS;
  }
  const char* next = past_line_end(end);
  if (!*next) {
    context->cursor = nullptr;
    return RZ_IMPORT_NO_ROWS;
  }
  context->cursor = next;
  return 0;
}

extern "C" int32_t KVAPI rzImportTextEnd(RZ_IMPORT_CONTEXT*) { return 0; }
