/* The records of the window layer: the control data record of every visual
 * object and data store, a window's own data, a menu item's record, and the
 * lists of active records a session keeps. */
#ifndef KV_FNCTLDATA_H
#define KV_FNCTLDATA_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"
#include "winmenu.h"

struct OB_OBJECT;
struct SH_LIST;

#ifdef __cplusplus
extern "C" {
#endif

/* One record per visual object or data store, zero-filled in the session's
 * pool. A record with a window is found from it through the window property
 * "CTLDATA". */
typedef struct FN_CTLDATA {
  uint32_t class_id;           /* the object's nearest system class */
  struct OB_OBJECT* object;    /* counted reference while active (a data store's uncounted) */
  char* class_name;            /* window class, owned; null without one */
  WNDPROC original_proc;       /* rowscriber and datastore records */
  uint32_t style;
  uint32_t ex_style;
  HWND window;                 /* a drawing object's: the window it is drawn in */
  HWND next_tab;
  HWND prev_tab;
  HFONT font;
  HICON large_icon;
  HICON small_icon;
  HBRUSH background;
  HCURSOR cursor;
  int32_t x, y, width, height; /* a line's: begin x, begin y, end x, end y */
  uint32_t border;
  int32_t tab_order;
  uint32_t accelerator;
  uint32_t drag_auto;
  uint32_t bring_to_top;
  uint32_t back_colour;
  uint32_t text_colour;
  const char* tag;
  char* text;
  const char* pointer;
  const char* drag_icon;
  LOGFONTA font_desc;          /* lfHeight -1: no font of its own */
  void* class_data;            /* per-class attributes, owned */
  void* runtime_data;          /* per-class run-time record, owned */
  struct FN_CTLDATA* first_child;
  struct FN_CTLDATA* next_sibling;
  struct obThis* owner_ctx;
  uint32_t control_kind;       /* FN_KIND_* */
  HWND owner_window;
  struct SH_LIST* dde_conversations;
  struct SH_LIST* dde_servers;
  uint32_t owns_object;        /* the record destroys its object */
} FN_CTLDATA;

/* Control kinds (FN_KIND_*, set from the system class when a record becomes
 * active) and the field indexes of the visual classes (FNF_<CLASS>_<FIELD>),
 * generated from the control class table. */
#include "fnctl_fields.h"

/* System class ids the window layer tells apart. */
enum {
  FN_CLASS_USEROBJECT = KV_SYSCLASS_USEROBJECT,
  FN_CLASS_ROWSCRIBER = KV_SYSCLASS_ROWSCRIBER,
  FN_CLASS_DATASTORE = KV_SYSCLASS_DATASTORE,
  FN_CLASS_WINDOW = KV_SYSCLASS_WINDOW,
  FN_CLASS_GRAPH = KV_SYSCLASS_GRAPH,
  FN_CLASS_MENU = KV_SYSCLASS_MENU
};

/* Window kinds of a window's data. */
enum { FN_WND_MAIN = 0, FN_WND_CHILD = 1, FN_WND_POPUP = 2, FN_WND_RESPONSE = 3, FN_WND_MDI = 4, FN_WND_SHEET = 5 };
/* Window types (the windowtype field): 0 to 4 are the kinds of the same
 * number; 5 is an MDI frame with a micro-help bar. */
enum { FN_WND_TYPE_MDIHELP = 5 };

/* The run-time record of a window's control data. */
typedef struct FN_WNDDATA {
  HWND first_tab;
  uint32_t closing;
  uint32_t opened;            /* opened through the window layer; its end may end a loop */
  HWND focus_control;
  HWND cancel_button;
  HWND default_button;
  HWND current_default;
  uint16_t kind;              /* FN_WND_* */
  uint16_t reserved;
  HMENU menu;
  HACCEL accelerators;
  uint32_t hscroll, vscroll;  /* range low 16 bits, position high 16 bits */
  uint32_t hstep, vstep;      /* page low 16 bits, line high 16 bits */
  HWND help_window;
  uint32_t help_height;
  HFONT help_font;
  char* help_text;
  HMENU window_list_menu;
  void* toolbar;
  uint16_t toolbar_groups[16];  /* the window's toolbar group of each bar index, 0 none */
} FN_WNDDATA;

/* The run-time record of an OLE control window (11 words): its OLE control
 * object, a word the window layer does not use, the design flag (1 while
 * the session is not active), and the border widths (left, top,
 * right, bottom) the object active in place took in the document window
 * and in the frame. */
typedef struct FN_OLEWNDDATA {
  void* control;
  uint32_t reserved;
  int32_t design;
  int32_t doc_border[4];
  int32_t frame_border[4];
} FN_OLEWNDDATA;

/* A menu item's record in the session's pool. */
typedef struct FN_MENUITEM {
  HWND owner;                 /* (HWND)-1 while its bar is not bound to a window */
  HMENU command_menu;
  HMENU holding_menu;
  HMENU submenu;
  uint16_t item_id;
  uint16_t reserved;
  int32_t position;           /* among the visible items, -1 when not shown */
  uint32_t in_menu_bar;
  struct FN_MENUITEM* parent;
  struct FN_MENUITEM* first_child;
  struct FN_MENUITEM* first_of_level;
  struct FN_MENUITEM* next_of_level;
  char* text;
  uint32_t visible;
  uint32_t enabled;
  uint16_t flags;             /* MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_DEFAULT */
  uint16_t reserved2;
  uint32_t shortcut;
  char* tag;
  struct OB_OBJECT** items;   /* null-terminated, owned */
  struct OB_OBJECT* item_object; /* counted reference held for the active menu list */
} FN_MENUITEM;

/* An entry of the menu and window listings: a binary record of 74 bytes. */
#pragma pack(push, 1)
typedef struct FN_RTLISTENTRY {
  uint16_t zero;
  const char* name;           /* the global variable's name */
  const char* kind;           /* "menu" or "window" */
  uint32_t value[2];          /* the global variable's value item */
  uint8_t reserved[56];
} FN_RTLISTENTRY;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FN_CTLDATA) == 54 * 4, "54 words");
static_assert(__builtin_offsetof(FN_CTLDATA, font_desc) == 29 * 4 && __builtin_offsetof(FN_CTLDATA, owns_object) == 53 * 4,
              "fields stand at their word numbers");
static_assert(sizeof(FN_RTLISTENTRY) == 74 && __builtin_offsetof(FN_RTLISTENTRY, value) == 10,
              "listing entry of 74 bytes");
#endif

#ifdef __cplusplus
}
#endif

#endif
