// The tab control "KVTabControl32_70": its object, its tabs and the
// messages that read and change them.
#include <cstdlib>
#include <cstring>

#include "controls/api/kvshr.h"
#include "controls/tooltip/kvtooltip.h"
#include "controls/own/own_class.h"
#include "tabctrl_local.h"

namespace {

// The copy belongs to the tab: set_fields frees it when the field is replaced and free_item when
// the tab goes. A null text stays null, which free accepts.
char* copy_text(const char* text) { return text != nullptr ? strdup(text) : nullptr; }

// Copies at most size - 1 bytes of text into a cleared buffer of that size
// and terminates it; no text sets the pointer to null.
void give_text(const char* text, LPSTR* buffer, int size) {
  if (text == nullptr) {
    *buffer = nullptr;
    return;
  }
  if (*buffer == nullptr || size <= 0) return;
  memset(*buffer, 0, (size_t)size);
  // With a size of 8 at most 7 bytes are copied, and the cleared eighth byte remains as the
  // terminator.
  strncpy(*buffer, text, (size_t)size - 1);
}

// The object's address lives in the window's extra bytes at offset 0. new_object stores it and
// free_object clears it, and KVTCProc takes null as a window without an object.
TabControl* object_of(HWND window) { return (TabControl*)GetWindowLongA(window, 0); }

// The first matching row wins: a style with both KVTCS_LEFT and KVTCS_BOTTOM gives kTabLeft. With
// none of the bits set the tabs are on top.
int position_of(DWORD style) {
  static const struct {
    DWORD bit;
    int position;
  } kBits[] = {{KVTCS_LEFT, kTabLeft},
               {KVTCS_RIGHT, kTabRight},
               {KVTCS_BOTTOM, kTabBottom},
               {KVTCS_LEFTRIGHT, kTabLeftRight},
               {KVTCS_TOPBOTTOM, kTabTopBottom}};
  for (const auto& b : kBits)
    if (style & b.bit) return b.position;
  return kTabTop;
}

// Refills both font descriptions from the handle in tc->font. tab_escapement reads the style and
// the position, so both must be current before this runs, as they are in apply_style.
void apply_font(TabControl* tc) {
  LOGFONTA lf = {};
  GetObjectA(tc->font, sizeof lf, &lf);
  tc->normal = lf;
  tc->selected_font = lf;
  tc->normal.lfEscapement = tc->normal.lfOrientation = tab_escapement(tc);
  tc->selected_font.lfEscapement = tc->selected_font.lfOrientation = tab_escapement(tc);
  // The selected tab has to stand out even in a bold font: weight 400 becomes 700, while 700
  // becomes 900.
  if (tc->style & KVTCS_BOLDSELECTED) tc->selected_font.lfWeight = lf.lfWeight >= FW_BOLD ? 900 : 700;
}

// Entries 0 and 1 are the forward arrow and its pressed picture, 2 and 3 the same for back. The
// old bitmaps are deleted first because a change of style loads a new set, and the direction
// depends on tc->position.
void load_arrows(TabControl* tc) {
  for (HBITMAP& b : tc->arrows)
    if (b != nullptr) DeleteObject(b), b = nullptr;
  const bool down = tab_vertical(tc);
  const int ids[4] = {down ? OBM_DNARROW : OBM_RGARROW, down ? OBM_DNARROWD : OBM_RGARROWD,
                      down ? OBM_UPARROW : OBM_LFARROW, down ? OBM_UPARROWD : OBM_LFARROWD};
  for (int i = 0; i < 4; ++i) tc->arrows[i] = LoadBitmapA(nullptr, MAKEINTRESOURCEA(ids[i]));
}

// Makes a whole style take effect, at creation and on later changes. The order counts: the
// position comes from the style, the arrows and the font angle need the position, and the layout
// needs all of them.
void apply_style(TabControl* tc, DWORD style) {
  tc->style = style;
  const DWORD window_style = (DWORD)GetWindowLongA(tc->window, GWL_STYLE);
  // Only the low word is replaced, so window bits such as WS_VISIBLE survive. tc->style is stored
  // before this call because SetWindowLongA sends WM_STYLECHANGED, whose handler then finds equal
  // low words and does not enter apply_style again.
  SetWindowLongA(tc->window, GWL_STYLE, (LONG)((window_style & 0xFFFF0000u) | LOWORD(style)));
  tc->position = position_of(style);
  load_arrows(tc);
  tc->first = 0;
  apply_font(tc);
  tab_remove_tools(tc);
  // An existing tooltip is kept, and clearing the style bits later does not destroy it.
  if ((style & (TCS_TOOLTIPS | KVTCS_TIPS)) && tc->tooltip == nullptr)
    tc->tooltip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, KV_TOOLTIP_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0,
                                  tc->window, nullptr, KVSHR_Instance, nullptr);
  // tab_layout registers the tools again with new rectangles, but it returns at once while redraw
  // is off. The tools added here then stay in use until the next layout.
  tab_add_tools(tc);
  tab_layout(tc, kLayoutFull);
}

