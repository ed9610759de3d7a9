// The tree view's object, its item records and the routines its parts
// share: items and their links, texts asked from the parent, selection and
// expansion, layout, painting, scrolling and input.
#ifndef KV_CONTROLS_TREEVIEW_LOCAL_H
#define KV_CONTROLS_TREEVIEW_LOCAL_H

#include <windows.h>

#include <commctrl.h>

#include "kvimagelist.h"
#include "controls/api/kvtreeview.h"
#include "controls/own/own_life.h"
#include "controls/own/own_search.h"
#include "treeview_handles.h"

constexpr int kTvEditId = 1002;
constexpr UINT_PTR kTvSearchTimer = 1000, kTvEditTimer = 1001;

struct KV_TVITEM {
  TVITEMA item;  // hItem is the record itself; pszText an owned copy, LPSTR_TEXTCALLBACKA or null
  KV_TVITEM *parent, *first, *last, *prev, *next;
  int level;
  RECT label;  // view coordinates; right <= 0: not laid out
};

struct KV_TREEVIEW {
  HWND window;
  DWORD style;
  COLORREF background;
  HFONT font, bold;
  int redraw, layout_needed;
  HWND edit;
  UINT_PTR edit_timer;
  int click_acted, tracking;
  POINT press;
  int glyph_width, indent;
  KV_IMAGELIST normal;
  int image_slot, image_offset;
  KV_IMAGELIST state;
  int state_slot, state_offset;
  KV_IMAGELIST glyphs;
  UINT_PTR search_timer;
  OwnSearch search;
  int item_height;
  KV_TVITEM *first_root, *last_root;
  int has_focus;
  KV_TVITEM *selected, *drop, *top;
  RECT client;
  int offset_x, top_row;
  int wheel_x, wheel_y;
  // The handles of the live records: a freed handle is refused even while
  // its memory still holds the old record.
  TvHandles* live;
  int sorting;        // a sort runs: items cannot be added, removed or reordered
  OwnLife life;  // its messages being handled, and a destruction during them
  int button;         // the button of the press: 0 left, 1 right
  KV_TVITEM* pressed;
  KV_TVITEM* editing;
};

inline KV_TREEVIEW* tv_object(HWND window) { return (KV_TREEVIEW*)GetWindowLongA(window, 0); }
inline bool tv_root(HTREEITEM h) { return h == nullptr || h == TVI_ROOT; }
inline bool tv_valid(const KV_TREEVIEW* tv, HTREEITEM h) {
  return tv->live->contains((const KV_TVITEM*)h);
}
inline KV_TVITEM* tv_item(const KV_TREEVIEW* tv, HTREEITEM h) { return tv_valid(tv, h) ? (KV_TVITEM*)h : nullptr; }
inline bool tv_expanded(const KV_TVITEM* it) { return (it->item.state & TVIS_EXPANDED) != 0; }
inline int tv_state_image(const KV_TVITEM* it) { return (int)((it->item.state & TVIS_STATEIMAGEMASK) >> 12); }
inline bool tv_laid_out(const KV_TVITEM* it) { return it->label.right > 0; }
// The parent destroyed the tree from a notification: the items are freed
// (the object lives until the outermost message returns), so whatever held
// an item across the notification stops.
inline bool tv_gone(const KV_TREEVIEW* tv) { return tv->life.free_deferred != 0; }

// Items (treeview_items.cpp).
LRESULT tv_insert(KV_TREEVIEW* tv, const TVINSERTSTRUCTA* in);
LRESULT tv_delete(KV_TREEVIEW* tv, HTREEITEM h);
LRESULT tv_get_item(KV_TREEVIEW* tv, TVITEMA* out);
LRESULT tv_set_item(KV_TREEVIEW* tv, const TVITEMA* in);
void tv_free_items(KV_TREEVIEW* tv);
int tv_count(const KV_TREEVIEW* tv);
// Walks (treeview_walk.cpp).
KV_TVITEM* tv_next_visible(const KV_TVITEM* it);
KV_TVITEM* tv_prev_visible(const KV_TVITEM* it);
KV_TVITEM* tv_next_any(const KV_TVITEM* it);
KV_TVITEM* tv_last_visible(const KV_TREEVIEW* tv);
bool tv_visible(const KV_TVITEM* it);
LRESULT tv_next_item(KV_TREEVIEW* tv, UINT code, HTREEITEM h);

