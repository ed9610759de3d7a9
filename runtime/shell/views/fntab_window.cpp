// The routines through which the window layer keeps a tab in step with its
// pages: a page's tab item inserted and changed with the page's
// properties, its picture in the tab's image list, the pages laid over the
// tab's display area, tabs moved with their pages, the selection asked of
// the parent (which may refuse it) and the selected page shown, made on
// demand, the tab under the pointer, and the pages made with a new tab
// and laid out once it is active.
#include <string.h>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/methods/fnscript_local.h"
#include "fntab.h"
#include "fntab_local.h"
#include "shell/api/fnwindow.h"
#include "kvimagelist.h"
#include "controls/api/kvtabctrl.h"
#include "core/api/obfield.h"
#include "shell/attributes/rd_local.h"
#include "kvsysevents.h"

namespace {

constexpr uint32_t kConstructor = KV_SYSEVT_CONSTRUCTOR;
// Present on the tab's window only while fn_tab_created makes the pages, and taken off straight
// after.
constexpr const char* kCreateOnDemand = "CreateOnDemand";
// What an item move carries: text, image, item data, visible, disabled and
// the three colours.
constexpr UINT kMoveMask = 0x760B;
constexpr int kTextSize = 128;

// Counts the control's items, not the page list. The two agree only as long as each insertion,
// move and removal touches both.
int32_t item_count(HWND tab) { return (int32_t)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0); }

// The cast is unchecked, so the page must be a user object's record with its class data in place.
const FN_USEROBJECTDATA* page_data(const FN_CTLDATA* page) {
  return (const FN_USEROBJECTDATA*)page->class_data;
}

// Loads the page's picture into the tab's image list (a new list at the
// picture's size), the stock "NotFound!" when its name loads nothing, and
// gives the item its image.
void set_page_picture(obThis* C, FN_CTLDATA* page, KVTCITEM* item) {
  const FN_USEROBJECTDATA* d = page_data(page);
  HWND tab = GetParent(page->window);
  void* list = (void*)SendMessageA(tab, TCM_GETIMAGELIST, 0, 0);
  int32_t width = 0, height = 0;
  // With a list in place its icon size is passed on for the new picture. Without one, 0 by 0 goes
  // in.
  if (list) KVImageList_GetIconSize((KV_IMAGELIST)list, &width, &height);
  uint32_t mask = d->picture_mask_colour;
  void* made = nullptr;
  int32_t number = FN_ImageListAddPicture(C, nullptr, 0, tab, d->picture_name, &width, &height, &mask, list, &made,
                                          nullptr);
  if (number < 0)
    number = FN_ImageListAddPicture(C, nullptr, 0, tab, "NotFound!", &width, &height, &mask, list, &made, nullptr);
  // The tab is given a list only when the call handed a new one back. Otherwise the picture went
  // into the list it already has.
  if (made) SendMessageA(tab, TCM_SETIMAGELIST, 0, (LPARAM)made);
  // Numbers count from 1 and images from 0, so picture 3 becomes image 2. Below 1 neither mask nor
  // image is touched, and the item stays as the caller prepared it.
  if (number < 1) return;
  item->item.mask |= TCIF_IMAGE;
  item->item.iImage = number - 1;
}

// The page's image out of the tab's list; the list goes with its last one.
void remove_page_image(const FN_CTLDATA* page) {
  HWND tab = GetParent(page->window);
  KVTCITEM item;
  memset(&item, 0, sizeof item);
  item.item.mask = TCIF_IMAGE;
  // The page's index must still be current, since it picks the item. An item that cannot be read,
  // or that has no image (-1), leaves the list alone.
  if (!SendMessageA(tab, TCM_GETITEMA, fn_page_word(page, kFnPageIndex), (LPARAM)&item) || item.item.iImage == -1)
    return;
  SendMessageA(tab, TCM_REMOVEIMAGE, (WPARAM)item.item.iImage, 0);
  auto list = (KV_IMAGELIST)SendMessageA(tab, TCM_GETIMAGELIST, 0, 0);
  if (list && KVImageList_GetImageCount(list) == 0) {
    // The tab lets go of the list before it is destroyed, so it never holds a dead handle. The
    // next picture then finds no list and may start one at its own size.
    SendMessageA(tab, TCM_SETIMAGELIST, 0, 0);
    KVImageList_Destroy(list);
  }
}

