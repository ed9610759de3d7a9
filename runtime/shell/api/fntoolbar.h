/* Dockable toolbars: a manager owns the toolbar groups of one frame window,
 * the bar definitions that give each group its side, row, offset, floating
 * rectangle, visibility and title, and the metrics and faces all its bars
 * share. Docked groups live in one fixed bar window per side of the frame,
 * a floating group in a window of its own; the layout shrinks the frame's
 * client window by the space the docked bars take. */
#ifndef KV_FNTOOLBAR_H
#define KV_FNTOOLBAR_H

#include <stdint.h>

#include "kvstg.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "shlist.h"
#include "windows.h"

struct OB_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

/* Alignments (the window field toolbaralignment too). */
enum { FN_TB_LEFT = 0, FN_TB_TOP = 1, FN_TB_RIGHT = 2, FN_TB_BOTTOM = 3, FN_TB_FLOATING = 4 };
/* Set ids: the frame window's own toolbars, a sheet's. */
#define FN_TB_SET_FRAME 1000
#define FN_TB_SET_SHEET 1001
/* Group ids 500 to 599. */
#define FN_TB_FIRST_ID 500
#define FN_TB_MAX_GROUPS 100
#define FN_TB_BARS 16
/* The command id of a separator. */
#define FN_TB_SEPARATOR 0xFFFF

/* Manager flags. */
enum {
  FN_TBF_CUSTOMISABLE = 0x01,
  FN_TBF_FRAME_SIZES_CLIENT = 0x02,
  FN_TBF_TEXT = 0x04,
  FN_TBF_TIPS = 0x08,
  FN_TBF_LAYOUT_PENDING = 0x10,
  FN_TBF_SHARED_BARS = 0x20,
  FN_TBF_FIXED_RECT = 0x40
};
/* Group flags. */
enum {
  FN_TGF_POP_UP = 0x01,
  FN_TGF_EXCLUSIVE = 0x02,
  FN_TGF_CONTROLS = 0x04,
  FN_TGF_NO_ERASE = 0x08,
  FN_TGF_GLUED = 0x10,
  FN_TGF_LAYOUT = 0x20
};
/* Item kinds and state bits. */
enum { FN_TI_BUTTON = 0, FN_TI_CONTROL = 1, FN_TI_DROPDOWN = 2, FN_TI_COLOUR = 3, FN_TI_FONT = 4 };
enum {
  FN_TIS_DOWN = 0x01,
  FN_TIS_DISABLED = 0x02,
  FN_TIS_CHECKED = 0x04,
  FN_TIS_MIXED = 0x08,
  FN_TIS_ARROW_DOWN = 0x10,
  FN_TIS_CHOICE_DISABLED = 0x20,
  FN_TIS_HOT = 0x40
};
/* Layout options of FN_ToolBarSizeRect. */
enum { FN_TBL_INVALIDATE = 0x02, FN_TBL_IF_PENDING = 0x08, FN_TBL_UPDATE_OTHERS = 0x10, FN_TBL_GIVEN_RECT = 0x20 };
/* Notification codes (the high word of WM_COMMAND's first parameter). */
enum {
  FN_TBN_SHOWN = 100,
  FN_TBN_HIDDEN = 101,
  FN_TBN_LEFT = 102,
  FN_TBN_RIGHT = 103,
  FN_TBN_TOP = 104,
  FN_TBN_BOTTOM = 105,
  FN_TBN_FLOATED = 106,
  FN_TBN_TEXT = 110
};

/* One per set and bar index, shared by every group of them. */
typedef struct FN_TOOLBARDEF {
  uint32_t references;
  int32_t visible;
  uint16_t alignment;
  uint16_t previous_alignment;
  int32_t offset; /* pixels within its row */
  int32_t row;    /* 0 nearest the frame edge */
  char* title;
  RECT group_rect; /* in its bar window, set by the layout */
  int32_t float_x, float_y, float_width, float_height;
} FN_TOOLBARDEF;

/* One toolbar item: a picture button, a separator, a control or a
 * drop-down. */