// The object is zeroed first, so only defaults other than zero are set. They must precede
// apply_style, which already runs a layout, and so must storing the address, because apply_style
// causes messages that KVTCProc handles through it.
TabControl* new_object(HWND window, const CREATESTRUCTA* cs) {
  TabControl* tc = (TabControl*)calloc(1, sizeof(TabControl));
  if (tc == nullptr) return nullptr;
  tc->window = window;
  tc->background = tc->tab_color = GetSysColor(COLOR_BTNFACE);
  tc->text_color = GetSysColor(COLOR_BTNTEXT);
  tc->font = (HFONT)GetStockObject(SYSTEM_FONT);
  // tab_layout does nothing while this is 0.
  tc->redraw = 1;
  // -1 means no tab, for the selection as well as for the focus.
  tc->selected = tc->focus = -1;
  tc->rows = 1;
  tc->item_extra = 4;
  tc->pad_along = 6;
  tc->pad_across = 4;
  for (int& b : tc->band) b = 4;
  GetClientRect(window, &tc->client);
  SetWindowLongA(window, 0, (LONG)tc);
  // The window style's high word holds window styles (WS_VISIBLE is the
  // bit of KVTCS_SELECTEDFAR): only its low word is taken, the high bits
  // come from a creation parameter whose low word is 0.
  DWORD style = LOWORD(cs->style);
  const DWORD param = (DWORD)(ULONG_PTR)cs->lpCreateParams;
  // A parameter of 0x00020000 adds its bit to the style; 0x00020001 has a non-zero low word and is
  // ignored as a whole.
  if (LOWORD(param) == 0) style |= param & 0xFFFF0000u;
  apply_style(tc, style);
  return tc;
}

// Frees only what the tab owns, its two text copies. The bitmap handle and the data value are
// stored as given and are not released.
void free_item(TabItem* it) {
  free(it->label);
  free(it->tip);
  free(it);
}

// Destroys the image list and the tooltip held at this moment, including ones handed over by
// TCM_SETIMAGELIST or TCM_SETTOOLTIPS. The font is left alone.
void free_object(TabControl* tc) {
  for (int i = 0; i < tc->count; ++i) free_item(tc->items[i]);
  free(tc->items);
  for (HBITMAP b : tc->arrows)
    if (b != nullptr) DeleteObject(b);
  if (tc->images != nullptr) KVImageList_Destroy(tc->images);
  // The tooltip that apply_style creates is owned by this window and may already have been
  // destroyed with it, so the handle is checked first.
  if (tc->tooltip != nullptr && IsWindow(tc->tooltip)) DestroyWindow(tc->tooltip);
  SetWindowLongA(tc->window, 0, 0);
  free(tc);
}

// Also turns down -1, so tc->selected can be passed without a check of its own.
bool valid(const TabControl* tc, int index) { return index >= 0 && index < tc->count; }

// Changes only the fields named in the mask and leaves the others as they are. That lets
// insert_item set defaults first and TCM_SETITEMA alter a single property.
void set_fields(TabControl* tc, TabItem* it, const KVTCITEM* in) {
  const UINT mask = in->item.mask;
  if (mask & TCIF_TEXT) {
    free(it->label);
    it->label = copy_text(in->item.pszText);
  }
  if (mask & TCIF_IMAGE) it->image = in->item.iImage;
  if (mask & TCIF_PARAM) it->data = in->item.lParam;
  if (mask & KVTCIF_BITMAP) it->bitmap = in->bitmap;
  // The own_ flags mark colours given to this tab. Without one, get_fields answers the control's
  // colour and so follows its later changes; no mask bit here takes a flag back.
  if (mask & KVTCIF_PAGECOLOR) it->page_color = in->page_color, it->own_page = 1;
  if (mask & KVTCIF_TABCOLOR) it->tab_color = in->tab_color, it->own_tab = 1;
  if (mask & KVTCIF_TEXTCOLOR) it->text_color = in->text_color, it->own_text = 1;
  if (mask & KVTCIF_TIP) {
    free(it->tip);
    it->tip = copy_text(in->tip);
  }
  if (mask & KVTCIF_DISABLED) it->disabled = in->disabled != 0;
  if (mask & KVTCIF_VISIBLE) it->visible = in->visible != 0;
}

