// Opening and closing an import: the request's limits clamped to the table,
// the source's readers chosen, and its begin run.
#include <cstring>

#include "core/api/rzlibrary.h"
#include "import_local.h"

namespace {

// The lower-cased extension of the file name (after the last "." of its
// last part) in room of its size, or false when it has none or does not
// fit.
bool file_extension(const char* name, char* room, size_t size) {
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  const char* dot = strrchr(base, '.');
  if (!dot || strlen(dot + 1) >= size) return false;
  size_t i = 0;
  for (const char* p = dot + 1; *p; ++p) room[i++] = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p + 32) : *p;
  room[i] = 0;
  return true;
}

}  // namespace

extern "C" int32_t rzImportOpen(RZ_IMPORT_CONTEXT* context, KVSTG_POOL* pool, HWND window, KVSTG_SUBPOOL* sub,
                                const RZ_IMPORT_REQUEST* request, const RZ_ROW_STORE* store) {
  return rzImportOpenCells(context, pool, window, sub, request, store->cellCount);
}

extern "C" int32_t rzImportOpenCells(RZ_IMPORT_CONTEXT* context, KVSTG_POOL* pool, HWND window, KVSTG_SUBPOOL* sub,
                                     const RZ_IMPORT_REQUEST* request, int32_t cells) {
  memset(context, 0, sizeof *context);
  context->pool = pool;
  context->sub = sub;
  context->window = window;
  context->source = request->source;
  context->kind = request->kind;
  context->firstRow = request->firstRow;
  context->lastRow = request->lastRow > 0 ? request->lastRow : 0x7FFFFFFF;
  context->firstTarget = request->firstTarget < 1 ? 1 : request->firstTarget;
  context->firstColumn = request->firstColumn < 1 ? 1 : request->firstColumn;
  // As many as fit: the source columns the table holds from the first
  // target column on (the cell count counts the trailer's column 0).
  int32_t fit = context->firstColumn + (cells - context->firstTarget) - 1;
  context->lastColumn = request->lastColumn < 1 || request->lastColumn > fit ? fit : request->lastColumn;
  if (context->firstColumn > context->lastColumn) return RZ_IMPORT_BAD_COLUMNS;

  context->textNextRow = rzImportTextNextRow;
  context->textGetItem = rzImportTextGetItem;
  context->textBegin = rzImportTextBegin;
  context->textEnd = rzImportTextEnd;
  switch (request->kind) {
    case RZ_IMPORT_CLIPBOARD:
      context->source = nullptr;  // the copy of the clipboard's text, once taken
      context->nextRow = rzImportTextNextRow;
      context->getItem = rzImportTextGetItem;
      context->begin = rzImportClipBegin;
      context->end = rzImportClipEnd;
      break;
    case RZ_IMPORT_TEXT:
      context->nextRow = rzImportTextNextRow;
      context->getItem = rzImportTextGetItem;
      context->begin = rzImportTextBegin;
      context->end = rzImportTextEnd;
      context->cursor = request->source;
      break;
    case RZ_IMPORT_FILE: {
      char extension[32];
      if (!request->source || !file_extension(request->source, extension, sizeof extension))
        return RZ_IMPORT_NO_READERS;
      const RZ_IMPORT_FAMILY* family = rzImportFamily(extension);
      if (!family) return RZ_IMPORT_NO_READERS;
      context->nextRow = family->nextRow;
      context->getItem = family->getItem;
      context->begin = family->begin;
      context->end = family->end;
      context->module = rzLibrary()->module;
      break;
    }
    default:
      return RZ_IMPORT_STOPPED;
  }
  return context->begin(context);
}

extern "C" void rzImportClose(RZ_IMPORT_CONTEXT* context) {
  if (context->end) context->end(context);
  context->end = nullptr;
  context->module = nullptr;
}