typedef struct FN_TOOLITEM {
  uint16_t kind;
  HMENU menu;
  uint16_t command; /* FN_TB_SEPARATOR for a separator */
  int32_t x, y, width, height;
  uint16_t state;
  char* text; /* button text, then after a comma the tip */
  HBITMAP picture;
  HBITMAP down_picture;
  int32_t control_offset;
  int32_t control_stretches;
  int32_t visible;
  HWND control;
  uint16_t order;
  uint16_t space; /* separators put before the item */
  struct OB_OBJECT* menu_item;
  struct FN_TOOLITEM* dropdown_parent;
  int32_t has_arrow;
  struct FN_TOOLITEM* current_choice;
  uint16_t current_command;
  char* caller_texts[2];
  uint32_t colour;
  char font_name[41];
  uint32_t font_value;
  uint32_t picture_colour;
  uint32_t down_picture_colour;
} FN_TOOLITEM;

typedef struct FN_TOOLGROUP {
  FN_TOOLBARDEF* bar;
  int32_t active; /* of the set now shown */
  HWND window;    /* its bar or floating window, none while not shown */
  uint16_t id;
  uint16_t set_id;
  uint16_t bar_index;
  HWND owner;
  uint16_t pressed_item;
  int32_t close_box_down;
  int32_t cursor_x, cursor_y;
  SH_LIST* items; /* of FN_TOOLITEM, in display order */
  uint16_t flags;
  uint16_t arrow_press;
} FN_TOOLGROUP;

/* The description of an item FN_ToolItemAddControl makes: a control of
 * the window class (stretching across the bar when width or height is not
 * positive), or a drop-down kind with its current command and two texts
 * kept for the caller. */
typedef struct FN_TOOLITEMCONTROL {
  uint16_t kind;
  uint16_t command;
  const char* class_name;
  uint32_t style;
  int32_t width, height;
  uint16_t current_command;
  const char* texts[2];
} FN_TOOLITEMCONTROL;

/* The description a group is created from and FN_ToolGroupInfo fills. */
typedef struct FN_TOOLGROUPINFO {
  uint16_t set_id;
  uint16_t bar_index;
  HWND owner;
  int32_t visible;
  uint16_t alignment;
  uint16_t previous_alignment;
  int32_t offset;
  int32_t row; /* negative: the next free row */
  int32_t float_x, float_y, float_width, float_height;
  const char* title;
  uint16_t flags;
} FN_TOOLGROUPINFO;

typedef struct FN_TOOLBAR {
  struct obThis* runtime; /* set only for a frame with a control data record */
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  HWND frame;
  HWND notify;
  HWND client;
  int32_t bottom_reserve;
  HWND tooltip;
  HWND dropdown;
  uint16_t flags;
  FN_TOOLBARDEF frame_bars[FN_TB_BARS];
  FN_TOOLBARDEF other_bars[FN_TB_BARS];
  uint16_t current_group;
  uint32_t id_slots[FN_TB_MAX_GROUPS];
  SH_LIST* groups;
  int32_t click_consumed;
  HINSTANCE resource_module;
  HINSTANCE frame_instance;
  HBITMAP up_face;
  HBITMAP down_face;
  HMENU context_menu;
  int32_t frame_width;
  int32_t border_width;
  int32_t drop_target;
  int32_t caption_height;
  RECT drag_rect;
  RECT target_rects[5];
  RECT drag_shapes[3];
  HFONT caption_font;
  HFONT control_font;
  int32_t drag_x, drag_y;
  HBRUSH halftone_brush;
  int32_t bar_width;  /* one column of a left or right bar */
  int32_t bar_height; /* one row of a top or bottom bar */
  int32_t margin;
  int32_t button_width, button_height;
  int32_t vertical_indent;
  int32_t horizontal_indent;
  int32_t separator_width;
  int32_t separator_height;
  int32_t picture_width, picture_height;
  int32_t picture_x, picture_y;
  uint32_t text_extent;     /* height << 16 | width */
  uint32_t default_picture; /* height << 16 | width */
  HFONT text_font;
  HBRUSH face_brush, highlight_brush, shadow_brush;
  HBRUSH checked_brush;
  HBITMAP arrow_up_face, arrow_down_face;
  HBITMAP arrow_glyph;
  int32_t arrow_height, arrow_width, arrow_x;
  int32_t glyph_x, glyph_y, glyph_width, glyph_height;
  COLORREF remembered[3]; /* shadow, face, highlight the pictures are mapped to */
  RECT layout_rect;
  /* The item whose list is open, and an open colour well's creation
   * record, which the well writes into while it lives. */
  FN_TOOLITEM* dropdown_item;
  struct WellCreateInfo* well_record;
} FN_TOOLBAR;