void get_fields(const TabControl* tc, const TabItem* it, KVTCITEM* out) {
  const UINT mask = out->item.mask;
  if (mask & TCIF_TEXT) give_text(it->label, &out->item.pszText, out->item.cchTextMax);
  if (mask & TCIF_IMAGE) out->item.iImage = it->image;
  if (mask & TCIF_PARAM) out->item.lParam = it->data;
  if (mask & KVTCIF_BITMAP) out->bitmap = it->bitmap;
  if (mask & KVTCIF_PAGECOLOR) out->page_color = it->own_page ? it->page_color : tc->background;
  if (mask & KVTCIF_TABCOLOR) out->tab_color = it->own_tab ? it->tab_color : tc->tab_color;
  if (mask & KVTCIF_TEXTCOLOR) out->text_color = it->own_text ? it->text_color : tc->text_color;
  if (mask & KVTCIF_TIP) give_text(it->tip, &out->tip, out->tip_max);
  if (mask & KVTCIF_DISABLED) out->disabled = it->disabled;
  if (mask & KVTCIF_VISIBLE) out->visible = it->visible;
}

// An index equal to the count appends. On a bad index, a null pointer or failed memory the answer
// is -1 and the tabs are unchanged.
LRESULT insert_item(TabControl* tc, int index, const KVTCITEM* in) {
  if (index < 0 || index > tc->count || in == nullptr) return -1;
  if (tc->count == tc->capacity) {
    // The result goes to a local first: if realloc fails, tc->items still points to the old array
    // and its tabs.
    TabItem** grown = (TabItem**)realloc(tc->items, sizeof(TabItem*) * (size_t)(tc->capacity + 16));
    if (grown == nullptr) return -1;
    tc->items = grown;
    tc->capacity += 16;
  }
  TabItem* it = (TabItem*)calloc(1, sizeof(TabItem));
  if (it == nullptr) return -1;
  it->owner = tc;
  it->visible = 1;
  // Image 0 is a real image, so the zero from calloc cannot mean none. These defaults hold for
  // fields the mask leaves out: a tab inserted with TCIF_TEXT alone is visible, enabled and
  // without a picture.
  it->image = -1;
  set_fields(tc, it, in);
  // Inserting at 1 among 3 tabs moves two pointers up; appending moves none.
  memmove(tc->items + index + 1, tc->items + index, sizeof(TabItem*) * (size_t)(tc->count - index));
  tc->items[index] = it;
  ++tc->count;
  // Keeps the same tab selected: with tab 1 selected, an insertion at 0 or 1 makes it tab 2. The
  // value -1 lies below every accepted index and stays.
  if (tc->selected >= index) ++tc->selected;
  if (tc->focus >= index) ++tc->focus;
  tab_layout(tc, kLayoutFull);
  return index;
}

// The index after deleting tab gone: -1 for the tab itself, one less after it.
int index_after_delete(int index, int gone) { return index == gone ? -1 : index > gone ? index - 1 : index; }

// Deleting the selected tab leaves no tab selected; no neighbour takes its place and no
// TCN_SELCHANGE is sent.
LRESULT delete_item(TabControl* tc, int index) {
  if (!valid(tc, index)) return 0;
  // Removed here as well as in tab_layout, which skips it while redraw is off. A tool left behind
  // would go on naming a tab by its old index.
  tab_remove_tools(tc);
  free_item(tc->items[index]);
  memmove(tc->items + index, tc->items + index + 1, sizeof(TabItem*) * (size_t)(tc->count - index - 1));
  --tc->count;
  tc->selected = index_after_delete(tc->selected, index);
  tc->focus = index_after_delete(tc->focus, index);
  tc->first = 0;
  tab_layout(tc, kLayoutFull);
  return 1;
}

LRESULT delete_all(TabControl* tc) {
  tab_remove_tools(tc);
  for (int i = 0; i < tc->count; ++i) free_item(tc->items[i]);
  // The pointer array and its capacity are kept for later insertions.
  tc->count = 0;
  tc->selected = tc->focus = -1;
  tc->first = 0;
  tab_layout(tc, kLayoutFull);
  return 1;
}

// Uses the bands of the last layout. With bands 24, 4, 4, 4 the window rectangle {0, 0, 200, 100}
// becomes the page {24, 4, 196, 96}; with larger set the same steps turn that page back into the
// window.
LRESULT adjust_rect(const TabControl* tc, BOOL larger, RECT* r) {
  if (r == nullptr) return 0;
  const int sign = larger ? -1 : 1;
  r->left += sign * tc->band[0];
  r->top += sign * tc->band[1];
  r->right -= sign * tc->band[2];
  r->bottom -= sign * tc->band[3];
  return 0;
}