// The control that follows the tab in the keyboard sequence, else the
// first of the sequence.
HWND focus_after(const FN_CTLDATA* tab, HWND first) { return tab->next_tab ? tab->next_tab : first; }

}  // namespace

// May be asked of any record, null included. The 0 for a record without words looks the same as a
// word that is 0, so an index of 0 does not prove that the record is a page.
uint32_t fn_page_word(const FN_CTLDATA* rec, FnPageWord word) {
  const auto* words = rec && rec->class_id == KV_SYSCLASS_USEROBJECT ? (const uint32_t*)rec->runtime_data : nullptr;
  return words ? words[word] : 0;
}

// A record that is null, of another class or without run-time words is passed over silently, which
// lets callers hand in whatever an item or list holds.
void fn_set_page_word(FN_CTLDATA* rec, FnPageWord word, uint32_t value) {
  auto* words = rec && rec->class_id == KV_SYSCLASS_USEROBJECT ? (uint32_t*)rec->runtime_data : nullptr;
  if (words) words[word] = value;
}

bool fn_is_page(const FN_CTLDATA* rec) { return fn_page_word(rec, kFnPageFlag) != 0; }

// A negative n gives null, so the -1 of a tab without a selection can be passed straight in.
FN_CTLDATA* fn_tab_page(const FN_CTLDATA* tab, int32_t n) {
  FN_CTLDATA* page = n >= 0 ? tab->first_child : nullptr;
  for (; page && n > 0; --n) page = page->next_sibling;
  return page;
}

// Goes by the page list, where FN_TabRenumber goes by the control's items. Call it after the list
// has been relinked.
void fn_tab_number_pages(FN_CTLDATA* tab) {
  uint32_t k = 0;
  for (FN_CTLDATA* page = tab->first_child; page; page = page->next_sibling) fn_set_page_word(page, kFnPageIndex, k++);
}

// The page's window must already exist as a child of the tab, because the tab is found through
// GetParent.
void FN_TabInsertPage(obThis* C, FN_CTLDATA* page) {
  const FN_USEROBJECTDATA* d = page_data(page);
  HWND tab = GetParent(page->window);
  KVTCITEM item;
  memset(&item, 0, sizeof item);
  item.item.mask = TCIF_TEXT | TCIF_PARAM | KVTCIF_VISIBLE | KVTCIF_DISABLED | KVTCIF_PAGECOLOR | KVTCIF_TABCOLOR |
                   KVTCIF_TEXTCOLOR | (d->tip_text && *d->tip_text ? KVTCIF_TIP : 0);
  item.item.pszText = (LPSTR)(page->text ? page->text : "");
  item.item.iImage = -1;
  // The record's address ties the item to its page. FN_TabRenumber reads it back, and FN_TabMove
  // carries it along with the item.
  item.item.lParam = (LPARAM)page;
  item.page_color = item.tab_color = FN_ResolveColor(d->tab_back_colour);
  item.text_color = FN_ResolveColor(d->tab_text_colour);
  item.tip = (LPSTR)d->tip_text;
  item.disabled = (page->style & WS_DISABLED) != 0;
  item.visible = (page->style & WS_VISIBLE) != 0;
  // The image bit is not in the mask above; it is added here only when a picture was loaded.
  if (d->picture_name && *d->picture_name) set_page_picture(C, page, &item);
  // Inserting at the count appends: with three tabs the new one goes in at 3.
  const LRESULT at = SendMessageA(tab, TCM_INSERTITEMA, (WPARAM)item_count(tab), (LPARAM)&item);
  fn_set_page_word(page, kFnPageIndex, at < 0 ? 0 : (uint32_t)at);
}