/* Manager. */
OBEXPORT FN_TOOLBAR* OBAPI FN_ToolBarInit(struct obThis* C, HWND client, int32_t bottom_reserve);
OBEXPORT void OBAPI FN_ToolBarUninit(FN_TOOLBAR* tb);
OBEXPORT FN_TOOLBAR* OBAPI FN_ToolBarSetFlags(FN_TOOLBAR* tb, uint16_t flags);
/* The font of texts under pictures (face, height, picture and sample
 * measured may be none or 0 for the defaults; the picture is deleted), and
 * texts under pictures and tips switched on or off. */
OBEXPORT void OBAPI FN_ToolBarSetFont(FN_TOOLBAR* tb, const char* face, int32_t height, HBITMAP picture,
                                      const char* sample);
OBEXPORT void OBAPI FN_ToolBarShowText(FN_TOOLBAR* tb, int32_t on);
OBEXPORT void OBAPI FN_ToolBarShowTips(FN_TOOLBAR* tb, int32_t on);
OBEXPORT int32_t OBAPI FN_ToolBarTextMode(FN_TOOLBAR* tb);
OBEXPORT int32_t OBAPI FN_ToolBarTipsMode(FN_TOOLBAR* tb);
/* The manager's tooltip window, none when its class is missing. */
OBEXPORT HWND OBAPI FN_ToolBarTipsControl(FN_TOOLBAR* tb);
OBEXPORT void OBAPI FN_ToolBarComputeMetrics(FN_TOOLBAR* tb);
OBEXPORT void OBAPI FN_ToolBarMakeFaces(FN_TOOLBAR* tb);
OBEXPORT void OBAPI FN_ToolBarRelayout(FN_TOOLBAR* tb);

/* Groups and sets. */
OBEXPORT uint16_t OBAPI FN_ToolGroupCreate(FN_TOOLBAR* tb, const FN_TOOLGROUPINFO* info);
OBEXPORT void OBAPI FN_ToolGroupDestroy(FN_TOOLBAR* tb, uint16_t id);
OBEXPORT HWND OBAPI FN_ToolGroupFind(FN_TOOLBAR* tb, uint16_t id);
OBEXPORT int32_t OBAPI FN_ToolGroupInfo(FN_TOOLBAR* tb, uint16_t id, FN_TOOLGROUPINFO* info);
OBEXPORT int32_t OBAPI FN_ToolGroupComp(const FN_TOOLGROUP* a, const FN_TOOLGROUP* b);
OBEXPORT void OBAPI FN_ToolGroupPlace(FN_TOOLBAR* tb, FN_TOOLGROUP* show, FN_TOOLGROUP* hide, uint32_t option);
OBEXPORT void OBAPI FN_ToolSetActivate(FN_TOOLBAR* tb, HWND owner, int32_t frame_set);
OBEXPORT void OBAPI FN_ToolSetDestroy(FN_TOOLBAR* tb, HWND owner);
/* Showing (notify: with codes 100 and 101), moving to an alignment, rows
 * (insert: the rows from it on move one further), titles, set ids,
 * enabling, emptying (1, 0 when not found) and releasing the down items of
 * one group; the walk over the shown set (0 at the end). */
OBEXPORT void OBAPI FN_ToolGroupShow(FN_TOOLBAR* tb, uint16_t id, int32_t visible, int32_t notify);
OBEXPORT void OBAPI FN_ToolGroupMove(FN_TOOLBAR* tb, uint16_t id, uint16_t alignment);
OBEXPORT void OBAPI FN_ToolGroupSetRow(FN_TOOLBAR* tb, uint16_t id, int32_t row, int32_t offset, int32_t insert);
OBEXPORT void OBAPI FN_ToolGroupSetCaption(FN_TOOLBAR* tb, uint16_t id, const char* text);
OBEXPORT void OBAPI FN_ToolGroupSetClass(FN_TOOLBAR* tb, uint16_t id, uint16_t set_id);
OBEXPORT void OBAPI FN_ToolGroupEnable(FN_TOOLBAR* tb, uint16_t id, int32_t enable);
OBEXPORT int32_t OBAPI FN_ToolGroupRemove(FN_TOOLBAR* tb, uint16_t id);
OBEXPORT void OBAPI FN_ToolGroupReset(FN_TOOLBAR* tb, uint16_t id);
OBEXPORT uint16_t OBAPI FN_ToolGroupFirst(FN_TOOLBAR* tb);
OBEXPORT uint16_t OBAPI FN_ToolGroupNext(FN_TOOLBAR* tb);
/* The floating captions drawn active or not; every group's window hidden
 * (show 0) and shown again (show 1). */