// Keeps the tabs' image numbers in step with the list, where later images move down: removing
// image 2 turns a 2 into -1 and a 5 into 4.
LRESULT remove_image(TabControl* tc, int index) {
  if (tc->images == nullptr || index < 0) return 0;
  for (int i = 0; i < tc->count; ++i) {
    TabItem* it = tc->items[i];
    if (it->image == index) it->image = -1;
    else if (it->image > index) --it->image;
  }
  KVImageList_Remove(tc->images, index);
  tab_layout(tc, kLayoutFull);
  return 0;
}

// The message gives horizontal and vertical padding, while the control stores it along and across
// the row. For tabs on the left, 6 and 4 therefore become 4 along and 6 across.
LRESULT set_padding(TabControl* tc, LPARAM lparam) {
  const int first = (short)LOWORD(lparam), second = (short)HIWORD(lparam);
  tc->pad_along = tab_vertical(tc) ? second : first;
  tc->pad_across = tab_vertical(tc) ? first : second;
  tab_layout(tc, kLayoutFull);
  return 0;
}

LRESULT set_tooltips(TabControl* tc, HWND tooltip) {
  // Must come before the handle changes, because the delete messages go to tc->tooltip. The
  // replaced window is not destroyed, and a null handle simply leaves the control without tools.
  tab_remove_tools(tc);
  tc->tooltip = tooltip;
  tab_add_tools(tc);
  return 0;
}

LRESULT set_colour(TabControl* tc, COLORREF* field, LPARAM colour) {
  *field = (COLORREF)colour;
  tab_invalidate_bands(tc);
  return 1;
}

LRESULT item_message(TabControl* tc, UINT message, WPARAM wparam, LPARAM lparam) {
  const int index = (int)wparam;
  switch (message) {
    case TCM_GETITEMA:
      if (!valid(tc, index) || lparam == 0) return 0;
      get_fields(tc, tc->items[index], (KVTCITEM*)lparam);
      return 1;
    case TCM_SETITEMA:
      if (!valid(tc, index) || lparam == 0) return 0;
      set_fields(tc, tc->items[index], (const KVTCITEM*)lparam);
      // A new label, picture or visibility can change the lengths and rows of all tabs, so a full
      // layout follows whatever the mask was.
      tab_layout(tc, kLayoutFull);
      return 1;
    case TCM_INSERTITEMA: return insert_item(tc, index, (const KVTCITEM*)lparam);
    case TCM_DELETEITEM: return delete_item(tc, index);
    case TCM_GETITEMRECT:
      if (!valid(tc, index) || lparam == 0) return 0;
      *(RECT*)lparam = tc->items[index]->rect;
      return 1;
    default: return 0;
  }
}