// Texts, images and children counts, asked from the parent when held as
// callbacks, and the notifications (treeview_text.cpp).
const char* tv_text(KV_TREEVIEW* tv, KV_TVITEM* it);
int tv_image(KV_TREEVIEW* tv, KV_TVITEM* it);
int tv_children(KV_TREEVIEW* tv, KV_TVITEM* it);
int tv_compare_texts(KV_TREEVIEW* tv, KV_TVITEM* a, KV_TVITEM* b);
LRESULT tv_notify(KV_TREEVIEW* tv, UINT code, NMHDR* head);
void tv_notify_plain(KV_TREEVIEW* tv, UINT code);
// A notification with the old and the new item (mask TVIF_STATE | TVIF_PARAM).
LRESULT tv_notify_items(KV_TREEVIEW* tv, UINT code, UINT action, KV_TVITEM* old, KV_TVITEM* now, POINT drag);
void tv_tell_state(KV_TREEVIEW* tv, KV_TVITEM* it, UINT changed);

// Selection and expansion (treeview_select.cpp).
LRESULT tv_select(KV_TREEVIEW* tv, UINT code, KV_TVITEM* it, UINT action, bool update);
LRESULT tv_expand(KV_TREEVIEW* tv, UINT code, KV_TVITEM* it);

// Sorting (treeview_sort.cpp): answers 0 when the window went away during it.
LRESULT tv_sort(KV_TREEVIEW* tv, HTREEITEM parent, PFNTVCOMPARE compare, LPARAM argument, BOOL recurse);
void tv_free_object(KV_TREEVIEW* tv);

// Metrics, glyphs, layout and geometry (treeview_layout.cpp).
void tv_metrics(KV_TREEVIEW* tv);
void tv_build_glyphs(KV_TREEVIEW* tv);
void tv_due(KV_TREEVIEW* tv);
void tv_ensure_layout(KV_TREEVIEW* tv);
int tv_visible_count(const KV_TREEVIEW* tv);
void tv_correct_top(KV_TREEVIEW* tv);
LRESULT tv_item_rect(KV_TREEVIEW* tv, BOOL label, RECT* r);
LRESULT tv_hit_test(KV_TREEVIEW* tv, TVHITTESTINFO* info);
void tv_invalidate_item(KV_TREEVIEW* tv, const KV_TVITEM* it);
void tv_invalidate_row(KV_TREEVIEW* tv, const KV_TVITEM* it);
void tv_invalidate_from(KV_TREEVIEW* tv, const KV_TVITEM* it);
void tv_repaint(KV_TREEVIEW* tv);
int tv_text_width(KV_TREEVIEW* tv, const char* text, bool bold);
// The label's left edge in view coordinates.
int tv_label_left(const KV_TREEVIEW* tv, const KV_TVITEM* it);

// Scrolling (treeview_scroll.cpp).
void tv_scroll_bars(KV_TREEVIEW* tv);
LRESULT tv_ensure_visible(KV_TREEVIEW* tv, KV_TVITEM* it);
LRESULT tv_scroll_message(KV_TREEVIEW* tv, int bar, int code, int pos);
LRESULT tv_wheel(KV_TREEVIEW* tv, WPARAM wparam);

// Painting and the drag image (treeview_paint.cpp).
void tv_paint(KV_TREEVIEW* tv);
LRESULT tv_drag_image(KV_TREEVIEW* tv, KV_TVITEM* it);

// Input (treeview_keys.cpp, treeview_mouse.cpp).
LRESULT tv_key(KV_TREEVIEW* tv, UINT vk, LPARAM flags);
void tv_char(KV_TREEVIEW* tv, char c);
void tv_search_end(KV_TREEVIEW* tv);
LRESULT tv_mouse(KV_TREEVIEW* tv, UINT message, WPARAM wparam, LPARAM lparam);

// Label editing (treeview_edit.cpp).
LRESULT tv_edit_begin(KV_TREEVIEW* tv, KV_TVITEM* it);
LRESULT tv_edit_end(KV_TREEVIEW* tv, bool cancel);
void tv_edit_command(KV_TREEVIEW* tv, WPARAM wparam);

#endif