OBEXPORT void OBAPI FN_ToolBarActivate(FN_TOOLBAR* tb, int32_t active);
OBEXPORT void OBAPI FN_ToolBarShowAll(FN_TOOLBAR* tb, int32_t show);
/* The group of an id, none when there is none. */
OBEXPORT FN_TOOLGROUP* OBAPI FN_ToolGroupOf(FN_TOOLBAR* tb, uint16_t id);

/* Items. */
OBEXPORT FN_TOOLITEM* OBAPI FN_ToolItemAddBitmap(FN_TOOLBAR* tb, uint16_t group, uint16_t command, const char* text);
OBEXPORT FN_TOOLITEM* OBAPI FN_ToolItemAddControl(FN_TOOLBAR* tb, uint16_t group, const FN_TOOLITEMCONTROL* control,
                                                  const char* text);
/* The control windows of the items of a command in the owner's groups, one
 * a group from the first group (the next group) on; 0 at the end. */
OBEXPORT HWND OBAPI FN_ToolItemHwndFirst(FN_TOOLBAR* tb, HWND owner, uint16_t command);
OBEXPORT HWND OBAPI FN_ToolItemHwndNext(FN_TOOLBAR* tb, HWND owner, uint16_t command);
/* The colour of the first item of a command in each group of the owner,
 * shown in its picture; read back (-1 when none). */
OBEXPORT void OBAPI FN_ToolItemSetColor(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint32_t colour);
OBEXPORT int32_t OBAPI FN_ToolItemGetColor(FN_TOOLBAR* tb, HWND owner, uint16_t command);
OBEXPORT int32_t OBAPI FN_ToolItemComp(const FN_TOOLITEM* a, const FN_TOOLITEM* b);
OBEXPORT void OBAPI FN_ToolbarSortItems(FN_TOOLBAR* tb, FN_TOOLGROUP* group, int32_t remove_spacers);
OBEXPORT uint32_t OBAPI FN_ToolItemGetExtents(FN_TOOLBAR* tb);
/* The bitmap resource id of a command's picture (the stock picture map's,
 * else the command id), and an item's picture loaded for a command id. */
OBEXPORT uint32_t OBAPI FN_ToolItemMap(uint32_t command);
OBEXPORT void OBAPI FN_ToolItemLoad(FN_TOOLBAR* tb, FN_TOOLITEM* item, uint16_t command);
/* Buttons for design tools. A new bitmap (the caller deletes it) of one
 * button of a command's picture: an odd command below 0xFFFF is the
 * pressed look of the even one below it; commands 700 to 819 are palette
 * buttons, one arrow part wider; in text mode the text's text part under
 * the picture. A button face with the named picture (a stock name with
 * "!", else a picture file) drawn at x, y of the device context at the
 * size of the bars without texts. The message sent to the window with 0
 * and each stock picture name in order; the number of names plus 1. */
OBEXPORT HBITMAP OBAPI FN_ToolItemGetBitmap(FN_TOOLBAR* tb, uint16_t command, const char* text);
OBEXPORT void OBAPI FN_ToolItemDrawStock(FN_TOOLBAR* tb, HDC dc, int32_t x, int32_t y, const char* name);
OBEXPORT int32_t OBAPI FN_ToolItemListStock(FN_TOOLBAR* ignored, HWND window, UINT message);

/* Items by command in the groups of an owner: the state set (the previous
 * state, -1 when none matched), read (-1 when none), 2 when one is
 * disabled, else 0; and the command of items replaced (owner 0: any). */
OBEXPORT int32_t OBAPI FN_ToolItemSetState(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t state);
OBEXPORT int32_t OBAPI FN_ToolItemGetState(FN_TOOLBAR* tb, HWND owner, uint16_t command);
OBEXPORT int32_t OBAPI FN_ToolItemDisabled(FN_TOOLBAR* tb, HWND owner, uint16_t command);
/* A drop-down item made to show a command: with a text, that command and
 * text; without, the item's choice of that command becomes its current
 * choice (a command naming a choice changes its drop-down item). */
