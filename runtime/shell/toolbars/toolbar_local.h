// The toolbar files' shared helpers.
#pragma once

#include "shell/objcontrols/fnactive_local.h"
#include "shell/api/fntoolbar.h"

// Window longs of fixed and floating bar windows: the manager, the list of
// the groups in the window.
enum { FN_TB_LONG_MANAGER = 0, FN_TB_LONG_GROUPS = 4 };

// The groups of a bar window (none for another window).
inline SH_LIST* fn_tb_groups_of(HWND bar) { return bar ? (SH_LIST*)GetWindowLongA(bar, FN_TB_LONG_GROUPS) : nullptr; }
inline FN_TOOLBAR* fn_tb_manager_of(HWND bar) { return bar ? (FN_TOOLBAR*)GetWindowLongA(bar, FN_TB_LONG_MANAGER) : nullptr; }
inline bool fn_tb_is_separator(const FN_TOOLITEM* item) {
  return item->kind == FN_TI_BUTTON && item->command == FN_TB_SEPARATOR;
}
inline bool fn_tb_drop_down_kind(const FN_TOOLITEM* item) {
  return item->kind >= FN_TI_DROPDOWN && item->kind <= FN_TI_FONT;
}
inline bool fn_tb_holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// The notification of a docked side (102 left, 103 right, 104 top, 105 bottom).
inline uint16_t fn_tb_side_code(uint16_t alignment) {
  switch (alignment) {
    case FN_TB_LEFT: return FN_TBN_LEFT;
    case FN_TB_RIGHT: return FN_TBN_RIGHT;
    case FN_TB_TOP: return FN_TBN_TOP;
    default: return FN_TBN_BOTTOM;
  }
}
// A new visible picture button of the command with a copy of the text (none:
// empty), in the manager's sub-pool; in no group yet.
FN_TOOLITEM* fn_tb_new_item(FN_TOOLBAR* tb, uint16_t command, const char* text);
// An item's picture let go and emptied: back to the picture cache of the
// runtime C when it is one of the cache's, else deleted as the item's own
// (an item of a runtime manager may hold both kinds).
void fn_tb_drop_picture(obThis* C, HBITMAP* picture);
// A bar or floating window destroyed with its group list.
void fn_tb_destroy_bar(HWND bar);
// Sends a notification (code in the high word) to the manager's notification window.
void fn_tb_notify(FN_TOOLBAR* tb, uint16_t code, uint16_t low, HWND window);
// A frame that sizes its client window itself (flag bit 1) hears that the
// docked bars changed through its size event with 0, 0.
void fn_tb_frame_resized(FN_TOOLBAR* tb, HWND frame);
// The fixed bar window of a docked alignment, none when there is none.
HWND fn_tb_bar_window(FN_TOOLBAR* tb, uint16_t alignment);
// The number of distinct rows among a bar window's groups, and the highest row (-1 when empty).
int fn_tb_row_count(HWND bar);
int fn_tb_highest_row(HWND bar);
// The pictures of an item let go (fn_tb_drop_picture), and its counted
// reference to its menu item.
void fn_tb_release_item(FN_TOOLBAR* tb, FN_TOOLITEM* item);
// Frees every item of a group, and a group taken out of the manager's list
// with its items.
void fn_tb_free_items(FN_TOOLBAR* tb, FN_TOOLGROUP* group);
void fn_tb_free_group(FN_TOOLBAR* tb, FN_TOOLGROUP* group);
// Sorts a bar window's groups by row, offset, set and bar index.
void fn_tb_sort_bar(HWND bar);
// A shown floating group's window moved inside the frame's client area less
// the bottom reserve when the frame is visible; its stored place stays, and
// the window knows the move is not the group's (fn_tb_float_keeping_inside).
void fn_tb_float_keep_inside(FN_TOOLBAR* tb, FN_TOOLGROUP* group);
bool fn_tb_float_keeping_inside(HWND window);
// The enabled check of an item about to be pressed or made hot: in the
// runtime the popups holding its menu item are initialised first (the
// outermost, then the one holding it), so that their scripts update it;
// then its disabled bit.
bool fn_tb_item_disabled(FN_TOOLBAR* tb, const FN_TOOLITEM* item);
// Micro-help for an item (its current choice's command when it has one)
// shown through the notification window, and cleared.
void fn_tb_micro_help(FN_TOOLBAR* tb, const FN_TOOLITEM* item);
void fn_tb_clear_micro_help(FN_TOOLBAR* tb);
// An item's tip text given again to the tooltip control after a text change;
// a tooltip notification at a bar window (only the manager's tooltip's
// count): a tip shown shows its item's micro-help, one hidden clears it.
void fn_tb_update_tip(FN_TOOLBAR* tb, const FN_TOOLGROUP* group, const FN_TOOLITEM* item);
void fn_tb_tip_notify(HWND window, const NMHDR* note);
// The client rectangle of the frame (or the stored layout rectangle).
RECT fn_tb_frame_client(FN_TOOLBAR* tb);
// The hot item (of this thread) is forgotten when it is the item given, or
// whichever it is for none; released: its hot bit cleared and repainted.
void fn_tb_forget_hot(const FN_TOOLITEM* item);
void fn_tb_release_hot();
// New system colours heard by the manager's frame: the manager's brushes
// and faces are made again and its items' pictures recoloured once (the
// colours remembered for the next change); each bar window repaints
// itself. The frame passes the change on to its floating bars, which are
// not its children.
void fn_tb_frame_colours(FN_TOOLBAR* tb, HWND frame, WPARAM wparam, LPARAM lparam);
// The old look's close box shown pressed while the point (window
// coordinates) is over it.
void fn_tb_track_close_box(FN_TOOLBAR* tb, FN_TOOLGROUP* group, HWND window, POINT p);
// A group's visibility flipped and the group placed or taken out with the
// option (bit 0 lays out at once, bit 3 sends codes 100 and 101).
void fn_tb_toggle(FN_TOOLBAR* tb, FN_TOOLGROUP* group, uint32_t option);
// WM_CANCELMODE of a bar window: a press or drag in progress ends.
void fn_tb_cancel(HWND window);
// The stock picture map: a menu command and its button's bitmap resource,
// in search order (generated from toolbar.table).
struct FN_TOOLMAP_PAIR {
  uint16_t command;
  uint16_t bitmap;
};
extern const FN_TOOLMAP_PAIR kFnToolStockMap[];
extern const int kFnToolStockMapCount;
// A bitmap of the screen's format, w x h, filled with the face colour; with
// sunken a one-pixel sunken outer border on all four sides; with an icon
// the icon drawn over it at that size.
HBITMAP fn_tb_face_bitmap(int w, int h, bool sunken, HICON icon);
// The picture of a bitmap resource id of the manager's resource module,
// its grey shades mapped to the 3D colours; else the icon resource of the
// id at the size given, drawn on a face-filled bitmap of that size; none
// when there is neither. The caller owns it.
HBITMAP fn_tb_resource_picture(FN_TOOLBAR* tb, uint16_t id, int icon_width, int icon_height);
// A button painted as the bars paint one, at x, y of the device context:
// the up or (pressed) down face with the text's text part under the
// picture in text mode, the picture at the picture offset (one pixel
// further right and down when pressed) cut to the picture area, and for a
// palette button the arrow part beside it. Picture and text may be none.
void fn_tb_paint_button(FN_TOOLBAR* tb, HDC dc, int x, int y, HBITMAP picture, bool pressed, const char* text,
                        bool palette);
