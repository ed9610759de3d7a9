// Texts and images of the list view's items as they are shown: stored, or
// asked from the parent with LVN_GETDISPINFOA into one of two buffers of
// the thread used in turn, so that two asked texts can be held at once.
#include <cstring>

#include "controls/own/fit_ellipsis.h"
#include "listview_local.h"

namespace {
thread_local char g_texts[2][kFitBuffer];
// Holds 0 or 1, the buffer the next asked text goes into.
thread_local int g_turn = 0;

// Starts from a copy of the stored item, so the parent also sees its state and lParam. Where the
// parent changes nothing, the values put in here come back as the answer.
NMLVDISPINFOA ask(KV_LISTVIEW* lv, int index, int sub, UINT mask, char* buffer) {
  NMLVDISPINFOA info = {};
  info.item = lv->items[index].item;
  info.item.mask = mask;
  info.item.iItem = index;
  info.item.iSubItem = sub;
  info.item.pszText = buffer;
  info.item.cchTextMax = buffer != nullptr ? kFitBuffer : 0;
  lv_notify(lv, LVN_GETDISPINFOA, &info.hdr);
  return info;
}
}  // namespace

const char* lv_text(KV_LISTVIEW* lv, int index, int sub) {
  const char* stored = sub == 0 ? lv->items[index].item.pszText
                                : (sub < lv->column_count && index < lv->columns[sub].length ? lv->columns[sub].texts[index]
                                                                                           : nullptr);
  if (sub == 0 && stored == nullptr) return "";
  if (stored != nullptr && stored != LPSTR_TEXTCALLBACKA) return stored;
  char* buffer = g_texts[g_turn];
  // The turn moves on before the parent is asked, so a lv_text call it causes while answering
  // takes the other buffer. An asked text lasts until the second asked text after it.
  g_turn ^= 1;
  buffer[0] = 0;
  const NMLVDISPINFOA info = ask(lv, index, sub, LVIF_TEXT, buffer);
  const char* answer = info.item.pszText;
  if (answer == nullptr || answer == LPSTR_TEXTCALLBACKA) return "";
  // The parent may point pszText at memory of its own; copying frees the caller from that memory's
  // lifetime and cuts the text to kFitBuffer - 1 characters.
  if (answer != buffer) {
    strncpy(buffer, answer, kFitBuffer - 1);
    buffer[kFitBuffer - 1] = 0;
  }
  buffer[kFitBuffer - 1] = 0;
  return buffer;
}

int lv_image(KV_LISTVIEW* lv, int index) {
  const int image = lv->items[index].item.iImage;
  if (image != I_IMAGECALLBACK) return image;
  // The answer is not stored, so each call asks again. Unanswered, I_IMAGECALLBACK (-1) comes
  // back, and draw_image draws nothing for a negative index.
  return ask(lv, index, 0, LVIF_IMAGE, nullptr).item.iImage;
}

int lv_text_width(KV_LISTVIEW* lv, const char* text) {
  HDC dc = GetDC(lv->window);
  HGDIOBJ old = SelectObject(dc, lv->font);
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
  SelectObject(dc, old);
  ReleaseDC(lv->window, dc);
  return size.cx;
}

LRESULT lv_notify(KV_LISTVIEW* lv, UINT code, NMHDR* record) {
  record->hwndFrom = lv->window;
  record->idFrom = (UINT_PTR)GetDlgCtrlID(lv->window);
  record->code = code;
  // The cast sign-extends the id's low 16 bits, so 0xFFFF is sent as -1, while idFrom keeps the
  // whole id.
  return SendMessageA(GetParent(lv->window), WM_NOTIFY, (WPARAM)(short)record->idFrom, (LPARAM)record);
}

LRESULT lv_notify_item(KV_LISTVIEW* lv, UINT code, int item, int sub, LPARAM value) {
  NMLISTVIEW note = {};
  note.iItem = item;
  note.iSubItem = sub;
  note.lParam = value;
  return lv_notify(lv, code, &note.hdr);
}

void lv_notify_plain(KV_LISTVIEW* lv, UINT code) {
  NMHDR head = {};
  lv_notify(lv, code, &head);
}