int32_t FN_TabUpdatePage(obThis* C, FN_CTLDATA* page, uint32_t field) {
  const FN_USEROBJECTDATA* d = page_data(page);
  HWND tab = GetParent(page->window);
  const WPARAM index = fn_page_word(page, kFnPageIndex);
  KVTCITEM item;
  // The mask starts empty and each case sets only the bits of its own property, so the item's
  // other parts stay as they are.
  memset(&item, 0, sizeof item);
  item.item.iImage = -1;
  bool resize = false;
  switch (field) {
    case FNF_GRAPHICOBJECT_VISIBLE:
      item.item.mask = KVTCIF_VISIBLE;
      item.visible = (page->style & WS_VISIBLE) != 0;
      // Only the selected page is on view, so only its window needs hiding. A page made visible
      // again gets back its tab here, not its window.
      if (!item.visible && (WPARAM)SendMessageA(tab, TCM_GETCURSEL, 0, 0) == index) ShowWindow(page->window, SW_HIDE);
      resize = true;
      break;
    case FNF_USEROBJECT_ENABLED:
      item.item.mask = KVTCIF_DISABLED;
      item.disabled = (page->style & WS_DISABLED) != 0;
      break;
    case FNF_USEROBJECT_TEXT:
      item.item.mask = TCIF_TEXT;
      item.item.pszText = (LPSTR)(page->text ? page->text : "");
      resize = true;
      break;
    case FNF_USEROBJECT_TABTEXTCOLOR:
      item.item.mask = KVTCIF_TEXTCOLOR;
      item.text_color = FN_ResolveColor(d->tab_text_colour);
      break;
    case FNF_USEROBJECT_TABBACKCOLOR:
      item.item.mask = KVTCIF_PAGECOLOR | KVTCIF_TABCOLOR;
      item.page_color = item.tab_color = FN_ResolveColor(d->tab_back_colour);
      break;
    case FNF_USEROBJECT_PICTURENAME:
      // The old image goes first, while the item still names it. If it was the last one, the list
      // goes too and the new picture is not bound to the old size.
      remove_page_image(page);
      if (d->picture_name && *d->picture_name) set_page_picture(C, page, &item);
      resize = true;
      break;
    case FNF_USEROBJECT_KORVTIPTEXT:
      item.item.mask = KVTCIF_TIP;
      // An empty string is sent rather than null, so a removed tip overwrites the old one.
      item.tip = (LPSTR)(d->tip_text ? d->tip_text : "");
      break;
    default:
      break;
  }
  const int32_t answer = (int32_t)SendMessageA(tab, TCM_SETITEMA, index, (LPARAM)&item);
  // Text, picture and visibility can change the room the tabs take, so the pages are laid out
  // again.
  if (resize) FN_TabResize(C, FN_CtlFromWnd(tab));
  return answer;
}

