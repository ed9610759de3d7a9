// The tooltip's tools: copies of the callers' 40-byte records, each owning a
// copy of its text, found by window and id or by a point of a window.
#include <cstdlib>
#include <cstring>

#include "tooltip_local.h"

namespace {
constexpr int kGrowth = 10;
constexpr int kTextBuffer = 80;

char* copy_text(LPCSTR text) {
  const size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy != nullptr) memcpy(copy, text, n);
  return copy;
}
}  // namespace

bool tt_record_ok(const TOOLINFOA* record) { return record != nullptr && record->cbSize == sizeof(TOOLINFOA); }

// A text pointer, as against none, a string resource id or the callback mark.
bool tt_is_text(LPCSTR text) { return text != LPSTR_TEXTCALLBACKA && ((UINT_PTR)text >> 16) != 0; }

int tt_find(const KVTooltip* tip, const TOOLINFOA* record) {
  if (!tt_record_ok(record)) return -1;
  for (int i = 0; i < tip->count; ++i)
    if (tip->tools[i].hwnd == record->hwnd && tip->tools[i].uId == record->uId) return i;
  return -1;
}

int tt_tool_at(const KVTooltip* tip, HWND window, POINT point) {
  for (int i = 0; i < tip->count; ++i) {
    const TOOLINFOA& t = tip->tools[i];
    if ((t.uFlags & TTF_IDISHWND) && (HWND)t.uId == window) return i;
    if (t.hwnd == window && PtInRect(&t.rect, point)) return i;
  }
  return -1;
}

void tt_set_text(TOOLINFOA* tool, LPSTR text) {
  if (tt_is_text(tool->lpszText)) free(tool->lpszText);
  tool->lpszText = tt_is_text(text) ? copy_text(text) : text;
}

bool tt_add(KVTooltip* tip, const TOOLINFOA* record) {
  if (!tt_record_ok(record)) return false;
  if (tip->count == tip->capacity) {
    void* grown = realloc(tip->tools, (tip->capacity + kGrowth) * sizeof(TOOLINFOA));
    if (grown == nullptr) return false;
    tip->tools = static_cast<TOOLINFOA*>(grown);
    tip->capacity += kGrowth;
  }
  TOOLINFOA* tool = &tip->tools[tip->count++];
  *tool = *record;
  tool->lpszText = nullptr;
  tt_set_text(tool, record->lpszText);
  return true;
}

void tt_remove(KVTooltip* tip, int index) {
  tt_set_text(&tip->tools[index], nullptr);
  memmove(&tip->tools[index], &tip->tools[index + 1], (tip->count - index - 1) * sizeof(TOOLINFOA));
  --tip->count;
}

// The text as the get-text request gives it: an id or the callback mark in
// the caller's text field, a text copied into the caller's buffer when the
// caller gave one (80 bytes, the size of the tip's own text buffers).
void tt_text_out(const TOOLINFOA* tool, TOOLINFOA* out) {
  if (!tt_is_text(tool->lpszText))
    out->lpszText = tool->lpszText;
  else if (tt_is_text(out->lpszText))
    lstrcpynA(out->lpszText, tool->lpszText, kTextBuffer);
}

void tt_copy_out(const TOOLINFOA* tool, TOOLINFOA* out) {
  const LPSTR buffer = out->lpszText;
  *out = *tool;
  out->lpszText = buffer;
  tt_text_out(tool, out);
}

void tt_free_tools(KVTooltip* tip) {
  for (int i = 0; i < tip->count; ++i) tt_set_text(&tip->tools[i], nullptr);
  free(tip->tools);
  tip->tools = nullptr;
  tip->count = tip->capacity = 0;
}
