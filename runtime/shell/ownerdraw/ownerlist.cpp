// Picture list boxes and drop-down picture list boxes: the image list of
// their items' pictures, each item drawn with its picture and text, and the
// horizontal extent of list boxes.
#include <algorithm>
#include <string>

#include "shell/objcontrols/fnctlclass.h"
#include "fnowner.h"
#include "shell/toolbars/fnpicture.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"
#include "owner_local.h"
#include "sysfunc/api/sfwindow.h"

namespace {


// Keeps a picture list's image list, size and pending-extent flag in the control's run-time words,
// which the routines here share. fn_owner_list_pictures fills them and raises the item height,
// fn_owner_draw_list_item paints rows from them, and fn_owner_list_free gives the image list back.
// Width measuring is deferred: fn_owner_list_extent_due sets a flag and invalidates part of the
// window, and fn_owner_list_extent_now later measures once for however many requests came in
// between. List box and drop-down messages differ, so the window class is tested before an item is
// queried.
bool combo(const FN_CTLDATA* rec) { return rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX; }

std::string item_text(HWND window, bool is_combo, UINT index) {
  // The length is asked first because the text message writes without a size limit. An error
  // result is negative and yields an empty string, as an empty item does. The buffer has one byte
  // more for the terminating null, which the final resize cuts off again.
  const LRESULT length = SendMessageA(window, is_combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
  if (length <= 0) return {};
  std::string text((size_t)length + 1, '\0');
  const LRESULT got = SendMessageA(window, is_combo ? CB_GETLBTEXT : LB_GETTEXT, index, (LPARAM)text.data());
  text.resize(got > 0 ? (size_t)got : 0);
  return text;
}

// The width of a text whose tabs advance to the next of the stops (pixels),
// beyond the last stop by steps of eight average characters.
LONG tabbed_width(HDC dc, const std::string& text, const int32_t* stops, int32_t count, LONG step) {
  LONG x = 0;
  size_t from = 0;
  for (;;) {
    const size_t tab = text.find('\t', from);
    const std::string part = text.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
    SIZE size{0, 0};
    if (!part.empty()) GetTextExtentPoint32A(dc, part.data(), (int)part.size(), &size);
    x += size.cx;
    if (tab == std::string::npos) return x;
    // upper_bound needs ascending stops and finds the first one strictly beyond x, so a tab always
    // advances. With stops 40 and 80, text ending at 40 goes on to 80. Past the last stop, a step
    // of 48 takes x = 100 to (100 / 48 + 1) * 48 = 144.
    const int32_t* next = std::upper_bound(stops, stops + count, (int32_t)x);
    x = next != stops + count ? *next : (step > 0 ? (x / step + 1) * step : x);
    from = tab + 1;
  }
}

}  // namespace

static_assert(sizeof(FN_LISTPICTURES) == 16, "the four run-time words of a list");

// Does not test for null: callers that may meet a control without run-time words check
// runtime_data first.
FN_LISTPICTURES* fn_owner_list_data(FN_CTLDATA* rec) { return (FN_LISTPICTURES*)rec->runtime_data; }

void fn_owner_list_pictures(obThis* C, FN_CTLDATA* rec, const FN_ITEMPICTURES* pictures) {
  FN_LISTPICTURES* words = fn_owner_list_data(rec);
  int32_t width = pictures->width, height = pictures->height;
  uint32_t mask = pictures->mask_colour;
  void* list = nullptr;
  // Each call receives the list so far and stores the resulting one, and width, height and mask
  // are passed by address, so later pictures work with what earlier ones left. Without names the
  // list stays null and rows are drawn without pictures.
  for (char* const* name = pictures->names; name && *name; ++name)
    FN_ImageListAddPicture(C, nullptr, 0, rec->window, *name, &width, &height, &mask, list, &list, nullptr);
  words->list = list;
  words->width = width;
  words->height = height;
  const UINT get = combo(rec) ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT;
  const UINT set = combo(rec) ? CB_SETITEMHEIGHT : LB_SETITEMHEIGHT;
  // The height is only ever raised, so a font taller than the pictures keeps its rows. For a
  // drop-down, index 0 addresses the rows of the list, not the selection field.
  if (SendMessageA(rec->window, get, 0, 0) < (LRESULT)height) SendMessageA(rec->window, set, 0, (LPARAM)height);
}

void fn_owner_list_free(FN_CTLDATA* rec) {
  FN_LISTPICTURES* words = fn_owner_list_data(rec);
  if (words->list) KVImageList_Destroy((KVIMAGELIST*)words->list);
  // Clearing the word makes a second call do nothing and keeps the drawing code from using a
  // destroyed list.
  words->list = nullptr;
}

void fn_owner_draw_list_item(obThis*, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  // Windows sends item -1 for an empty list, where there is no text or picture to fetch.
  if (item->itemID == (UINT)-1) return;
  const FN_LISTPICTURES* words = fn_owner_list_data(rec);
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  COLORREF back = FN_ResolveColor(rec->back_colour);
  // Selection wins over the disabled state, for the background here and for the text colour below.
  if (selected)
    back = GetSysColor(COLOR_HIGHLIGHT);
  else if (combo(rec) && disabled && KVSHR_NewShell)
    back = GetSysColor(COLOR_BTNFACE);
  const COLORREF fore = selected   ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                        : disabled ? GetSysColor(COLOR_GRAYTEXT)
                                   : FN_ResolveColor(rec->text_colour);
  const COLORREF old_back = SetBkColor(dc, back), old_fore = SetTextColor(dc, fore);
  HBRUSH fill = CreateSolidBrush(back);
  FillRect(dc, &item->rcItem, fill);
  DeleteObject(fill);
  const RECT& r = item->rcItem;
  const int32_t image_width = words->width, image_height = words->height;
  // Item data is the picture's number counted from 1, with 0 for none, so a value of 3 draws image
  // 2. The picture is centred vertically: 16 pixels high in a row of 20, it starts 2 below the
  // top.
  if (words->list && item->itemData)
    KVImageList_Draw((KVIMAGELIST*)words->list, (int32_t)item->itemData - 1, dc, r.left,
                     r.top + (r.bottom - r.top - image_height) / 2, KVILD_TRANSPARENT);
  const std::string text = item_text(item->hwndItem, combo(rec), item->itemID);
  RECT at = r;
  // The text is indented even when the item has no picture, so texts line up: 16-pixel pictures
  // put them 18 from the left edge.
  at.left += image_width + 2;
  const int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = rec->font ? SelectObject(dc, rec->font) : nullptr;
  DrawTextA(dc, text.c_str(), (int)text.size(), &at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old_font) SelectObject(dc, old_font);
  SetBkMode(dc, mode);
  SetTextColor(dc, old_fore);
  SetBkColor(dc, old_back);
  // DrawFocusRect inverts pixels, so it must come last, after the fill has wiped any earlier
  // rectangle.
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

void OBAPI FN_ListBoxExtent(obThis*, FN_CTLDATA* rec) {
  if (!rec || !rec->window) return;
  HWND list = rec->window;
  HDC dc = GetDC(list);
  if (!dc) return;
  HGDIOBJ old = rec->font ? SelectObject(dc, rec->font) : nullptr;
  const bool pictures = rec->class_id == KV_SYSCLASS_PICTURELISTBOX && rec->runtime_data;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  const FN_LISTPICTURES* words = pictures ? fn_owner_list_data(rec) : nullptr;
  if (words && count > 0 && SendMessageA(list, LB_GETITEMHEIGHT, 0, 0) < (LRESULT)words->height)
    SendMessageA(list, LB_SETITEMHEIGHT, 0, (LPARAM)words->height);
  // The list's tab stops (quarters of the average character width, four
  // to each unit of the attribute) in pixels.
  const int32_t* stops = rec->class_data ? ((const FN_LISTDATA*)rec->class_data)->tab_stops : nullptr;
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  int32_t scaled[64];
  // The first element is the number of stops and the values follow it, hence k + 1 below. The
  // limit matches the size of the scaled array. A stop of 10 with an average character width of 6
  // becomes 60 pixels.
  const int32_t n = stops && stops[0] > 0 ? std::min(stops[0], 64) : 0;
  for (int32_t k = 0; k < n; ++k) scaled[k] = stops[k + 1] * metrics.tmAveCharWidth;
  LONG widest = 0;
  for (LRESULT i = 0; i < count; ++i) {
    const std::string text = item_text(list, false, (UINT)i);
    if (text.empty()) continue;
    widest = std::max(widest, tabbed_width(dc, text, scaled, n, 8 * metrics.tmAveCharWidth));
  }
  // Rows are shifted right by the picture, so the extent grows by its width. The 4 pixels added
  // below cover the gap of 2 before the text and leave a little room.
  if (words) widest += (LONG)words->width;
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)(widest + 4), 0);
}

void fn_owner_list_extent_due(FN_CTLDATA* rec) {
  if (!rec->runtime_data) return;
  fn_owner_list_data(rec)->extent_due = 1;
  // A list box repaints its scroll bar's strip, a drop-down its field.
  RECT strip;
  GetClientRect(rec->window, &strip);
  // Only the bottom strip of a list box is invalidated, while a drop-down has its whole client
  // area repainted.
  if (!fn_is_dropdown_class(rec->class_id)) strip.top = strip.bottom - GetSystemMetrics(SM_CYHSCROLL);
  InvalidateRect(rec->window, &strip, TRUE);
}

void fn_owner_list_extent_now(FN_CTLDATA* rec) {
  if (!rec->runtime_data || !fn_owner_list_data(rec)->extent_due) return;
  // The flag is cleared before measuring, so a request raised meanwhile stays pending.
  fn_owner_list_data(rec)->extent_due = 0;
  if (fn_is_dropdown_class(rec->class_id))
    FN_ComboSetExtent(rec->owner_ctx, rec);
  else
    FN_ListBoxExtent(rec->owner_ctx, rec);
}