void FN_TabResize(obThis*, FN_CTLDATA* tab) {
  if (tab == nullptr || !tab->window) return;
  RECT area;
  GetClientRect(tab->window, &area);
  // With FALSE the message turns the tab's client area into its display area. The result is in the
  // tab's client coordinates, which MoveWindow expects for child windows.
  SendMessageA(tab->window, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  for (FN_CTLDATA* page = tab->first_child; page; page = page->next_sibling)
    if (page->window)
      MoveWindow(page->window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

int32_t FN_TabMove(FN_CTLDATA* tab, int32_t from, int32_t to) {
  HWND w = tab->window;
  const int32_t n = item_count(w);
  if (from < 0 || from >= n) return 0;
  // Out of range becomes the count, one past the last tab, which the step below turns into the
  // end.
  if (to < 0 || to >= n) to = n;
  const LRESULT selected = SendMessageA(w, TCM_GETCURSEL, 0, 0);
  char text[kTextSize] = "";
  KVTCITEM item;
  memset(&item, 0, sizeof item);
  item.item.mask = kMoveMask;
  item.item.pszText = text;
  item.item.cchTextMax = kTextSize;
  // The label is copied into the local buffer, so it outlives the item deleted next.
  SendMessageA(w, TCM_GETITEMA, (WPARAM)from, (LPARAM)&item);
  SendMessageA(w, TCM_DELETEITEM, (WPARAM)from, 0);
  // Deleting the item shifts those behind it down by one. Moving 0 before 2 in A, B, C leaves B,
  // C, and place 1 gives B, A, C.
  const int32_t place = from < to ? to - 1 : to;
  SendMessageA(w, TCM_INSERTITEMA, (WPARAM)place, (LPARAM)&item);
  // The page list follows.
  FN_CTLDATA** link = &tab->first_child;
  // Walking the links rather than the pages lets the first page be unhooked like any other.
  for (int32_t k = 0; *link && k < from; ++k) link = &(*link)->next_sibling;
  FN_CTLDATA* moved = *link;
  if (moved) {
    *link = moved->next_sibling;
    // The walk starts afresh on the list without the moved page, so place means the same here as
    // in the control.
    link = &tab->first_child;
    for (int32_t k = 0; *link && k < place; ++k) link = &(*link)->next_sibling;
    moved->next_sibling = *link;
    *link = moved;
  }
  fn_tab_number_pages(tab);
  // The number goes back, not the tab: with 1 selected, moving 0 to the end of A, B, C turns the
  // selection from B to C.
  SendMessageA(w, TCM_SETCURSEL, (WPARAM)selected, 0);
  return 1;
}

// The parent is asked with the selection notifications, and may refuse.
int32_t OBAPI FN_TabSetCurSel(obThis*, FN_CTLDATA* tab, int32_t index) {
  if (!tab || !IsWindow(tab->window)) return -1;
  HWND w = tab->window;
  // Zeros after the two indexes: the events read a notification record's
  // first 26 words.
  struct {
    NMHDR hdr;
    int32_t from, to;
    // With 32-bit words the header takes 3, the indexes 2 and these 21, which makes the 26.
    uint32_t zeros[21];
  } note{{w, (UINT_PTR)(int16_t)GetWindowLongA(w, GWL_ID), (UINT)TCN_SELCHANGING},
         (int32_t)SendMessageA(w, TCM_GETCURSEL, 0, 0), index, {}};
  // Asked before anything changes, so a refusal leaves the old selection standing.
  if (SendMessageA(GetParent(w), WM_NOTIFY, note.hdr.idFrom, (LPARAM)&note)) return -1;
  SendMessageA(w, TCM_SETCURSEL, (WPARAM)index, 0);
  // The control may not have taken the index, for instance one beyond its tabs. No change is
  // announced then.
  if ((int32_t)SendMessageA(w, TCM_GETCURSEL, 0, 0) != index) return -1;
  note.hdr.code = (UINT)TCN_SELCHANGE;
  // A script run by this notification may close the window, so neither the tab's record nor its
  // window may be used afterwards.
  SendMessageA(GetParent(w), WM_NOTIFY, note.hdr.idFrom, (LPARAM)&note);
  return 1;
}

void OBAPI FN_TabRenumber(HWND tab) {
  for (int32_t i = 0, n = item_count(tab); i < n; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_PARAM;
    if (SendMessageA(tab, TCM_GETITEMA, (WPARAM)i, (LPARAM)&item))
      fn_set_page_word((FN_CTLDATA*)item.lParam, kFnPageIndex, (uint32_t)i);
  }
}

void fn_page_create_controls(obThis* C, FN_CTLDATA* page, bool construct) {
  // Marked before the controls are made, so a selection or FN_TabCreatePages arriving meanwhile
  // does not make them a second time.
  fn_set_page_word(page, kFnPageCreated, 1);
  FN_CTLDATA* made = FN_CtlCreateAll(C, page->object, page->window);
  // Null and -1 are both no list of controls; the page's child list is then left as it was.
  if (made && made != (FN_CTLDATA*)-1) {
    page->first_child = made;
    FN_CtlActivateChildren(C, FN_WndFindTop(page->window), page);
  }
  // Without construct the constructor is still owed, and the second mark stays clear to say so.
  if (!construct) return;
  FN_EvtFireTree(page->window, kConstructor);
  fn_set_page_word(page, kFnPageConstructed, 1);
}

void FN_TabSelChange(obThis* C, FN_CTLDATA* tab) {
  HWND w = tab->window;
  const int32_t selected = (int32_t)SendMessageA(w, TCM_GETCURSEL, 0, 0);
  // Item 0 is stored as 1, and no selection (-1) as 0.
  if (tab->object) ob_set_int_field(C, tab->object, FNF_TAB_SELECTEDTAB, (int16_t)(selected + 1));
  HWND focus = GetFocus();
  // Noted before any page is shown or hidden, since hiding a window can take the focus from it.
  const bool focus_inside = focus && IsChild(w, focus);
  FN_CTLDATA* shown = fn_tab_page(tab, selected);
  if (shown) {
    if (!fn_page_word(shown, kFnPageCreated)) fn_page_create_controls(C, shown, false);
    // Tested apart from the created mark, because a page can have its controls and still lack its
    // constructor.
    if (!fn_page_word(shown, kFnPageConstructed)) {
      FN_EvtFireTree(shown->window, kConstructor);
      fn_set_page_word(shown, kFnPageConstructed, 1);
    }
    ShowWindow(shown->window, SW_SHOW);
    // The order is worked out before focus_after reads the tab's successor from it.
    HWND first = FN_WndTabOrder(C, FN_WndFindTop(w));
    if (focus_inside) SetFocus(focus_after(tab, first));
  }
  // With nothing selected, shown is null and every page is hidden.
  for (FN_CTLDATA* page = tab->first_child; page; page = page->next_sibling)
    if (page != shown && page->window) ShowWindow(page->window, SW_HIDE);
}

int32_t FN_TabHitIndex(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* tab = object ? FN_CtlFromObj(C, object) : nullptr;
  if (tab == nullptr || !tab->window) return -1;
  TCHITTESTINFO hit = {};
  // The hit test needs the point relative to the tab's own client area.
  hit.pt = fn_message_point(tab->window);
  const LRESULT index = SendMessageA(tab->window, TCM_HITTEST, 0, (LPARAM)&hit);
  return index < 0 ? -1 : (int32_t)index + 1;
}

void fn_tab_created(obThis* C, FN_CTLDATA* tab) {
  const auto* data = (const FN_TABDATA*)tab->class_data;
  if (data == nullptr || !fn_rd_active(C)) return;
  if (data->create_on_demand) SetPropA(tab->window, kCreateOnDemand, (HANDLE)1);
  FN_CTLDATA* pages = FN_CtlCreateAll(C, tab->object, tab->window);
  if (data->create_on_demand) RemovePropA(tab->window, kCreateOnDemand);
  // Only -1 stops here; a null list is stored and means a tab without pages.
  if (pages == (FN_CTLDATA*)-1) return;
  tab->first_child = pages;
  FN_TabResize(C, tab);
}

void fn_tab_layout(obThis* C, FN_CTLDATA* tab) {
  // The pages get their places first, so the selected one appears where it belongs.
  FN_TabResize(C, tab);
  const int32_t count = item_count(tab->window);
  if (count == 0 || !tab->object) return;
  // A selected tab out of range is the first.
  const int32_t selected = ob_get_int_field(C, tab->object, FNF_TAB_SELECTEDTAB);
  // With three tabs a selectedtab of 2 selects item 1, while 0 or 4 selects item 0. This takes the
  // notifying route, so the parent can refuse it and the page is shown as after any selection.
  FN_TabSetCurSel(C, tab, selected >= 1 && selected <= count ? selected - 1 : 0);
}

void FN_TabCreatePages(obThis* C, FN_CTLDATA* tab) {
  if (tab == nullptr) return;
  // Pages already made are skipped. The others get both marks, so their later selection only shows
  // them.
  for (FN_CTLDATA* page = tab->first_child; page; page = page->next_sibling)
    if (page->window && fn_is_page(page) && !fn_page_word(page, kFnPageCreated)) fn_page_create_controls(C, page, true);
}