LRESULT dispatch(TabControl* tc, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) {
        SetRect(&tc->client, 0, 0, LOWORD(lparam), HIWORD(lparam));
        tc->first = 0;
        tab_layout(tc, kLayoutFull);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      tab_notify(tc, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      // The selection is read after the notification, so a change the parent makes in its handler
      // is taken into account.
      tc->focus = message == WM_SETFOCUS ? tc->selected : -1;
      if (valid(tc, tc->selected)) InvalidateRect(tc->window, &tc->items[tc->selected]->rect, FALSE);
      return 0;
    case WM_SETREDRAW:
      // Switching redraw on again runs the layout that was skipped for the changes made in
      // between.
      tc->redraw = wparam != 0;
      tab_layout(tc, kLayoutFull);
      return 0;
    case WM_PAINT: {
      const DWORD window_style = (DWORD)GetWindowLongA(tc->window, GWL_STYLE);
      // Picks up a changed low word that has not yet been applied. The high bits are taken from
      // tc->style, because the window style's high word means something else.
      if (LOWORD(window_style) != LOWORD(tc->style)) apply_style(tc, (tc->style & 0xFFFF0000u) | LOWORD(window_style));
      tab_paint(tc);
      return 0;
    }
    case WM_SETFONT:
      // The handle is kept, not copied, and the control never deletes it, so the sender must keep
      // the font alive while it is set.
      tc->font = wparam != 0 ? (HFONT)wparam : (HFONT)GetStockObject(SYSTEM_FONT);
      apply_font(tc);
      tab_layout(tc, kLayoutFull);
      return 0;
    case WM_GETFONT: return (LRESULT)tc->font;
    case WM_NOTIFY: return tab_tip_request(tc, (NMHDR*)lparam);
    case WM_STYLECHANGED: {
      const STYLESTRUCT* s = (const STYLESTRUCT*)lparam;
      if ((int)wparam == GWL_STYLE && LOWORD(s->styleNew) != LOWORD(tc->style))
        apply_style(tc, (tc->style & 0xFFFF0000u) | LOWORD(s->styleNew));
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: tab_key(tc, wparam, lparam); return 0;
    case WM_TIMER:
      if (wparam == kArrowTimer) tab_timer(tc);
      return 0;
    // The capture is already lost here, so only the arrow is let go.
    case WM_CAPTURECHANGED: tab_release_arrow(tc, false); return 0;
    case TCM_GETIMAGELIST: return (LRESULT)tc->images;
    case TCM_SETIMAGELIST: {
      KV_IMAGELIST old = tc->images;
      tc->images = (KV_IMAGELIST)lparam;
      tab_layout(tc, kLayoutFull);
      return (LRESULT)old;
    }
    case TCM_GETITEMCOUNT: return tc->count;
    case TCM_GETITEMA:
    case TCM_SETITEMA:
    case TCM_INSERTITEMA:
    case TCM_DELETEITEM:
    case TCM_GETITEMRECT: return item_message(tc, message, wparam, lparam);
    case TCM_DELETEALLITEMS: return delete_all(tc);
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return tc->selected;
    case TCM_SETCURSEL:
    // Selecting by message passes false, so the parent gets neither TCN_SELCHANGING nor
    // TCN_SELCHANGE.
    case TCM_SETCURFOCUS: return tab_select(tc, (int)wparam, false);
    case TCM_HITTEST: {
      TCHITTESTINFO* info = (TCHITTESTINFO*)lparam;
      if (info == nullptr) return -1;
      return tab_hit_test(tc, info->pt, &info->flags);
    }
    case TCM_SETITEMEXTRA: tc->item_extra = (int)wparam; return 1;
    case TCM_ADJUSTRECT: return adjust_rect(tc, (BOOL)wparam, (RECT*)lparam);
    case TCM_SETITEMSIZE: {
      const LRESULT old = MAKELONG(tc->fixed_width, tc->fixed_height);
      tc->fixed_width = (short)LOWORD(lparam);
      tc->fixed_height = (short)HIWORD(lparam);
      tc->fixed = 1;
      return old;
    }
    case TCM_REMOVEIMAGE: return remove_image(tc, (int)wparam);
    case TCM_SETPADDING: return set_padding(tc, lparam);
    case TCM_GETROWCOUNT: return tc->rows;
    case TCM_GETTOOLTIPS: return (LRESULT)tc->tooltip;
    case TCM_SETTOOLTIPS: return set_tooltips(tc, (HWND)wparam);
    case KVTCM_GETBKCOLOR: return (LRESULT)tc->background;
    case KVTCM_SETBKCOLOR: return set_colour(tc, &tc->background, lparam);
    case KVTCM_GETTEXTCOLOR: return (LRESULT)tc->text_color;
    case KVTCM_SETTEXTCOLOR: return set_colour(tc, &tc->text_color, lparam);
    case KVTCM_GETTABCOLOR: return (LRESULT)tc->tab_color;
    case KVTCM_SETTABCOLOR: return set_colour(tc, &tc->tab_color, lparam);
    case KVTCM_SETSTYLE: apply_style(tc, (DWORD)lparam); return 0;
    default:
      if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) return tab_mouse(tc, message, wparam, lparam);
      return DefWindowProcA(tc->window, message, wparam, lparam);
  }
}

}  // namespace

// Ties the object's life to the window's: WM_CREATE makes it and WM_NCDESTROY, the last message a
// window gets, frees it. Messages that come before, such as WM_NCCREATE, find no object and take
// the default path.
LRESULT KVAPI KVTCProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TabControl* tc = object_of(window);
  if (message == WM_CREATE && tc == nullptr) {
    tc = new_object(window, (const CREATESTRUCTA*)lparam);
    return 0;
  }
  if (tc == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    DefWindowProcA(window, message, wparam, lparam);
    free_object(tc);
    return 0;
  }
  return dispatch(tc, message, wparam, lparam);
}

ATOM KVTabControl_Register(void) {
  // CS_DBLCLKS is what makes Windows send the double-click messages that tab_mouse handles.
  return register_plain_class(KV_TABCONTROL_CLASS, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, KVTCProc);
}

int KVTabControl_Unregister(void) { return UnregisterClassA(KV_TABCONTROL_CLASS, KVSHR_Instance); }