OBEXPORT void OBAPI FN_ToolItemSetItem(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t new_command,
                                       const char* text);
OBEXPORT void OBAPI FN_ToolItemReplace(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t new_command,
                                       const char* text);

/* Layout. */
OBEXPORT void OBAPI FN_ToolBarSize(FN_TOOLBAR* tb, uint32_t options);
OBEXPORT void OBAPI FN_ToolBarSizeRect(FN_TOOLBAR* tb, uint32_t options, const RECT* given);
OBEXPORT void OBAPI FN_ToolBarBorderSpace(FN_TOOLBAR* tb, RECT* space);
OBEXPORT void OBAPI FN_ToolBarLayoutBar(FN_TOOLBAR* tb, HWND bar, int32_t y_origin);

/* Painting of a fixed or floating bar window (y offset 0: the whole client
 * area with background and border) and of one item at its rectangle; the
 * two memory device contexts are scratch. */
OBEXPORT void OBAPI FN_ToolBarPaint(HWND window, HDC dc, int32_t y_offset);
OBEXPORT void OBAPI FN_ToolBarPaintItem(FN_TOOLBAR* tb, FN_TOOLITEM* item, HDC dc, HDC mem1, HDC mem2);

/* Floating groups: the outer size for an outer width (height << 16 |
 * width), and the placement of a floating group's window. */
OBEXPORT uint32_t OBAPI FN_ToolBarFloatSize(FN_TOOLBAR* tb, FN_TOOLGROUP* group, int32_t width);
OBEXPORT void OBAPI FN_ToolBarSizeFloat(FN_TOOLBAR* tb, uint16_t id);
OBEXPORT HWND OBAPI FN_ToolBarFloatCreate(FN_TOOLBAR* tb, FN_TOOLGROUP* group);
OBEXPORT void OBAPI FN_ToolBarFloatDestroy(HWND window);
/* A docked group floated in the window given, and a group docked at an
 * alignment, row and offset. */
OBEXPORT void OBAPI FN_ToolGroupFloat(FN_TOOLBAR* tb, FN_TOOLGROUP* group, HWND window);
OBEXPORT void OBAPI FN_ToolGroupDock(FN_TOOLBAR* tb, FN_TOOLGROUP* group, uint16_t alignment, int32_t row,
                                     int32_t offset);

/* The mouse and hover timer of both bar procedures; dragging a group (x, y
 * client coordinates of the window pressed), and the frame's client area in
 * screen coordinates less the reserve and the docked bars. */
