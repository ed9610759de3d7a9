/* Attribute updates: after a script writes a field of an object, the window
 * layer brings the object's live window in line with the new value through
 * the class's attribute map (generated from attrmaps.table) and its shared
 * appliers. */
#ifndef KV_FNATTR_H
#define KV_FNATTR_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "fnattr_appliers.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row of a class's map: the assigned field, its applier (FN_ATTR_*)
 * and the applier's arguments. */
typedef struct FN_ATTRROW {
  uint32_t field;
  uint32_t applier;
  int32_t args[3];
} FN_ATTRROW;

/* A class's entry of the dispatch table: the kind of handler
 * (FN_ATTRKIND_*), its rows sorted by field, and the rows of a map that
 * runs first (an edit mask runs the multi-line edit's). */
typedef struct FN_ATTRCLASS {
  uint32_t class_id;
  uint32_t kind;
  const FN_ATTRROW* rows;
  uint32_t count;
  const FN_ATTRROW* first_rows;
  uint32_t first_count;
} FN_ATTRCLASS;

/* The class's entry, null for a class whose assignments change only the
 * object. */
const FN_ATTRCLASS* fn_attr_class(uint32_t class_id);

/* The window layer's updates after a write into a field (all classes) or an
 * element of an array field; both answer 1. Installed at library attach. */
int32_t OBAPI fn_attr_field_update(struct obThis* C, void* instance, uint32_t field, uint32_t index);
int32_t OBAPI fn_attr_item_update(struct obThis* C, void* instance, uint32_t field, uint32_t index);
void fn_attr_install(void);
void fn_attr_remove(void);