// Paints one item at once on its bar window.
void fn_tb_repaint_item(FN_TOOLBAR* tb, FN_TOOLITEM* item, HWND window);
// An item's pictures loaded by the names of its menu item (the window's
// picture cache).
void fn_tb_load_pictures(obThis* C, FN_TOOLITEM* item, HWND window);
// A menu item's toolbar field other than enabled and checked carried into
// its button of the group.
void fn_tb_item_field(obThis* C, FN_TOOLBAR* tb, FN_TOOLGROUP* g, FN_TOOLITEM* item, uint32_t field);
// The choice made the current one of its drop-down item (none: no choice),
// and the cascading menu item's currentitem names the choice's object.
void fn_tb_make_current(obThis* C, FN_TOOLITEM* dd, FN_TOOLITEM* choice);
// A 16-bit value written into an object's field of any integer kind.
void fn_tb_set_field(obThis* C, struct OB_OBJECT* o, uint32_t index, uint32_t value);
// The application object's toolbar fields.
enum : uint32_t {
  FN_TB_APP_TEXT = 1,
  FN_TB_APP_TIPS = 2,
  FN_TB_APP_FRAME_TITLE = 3,
  FN_TB_APP_SHEET_TITLE = 4,
  FN_TB_APP_POPMENU_TEXT = 5,
  FN_TB_APP_USER_CONTROL = 6,
};
// The session's application object of a manager made in the runtime; none
// for a manager without a runtime.
struct OB_OBJECT* fn_tb_application(const FN_TOOLBAR* tb);
// Whether the user may move and change the manager's toolbars: always
// without a runtime, else the application's toolbarusercontrol.
bool fn_tb_user_control(const FN_TOOLBAR* tb);
// A frame's new manager shows texts and tips as the application's
// toolbartext and toolbartips say.
void fn_tb_application_modes(FN_TOOLBAR* tb);
// The manager's entries the window controls reach (their picture table)
// put in force.
void fn_tb_install_picture_table();