OBEXPORT void OBAPI FN_ToolBarMouse(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Drop-down lists: the open list recorded (none when it closes), closed
 * whether it or its popup has the focus, and the list of a group's
 * drop-down item opened beside it in place of the one open before: a colour
 * well for a colour item, else a list of its choices (without a runtime
 * context the notification window is told with code 115 instead). */
OBEXPORT void OBAPI FN_ToolBarSetDropDown(FN_TOOLBAR* tb, HWND window);
OBEXPORT void OBAPI FN_ToolBarCloseDropDown(FN_TOOLBAR* tb);
OBEXPORT void OBAPI FN_ToolItemDropDown(FN_TOOLBAR* tb, uint16_t group, FN_TOOLITEM* item);
/* The buttons a cascading menu item's submenu made in the group become the
 * choices of its drop-down item (depth first, the first found the current
 * one), and the links broken again (current choice and command cleared). */
OBEXPORT void OBAPI FN_ToolItemLinkDropDown(struct obThis* C, FN_TOOLGROUP* group, FN_TOOLITEM* item,
                                            struct OB_OBJECT* object);
OBEXPORT void OBAPI FN_ToolItemUnlinkDropDown(struct obThis* C, FN_TOOLGROUP* group, FN_TOOLITEM* item);
/* The tools of every item of a bar window registered with the manager's
 * tooltip control (while tips are on), and every tool of the window
 * removed. */
OBEXPORT void OBAPI FN_ToolBarAddTips(FN_TOOLBAR* tb, HWND window);
OBEXPORT void OBAPI FN_ToolBarRemoveTips(FN_TOOLBAR* tb, HWND window);
OBEXPORT void OBAPI FN_ToolBarDragBegin(FN_TOOLBAR* tb, FN_TOOLGROUP* group, int32_t x, int32_t y);
OBEXPORT void OBAPI FN_ToolBarDragMove(HWND window, int32_t x, int32_t y);
OBEXPORT void OBAPI FN_ToolBarDrop(HWND window, int32_t x, int32_t y);
OBEXPORT void OBAPI FN_ToolBarDockArea(FN_TOOLBAR* tb, RECT* area);

/* The toolbars of application windows: an MDI frame's manager (its sheets
 * share it), a window's group of one bar index, the window's toolbars
 * built from its menu's items, and destroyed with the window. */
struct FN_CTLDATA;
struct FN_WNDCREATE;
OBEXPORT FN_TOOLBAR* OBAPI FN_WndToolbarManager(HWND window);
/* The frame's activation shown on the captions of its floating toolbars. */
OBEXPORT void OBAPI FN_WndToolbarActivate(HWND window, int32_t active);
OBEXPORT uint16_t OBAPI FN_WndToolbarCreateGroup(FN_TOOLBAR* tb, struct FN_CTLDATA* rec, uint16_t index);
OBEXPORT void OBAPI FN_WndToolbarBuild(struct obThis* C, HWND window, const struct FN_WNDCREATE* packet);
OBEXPORT void OBAPI FN_WndToolbarDestroy(struct obThis* C, HWND window);
/* Before a menu change: every group of the window loses its items (the
 * groups stay); after the rebuild the groups left without items end. */
OBEXPORT void OBAPI FN_WndToolbarRemove(struct obThis* C, HWND window);
OBEXPORT void OBAPI FN_WndToolbarPrune(struct obThis* C, HWND window);
/* A toolbar's move written back into the windows of bar index 0 and the
 * frame's kvm_tbnmoved fired; the frame's handling of the notifications a
 * bar window sends (1 when the window was a bar's, else 0). */
OBEXPORT void OBAPI FN_WndToolbarMoved(FN_TOOLBAR* tb, uint16_t id);
OBEXPORT int32_t OBAPI FN_WndToolbarNotify(HWND bar, uint32_t code, uint32_t low);
/* The accessors of the system functions, for MDI frames and sheets (0
 * for other windows, a missing group or an index out of range): a group's
 * visibility, alignment and title; its floating rectangle in layout units;
 * its row and offset; the thickness of the docked bar of a side (0 left to
 * 3 bottom); 1 when the frame places its client itself. */
OBEXPORT int32_t OBAPI FN_WndToolbarGet(struct obThis* C, HWND window, int32_t index, int32_t* visible,
                                        int32_t* alignment, const char** title);
OBEXPORT int32_t OBAPI FN_WndToolbarGetFloatPos(struct obThis* C, HWND window, int32_t index, int32_t* x, int32_t* y,
                                                int32_t* width, int32_t* height);
OBEXPORT int32_t OBAPI FN_WndToolbarGetFixedPos(struct obThis* C, HWND window, int32_t index, int32_t* row,
                                                int32_t* offset);
OBEXPORT int32_t OBAPI FN_WndToolbarSpace(struct obThis* C, HWND window, int32_t side);
OBEXPORT int32_t OBAPI FN_WndToolbarVisible(struct obThis* C, HWND window);
/* A menu item's changed field (its enabled or checked state) carried into
 * its toolbar button. */
struct FN_MENUITEM;
OBEXPORT void OBAPI FN_ToolItemMenuChanged(struct obThis* C, const struct FN_MENUITEM* rec, uint32_t field);
/* The title of every group of the frame's set (frame 1) or the sheets'
 * (0); a floating rectangle given in layout units, converted to pixels in
 * place, moving a shown floating group's window or else stored. */
OBEXPORT void OBAPI FN_WndToolbarSetTitle(FN_TOOLBAR* tb, const char* title, int32_t frame);
OBEXPORT void OBAPI FN_WndToolbarSetFloatPos(FN_TOOLBAR* tb, uint16_t id, int32_t* x, int32_t* y, int32_t* width,
                                            int32_t* height);
/* The toolbars' part in attribute assignments, set at the library's attach
 * and cleared at its detach. */
void fn_tb_attr_install(void);
void fn_tb_attr_remove(void);

#ifdef __cplusplus
}
#endif

#endif
