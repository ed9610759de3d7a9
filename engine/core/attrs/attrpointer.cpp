// The reader of mouse-pointer attributes: a named pointer gives a standard
// cursor, any other text a cursor file or resource; each distinct text has
// one record in the instance's list, shared by every statement giving it.
#include <string.h>

#include "attrs_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzlibrary.h"
#include "core/api/rztext.h"
#include "kvstg.h"
#include "oscursor.h"

namespace {

// The named pointers, sorted as rzLookupWord searches.
const RZ_NAME_TOKEN kNamedPointers[] = {
    {"APPSTARTING!", 13}, {"ARROW!", 1}, {"BEAM!", 2},      {"CROSS!", 4},     {"HELP!", 14},   {"HOURGLASS!", 3},
    {"HYPERLINK!", 15},   {"IBEAM!", 2}, {"ICON!", 7},      {"NO!", 12},       {"SIZE!", 6},    {"SIZENESW!", 9},
    {"SIZENS!", 11},      {"SIZENWSE!", 8}, {"SIZEWE!", 10}, {"UPARROW!", 5},
};

// The engine's own cursor of hyperlinks (a hand).
constexpr WORD kHyperlinkCursor = 320;

// The standard cursor of a named pointer's code.
HCURSOR standard_cursor(int16_t code) {
  static const LPCSTR kStandard[] = {nullptr,     IDC_ARROW,    IDC_IBEAM,  IDC_WAIT,   IDC_CROSS,
                                     IDC_UPARROW, IDC_SIZEALL,  IDC_ARROW,  IDC_SIZENWSE, IDC_SIZENESW,
                                     IDC_SIZEWE,  IDC_SIZENS,   IDC_NO,     IDC_APPSTARTING, IDC_HELP};
  if (code == 15) return LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(kHyperlinkCursor));
  if (code < 1 || code >= static_cast<int16_t>(sizeof kStandard / sizeof kStandard[0])) return nullptr;
  return LoadCursorA(nullptr, kStandard[code]);
}

// The control window's class cursor: the answer for no pointer at all.
HCURSOR class_cursor(const RZ_INSTANCE* in) {
  if (!in->window) return nullptr;
  return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(GetClassLongA(in->window, GCL_HCURSOR)));
}

HCURSOR load_file_cursor(RZ_INSTANCE* in, const char* text) {
  return osLoadCursor(in->pool, in->sub, in->window, text, 0, in->library_list);
}

// The record's cursor, loaded first when it has none; the class cursor when
// it cannot be loaded (the record is kept).
HCURSOR record_cursor(RZ_INSTANCE* in, RZ_POINTER_RECORD* record) {
  if (!record->cursor) record->cursor = load_file_cursor(in, record->text);
  return record->cursor ? record->cursor : class_cursor(in);
}

RZ_POINTER_RECORD* find_record(RZ_INSTANCE* in, const char* text) {
  for (RZ_POINTER_RECORD* r = in->pointer_records; r; r = r->next)
    if (r->text && !strcmp(r->text, text)) return r;
  return nullptr;
}

// A new record at the end of the instance's list; null when the text gives
// no cursor (or no memory is left).
RZ_POINTER_RECORD* add_record(RZ_INSTANCE* in, const char* text) {
  int16_t code = rzLookupWord(text, kNamedPointers, sizeof kNamedPointers / sizeof kNamedPointers[0]);
  HCURSOR cursor = code >= 0 ? standard_cursor(code) : load_file_cursor(in, text);
  if (!cursor) return nullptr;
  RZ_POINTER_RECORD* r = static_cast<RZ_POINTER_RECORD*>(kvstg_alc(in->pool, sizeof(RZ_POINTER_RECORD), in->sub));
  char* copy = kvstg_strdup(in->pool, text, in->sub);
  if (!r || !copy) {
    kvstg_fee(in->pool, r);
    kvstg_fee(in->pool, copy);
    if (code < 0) DestroyCursor(cursor);
    return nullptr;
  }
  *r = RZ_POINTER_RECORD{nullptr, 1, copy, cursor, static_cast<uint16_t>(code >= 0), 0};
  RZ_POINTER_RECORD** end = &in->pointer_records;
  while (*end) end = &(*end)->next;
  *end = r;
  return r;
}

}  // namespace

extern "C" HCURSOR rzEvalAttrPointer(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s || s->kind != RZX_STMT_POINTER) return class_cursor(in);
  RZ_STMT_POINTER_T* p = reinterpret_cast<RZ_STMT_POINTER_T*>(s);
  RZ_POINTER_RECORD* record = static_cast<RZ_POINTER_RECORD*>(p->pointer_record);
  if (!p->dynamic && record) return record_cursor(in, record);
  if (p->cached) {
    kvstg_fee(in->pool, p->cached);
    p->cached = nullptr;
  }
  char* text = rz_attr_text_or_constant(in, s, p->constant);
  if (!s->tree) p->dynamic = 0;
  if (!text) return class_cursor(in);
  HCURSOR cursor;
  record = find_record(in, text);
  if (record) {
    ++record->use_count;
    cursor = record_cursor(in, record);
  } else {
    record = add_record(in, text);
    cursor = record ? record->cursor : class_cursor(in);
  }
  p->pointer_record = record;
  kvstg_fee(in->pool, text);
  return cursor;
}

extern "C" void rzPointerRecordsRelease(RZ_INSTANCE* in) {
  for (RZ_POINTER_RECORD* r = in->pointer_records; r; r = r->next) {
    if (r->system || !r->cursor) continue;
    DestroyCursor(r->cursor);
    r->cursor = nullptr;
  }
}