/* The shared appliers, each for a record with a window. */
void OBAPI FN_UpdVisible(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdGeometry(struct obThis* C, FN_CTLDATA* rec, uint32_t first);
void OBAPI FN_UpdTabOrder(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdBringToTop(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdTextColor(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdEnabled(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdText(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdCheck(struct obThis* C, FN_CTLDATA* rec, uint32_t field, int32_t third_state);
void OBAPI FN_UpdLimit(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdCancel(struct obThis* C, HWND window);
void OBAPI FN_UpdDefault(struct obThis* C, FN_CTLDATA* rec);
/* Raises runtime error 20526 naming the class and the field. */
void OBAPI FN_UpdNotSupported(struct obThis* C, struct OB_OBJECT* instance, uint32_t field);
void OBAPI FN_UpdFont(struct obThis* C, FN_CTLDATA* rec);
void OBAPI FN_UpdPointer(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdBackColor(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdIcon(struct obThis* C, FN_CTLDATA* rec);
void OBAPI FN_UpdDragIcon(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdRepaintButtons(HWND window);
/* A field index 0 stands for a field the class does not have. */
void OBAPI FN_UpdBorder(struct obThis* C, FN_CTLDATA* rec, uint32_t border, uint32_t resizable, uint32_t border_style);
void OBAPI FN_UpdStyleRefresh(struct obThis* C, FN_CTLDATA* rec);
void OBAPI FN_UpdStyleBits(struct obThis* C, FN_CTLDATA* rec, uint32_t bits, uint32_t mask);
void OBAPI FN_UpdExStyleBits(struct obThis* C, FN_CTLDATA* rec, uint32_t bits, uint32_t mask);

/* Class-specific steps. A class data word (from 1) takes the field's
 * value (a text; an alignment 0 to 2, any other written back as 0), and so
 * does a run-time data word when one is given (from 1, else 0), and the
 * control is repainted (FN_ATTR_LOOK_*: without or with erase, only when
 * the word changed). */
enum {
  FN_ATTR_LOOK_PAINT = 1,
  FN_ATTR_LOOK_ERASE = 2,
  FN_ATTR_LOOK_CHANGED = 4,
  FN_ATTR_LOOK_TEXT = 8,
  FN_ATTR_LOOK_CODE = 16
};
void fn_attr_class_word(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word, uint32_t look,
                        uint32_t runtime_word);
/* The record read again, with display resource steps, and repainted. */
void fn_attr_refresh(struct obThis* C, FN_CTLDATA* rec, uint32_t steps);
/* An edit's display-only word and its read-only state. */
void fn_attr_read_only(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word);
/* The record read again and the window's scroll bars set up again. */
void fn_attr_scroll_units(struct obThis* C, FN_CTLDATA* rec);
/* A bar's minimum, maximum and position (fields from first) read again
 * and the position or the range given to the control; a bar's setting
 * sent in a message's word or long parameter; a track bar's thumb and
 * tick marks. */
void fn_attr_bar_range(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t first);
void fn_attr_bar_message(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t message, uint32_t in_lparam);
void fn_attr_track_look(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
/* The text, then the frame drawn again for the border kinds that frame
 * it: a check box's or radio button's, or a group box's. */
enum { FN_ATTR_FRAME_CHECK = 1, FN_ATTR_FRAME_GROUP = 2 };
void fn_attr_text_look(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t frame);
/* An edit mask's auto-skip given to its field; its spin made, set up or
 * taken away as the record read again says. */
void fn_attr_mask_autoskip(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_mask_spin(struct obThis* C, FN_CTLDATA* rec);
/* A user object's visibility, enabled state, text, scrolling units and
 * tab page look, by its type and whether it is a tab page. */
void fn_attr_user_object(struct obThis* C, FN_CTLDATA* rec, uint32_t field);

/* List views and tree views: the text or background colour the control
 * keeps itself; a list view's extended style bit (with a repaint asked);
 * the sort type's word, or a list view's view; a tree's indent; a tree's
 * check boxes, whose state pictures go when they are switched off. */
void fn_attr_view_colour(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t background);
void fn_attr_list_view_ex_style(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit, uint32_t invalidate);
void fn_attr_view_sort(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word);
void fn_attr_tree_indent(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_tree_check_boxes(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit);
/* Tabs: a style bit set when the flag field is true, or a tab flag set when
 * it is true or when it is false (FN_ATTR_TAB_*); the tab position, the
 * alignment and the selected tab. */
enum { FN_ATTR_TAB_STYLE = 0, FN_ATTR_TAB_FLAG = 1, FN_ATTR_TAB_FLAG_FALSE = 2 };
void fn_attr_tab_style(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit, uint32_t kind);
void fn_attr_tab_position(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_tab_alignment(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_tab_selection(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
/* A tab's new font, and the pages laid out on its new display area; the
 * pages held back made when the tab no longer creates on demand. */
void fn_attr_tab_font(struct obThis* C, FN_CTLDATA* rec);
void fn_attr_tab_create_pages(struct obThis* C, FN_CTLDATA* rec, uint32_t field);

/* A list box's horizontal scroll bar: shown, it first sets the extent from
 * the widest item; then the style is refreshed. */
void fn_attr_list_hscroll(struct obThis* C, FN_CTLDATA* rec, uint32_t field);

/* Pictures and picture buttons: the original-size flag kept in its class
 * data word, the picture loaded again and, with the flag, the window sized
 * to the picture (a button's with its frame); a picture name kept in a
 * class data word, and the original-size step run with its field when the
 * control shows that name (FN_ATTR_SHOWN_*). */
enum { FN_ATTR_SHOWN_ALWAYS = 0, FN_ATTR_SHOWN_ENABLED = 1, FN_ATTR_SHOWN_DISABLED = 2 };
void fn_attr_original_size(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_picture_name(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word, uint32_t size_field,
                          uint32_t shown);

/* A graph's setting kept in its record and given to the engine's graph;
 * the active graph whose sub-object slot (0 to 11) holds a part object;
 * the axis or display attributes of a slot read again and given to the
 * engine's graph. */
void fn_attr_graph(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
OBEXPORT FN_CTLDATA* OBAPI FN_GraphFindPart(struct obThis* C, struct OB_OBJECT* part, uint32_t* slot);
void fn_attr_graph_axis(struct obThis* C, FN_CTLDATA* rec, uint32_t slot);
void fn_attr_graph_dispattr(struct obThis* C, FN_CTLDATA* rec, uint32_t slot);

/* A menu item's field by its row's applier (FN_ATTR_MENU*, FN_ATTR_TOOLBAR);
 * a window's toolbar field; a non-visual object's field (the session's
 * application object's). */
void fn_attr_menu(struct obThis* C, FN_MENUITEM* item, uint32_t field, uint32_t applier);
void fn_attr_window_toolbar(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_object(struct obThis* C, struct OB_OBJECT* object, uint32_t class_id, uint32_t field);

/* The toolbar code's part in assignments, set by that code (null: the
 * assignment changes only the object): a window's toolbar fields (target
 * its FN_CTLDATA), a menu item's toolbar item fields and checked state
 * (target its FN_MENUITEM) and the application object's toolbar fields
 * (target the object), each with the class and field assigned. */
typedef void(OBAPI* FN_ATTR_TOOLBAR_HOOK)(struct obThis* C, uint32_t class_id, void* target, uint32_t field);
extern FN_ATTR_TOOLBAR_HOOK fn_attr_toolbar_hook;

/* An OLE control's visibility, settings and ambient attributes, told to
 * its embedded control. */
void fn_attr_ole(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
/* A value word written into an object's field of its own type (a
 * corrected value written back). */
void fn_attr_set_word(struct obThis* C, struct OB_OBJECT* o, uint32_t index, uint32_t value);

/* The drag code's part in a drag icon assigned during a drag: the cursor
 * of the icon name for the control window (its default flag set when the
 * name gives the default feedback), and the feedback switched to it. Null
 * entries: the drag keeps no cursor of its own. */
typedef struct FN_ATTR_DRAG_HOOKS {
  HCURSOR(OBAPI* cursor_load)(struct obThis* C, HWND window, const char* name, int32_t* default_flag);
  void(OBAPI* feedback_switch)(HWND window, int32_t default_flag);
} FN_ATTR_DRAG_HOOKS;
extern FN_ATTR_DRAG_HOOKS fn_attr_drag_hooks;

/* The window's own steps: geometry of one of its four fields, its state,
 * and the removal of its menu (any other menu assignment is refused). */
void fn_attr_window_visible(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_window_geometry(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_window_state(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_window_menuname(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
/* A scroll bar's style bit (refused on an MDI frame), and the icon, the
 * window's state word kept through the refresh. */
void fn_attr_window_scrollbar(struct obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit);
void fn_attr_window_icon(struct obThis* C, FN_CTLDATA* rec);

#ifdef __cplusplus
}
#endif

#endif
