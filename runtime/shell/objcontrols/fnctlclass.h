/* The control classes of the window layer: the class table a record's
 * system class looks up (window class, control kind, kept-procedure family,
 * display resources, field reader), and the per-class attribute records the
 * field readers build as a record's class data. */
#ifndef KV_FNCTLCLASS_H
#define KV_FNCTLCLASS_H

#include <stdint.h>

#include "bgrsettings.h"
#include "fnctl_slots.h"
#include "shell/api/fnctldata.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*FN_FIELD_READER)(struct obThis* C, struct OB_OBJECT* object, FN_CTLDATA* rec);

/* Display resources a class's record takes, and whether it prepares its
 * colours for WM_CTLCOLOR*. */
enum { FN_CTLRES_BRUSH = 1, FN_CTLRES_FONT = 2, FN_CTLRES_ICON = 4, FN_CTLCOLOR_ANSWERS = 8 };

typedef struct FN_CTLCLASS {
  uint32_t class_id;
  const char* name;         /* the system class */
  const char* window_class; /* null: drawing objects, and classes without control */
  uint32_t kind;            /* FN_KIND_*, 0 for a class that keeps the kind it has */
  uint32_t slot;            /* FN_SLOT_*: the family sharing one kept class procedure */
  uint32_t flags;           /* FN_CTLRES_*, FN_CTLCOLOR_ANSWERS */
  FN_FIELD_READER reader;   /* null: no record can be filled */
} FN_CTLCLASS;

/* The class table's row of a system class; null for a class it leaves out. */
const FN_CTLCLASS* fn_ctl_class(uint32_t class_id);

/* A list read from an array field: a null-terminated array in the session
 * pool. Picture indexes end with FN_PICTURE_END; a tab stop list is a count
 * followed by that many values. */
enum { FN_PICTURE_END = 32767 };

/* Class data, words from 1 in the order of the fields. */
typedef struct FN_CHECKDATA {
  uint32_t checked, third_state;
} FN_CHECKDATA;

typedef struct FN_RADIODATA {
  uint32_t checked;
} FN_RADIODATA;

/* commandbutton: the first two words; picturebutton: all seven. */
typedef struct FN_BUTTONDATA {
  uint32_t cancel, is_default;
  uint32_t original_size;
  const char* picture_name;
  const char* disabled_name;
  uint32_t htext_align, vtext_align;
} FN_BUTTONDATA;

/* The pictures of a list's items: each item's picture index, the picture
 * names, their size and mask colour (picture classes only). */
typedef struct FN_ITEMPICTURES {
  int32_t* indexes;
  char** names;
  int32_t width, height;
  uint32_t mask_colour;
} FN_ITEMPICTURES;

/* The drop-down list boxes: with pictures or without. */
static inline int fn_is_dropdown_class(uint32_t id) {
  return id == KV_SYSCLASS_DROPDOWNLISTBOX || id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX;
}

typedef struct FN_COMBODATA {
  int32_t limit;
  char** items;
  FN_ITEMPICTURES pictures;
  int32_t ime_mode;
} FN_COMBODATA;

typedef struct FN_SCROLLDATA {
  uint32_t std_size; /* stdheight, or stdwidth for a vertical bar */
  int32_t min, max, position;
} FN_SCROLLDATA;

typedef struct FN_TRACKDATA {
  int32_t min, max, position, tick_frequency, page_size, line_size, slider_size;
  uint32_t slider, tick_marks;
} FN_TRACKDATA;

typedef struct FN_PROGRESSDATA {
  int32_t min, max, position, step;
  uint32_t smooth;
} FN_PROGRESSDATA;

typedef struct FN_LISTDATA {
  int32_t* tab_stops;
  char** items;
  FN_ITEMPICTURES pictures;
} FN_LISTDATA;

typedef struct FN_PICTURELIST {
  char** names;
  int32_t width, height;
  uint32_t mask_colour;
} FN_PICTURELIST;

typedef struct FN_LISTVIEWDATA {
  uint32_t delete_items, fixed_locations;
  char** items;
  int32_t* picture_indexes;
  FN_PICTURELIST large, small, state;
  int32_t sort_type;
  int32_t ime_mode;
  uint32_t ex_style;
  uint32_t changes; /* items inserted and deleted so far */
} FN_LISTVIEWDATA;

typedef struct FN_MLEDATA {
  int32_t limit;
  int32_t* tab_stops;
  uint32_t display_only, ignore_default_button;
  int32_t ime_mode;
} FN_MLEDATA;

#pragma pack(push, 4)
typedef struct FN_EDITMASKDATA {
  int32_t limit;
  int32_t* tab_stops;
  uint32_t display_only, ignore_default_button;
  int32_t mask_data_type;
  const char* mask;
  uint32_t autoskip, spin;
  const char* display_data;
  double increment;
  const char* minmax;
  uint32_t use_code_table;
  int32_t ime_mode;
} FN_EDITMASKDATA;
#pragma pack(pop)

typedef struct FN_OLEDATA {
  uint32_t focus_rectangle, is_drag_target;
  int32_t activation, display_type, contents_allowed, link_update_options;
  const char* binary_key;
  int32_t binary_index;
  const char* display_name;
  uint32_t cancel, is_default;
  int32_t alignment;
  uint32_t reserved;
  int32_t size_mode;
} FN_OLEDATA;

typedef struct FN_PICTUREDATA {
  uint32_t original_size;
  const char* picture_name;
  uint32_t invert, focus_rectangle;
  const char* url;
} FN_PICTUREDATA;

typedef struct FN_SLEDATA {
  int32_t limit;
  uint32_t display_only;
  int32_t ime_mode;
} FN_SLEDATA;

typedef struct FN_STATICDATA {
  int32_t alignment;
  uint32_t reserved;
  int32_t fill_pattern;
  uint32_t border_colour;
  uint32_t focus_rectangle;
  const char* url;
  uint32_t disabled_look;
} FN_STATICDATA;

typedef struct FN_TABDATA {
  uint32_t style_flags;
  int32_t selected_tab;
  uint32_t create_on_demand;
} FN_TABDATA;

typedef struct FN_TREEVIEWDATA {
  int32_t indent;
  uint32_t delete_items;
  FN_PICTURELIST pictures, state;
  int32_t sort_type;
  int32_t ime_mode;
  struct FN_TVEXTRA* extra; /* the item handles, level pictures and image lists */
} FN_TREEVIEWDATA;

typedef struct FN_USEROBJECTDATA {
  int32_t object_type; /* 0 visual, 1 external, 2 VBX */
  const char* class_name;
  const char* library_name;
  int32_t units_per_line, lines_per_page, units_per_column, columns_per_page;
  uint32_t tab_text_colour, tab_back_colour;
  const char* picture_name;
  uint32_t picture_mask_colour;
  const char* tip_text;
} FN_USEROBJECTDATA;

/* rowscriber and datastore. */
typedef struct FN_RZDATA {
  const char* data_object;
  const char* icon_name;
  const char* syntax; /* source syntax to compile instead, set by a caller */
} FN_RZDATA;

/* Drawing objects: line thickness and corner sizes in pixels. */
typedef struct FN_DRAWDATA {
  int32_t thickness;
  int32_t line_style;
  uint32_t line_colour;
  uint32_t fill_colour;
  int32_t fill_pattern;
  int32_t corner_height, corner_width;
} FN_DRAWDATA;

/* The records the engine's graph functions receive: packed, little-endian. */
#pragma pack(push, 1)
/* The graph's display-attribute and axis records, shared with the engine. */
typedef BgrDisplayAttributeSettings FN_GRDISPATTR;
typedef BgrAxisSettings FN_GRAXIS;

typedef struct FN_GRAPHDATA {
  uint32_t graph_type;
  uint32_t shade_colour;
  uint32_t zero;
  uint32_t overlap_percent;
  uint32_t spacing;
  FN_GRDISPATTR title;
  uint32_t elevation, rotation, perspective, depth;
  FN_GRAXIS series, category, values;
  uint32_t legend;
  FN_GRDISPATTR legend_dispattr;
  uint32_t focus_rectangle;
  uint32_t series_sort;
  uint32_t category_sort;
  FN_GRDISPATTR pie;
} FN_GRAPHDATA;

/* The creation record of a rich-text edit's window. */
typedef struct FN_RTCDATA {
  uint32_t field_back_colour; /* resolved to RGB */
  uint32_t hscroll_bar, vscroll_bar;
  uint32_t modified, word_wrap, picture_frame, returns_visible, spaces_visible, tabs_visible, fields_visible,
      field_names_visible, ruler_bar, tab_bar, tool_bar, header_footer, pop_menu;
  uint8_t zero1[16];
  uint32_t back_colour; /* resolved to RGB */
  uint32_t undo_depth;
  uint32_t zero2;
  const char* pointer;
  uint8_t zero3[18];
  uint32_t display_only;
  uint32_t left_margin, top_margin, right_margin, bottom_margin;
  const char* document_name;
  uint32_t zero4;
  uint32_t ime_mode;
} FN_RTCDATA;
#pragma pack(pop)

/* Readers: exported forms of FN_CtlDataInit (any class, user objects), the
 * rowscriber's and data store's readers of a record whose object is set,
 * a menu item's record from its menu object, a string field of the
 * session's application object (null without one). */
OBEXPORT int32_t OBAPI FN_FieldGetCtl(struct obThis* C, struct OB_OBJECT* object, uint32_t class_id, FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_FieldGetUO(struct obThis* C, struct OB_OBJECT* object, FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_FieldGetRZ(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_FieldGetDS(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_FieldGetMN(struct obThis* C, struct OB_OBJECT* menu, FN_MENUITEM* item);
OBEXPORT const char* OBAPI FN_FieldGetAppString(struct obThis* C, uint32_t index);
/* The axis and display-attribute records of the graxis or grdispattr
 * object a field holds: 1 when it holds one, else 0 and an empty record. */
OBEXPORT int32_t OBAPI FN_GraphReadAxis(struct obThis* C, struct OB_OBJECT* graph, uint32_t index, FN_GRAXIS* rec);
OBEXPORT int32_t OBAPI FN_GraphReadDispAttr(struct obThis* C, struct OB_OBJECT* owner, uint32_t index,
                                            FN_GRDISPATTR* rec);

/* Controls: the records of all controls of a window, user object or tab
 * (the first, 0 for none, (FN_CTLDATA*)-1 on failure) with their windows
 * when a parent is given; a list of records freed; a control window's
 * post-creation step. */
OBEXPORT FN_CTLDATA* OBAPI FN_CtlCreateAll(struct obThis* C, struct OB_OBJECT* object, HWND parent);
OBEXPORT void OBAPI FN_CtlFreeAll(struct obThis* C, FN_CTLDATA* first);
void OBAPI FN_CtlCreateFinish(struct obThis* C, FN_CTLDATA* rec);

/* A control window given its class's border look and window procedure, and
 * given back the procedure it had. */
OBEXPORT void OBAPI FN_CtlSubclass(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT void OBAPI FN_CtlUnsubclass(struct obThis* C, FN_CTLDATA* rec);

/* A window's menu object (its menuid field), or null; a blank menu name
 * destroys the object, empties the name and clears the field. */
OBEXPORT struct OB_OBJECT* OBAPI FN_WndGetMenuInst(struct obThis* C, struct OB_OBJECT* window);

/* Display resources made and released; the colour answer to WM_CTLCOLOR*
 * of a record, and of a control window (or its fall-back); a script colour
 * as RGB. */
OBEXPORT void OBAPI FN_CtlResCreate(struct obThis* C, FN_CTLDATA* rec);
/* Steps of FN_CtlResCreate alone: the brush, the cursor of the pointer
 * name, the font, the icons; each for the classes that have it. True when
 * the control wants repainting with erase (a new brush, a minimized
 * window's icon), which is left to the caller. */
enum { FN_RESSTEP_BRUSH = 1, FN_RESSTEP_CURSOR = 2, FN_RESSTEP_FONT = 4, FN_RESSTEP_ICON = 8, FN_RESSTEP_ALL = 15 };
int fn_ctl_res_steps(struct obThis* C, FN_CTLDATA* rec, uint32_t steps);
OBEXPORT void OBAPI FN_CtlResFree(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT HBRUSH OBAPI FN_CtlColor(struct obThis* C, FN_CTLDATA* rec, HDC dc);
OBEXPORT HBRUSH OBAPI FN_CtlColorMsg(HWND control, HWND fallback, HDC dc);

#ifdef __cplusplus
static_assert(sizeof(FN_GRDISPATTR) == 94 && __builtin_offsetof(FN_GRDISPATTR, font) == 26 &&
                  __builtin_offsetof(FN_GRDISPATTR, format) == 86,
              "display attributes of 94 bytes");
static_assert(sizeof(FN_GRAXIS) == 306 && __builtin_offsetof(FN_GRAXIS, major_divisions) == 32 &&
                  __builtin_offsetof(FN_GRAXIS, dispattr) == 84 && __builtin_offsetof(FN_GRAXIS, data_type) == 272 &&
                  __builtin_offsetof(FN_GRAXIS, min_datetime) == 282,
              "axis record of 306 bytes");
static_assert(sizeof(FN_GRAPHDATA) == 1252 && __builtin_offsetof(FN_GRAPHDATA, title) == 20 &&
                  __builtin_offsetof(FN_GRAPHDATA, series) == 130 && __builtin_offsetof(FN_GRAPHDATA, legend) == 1048 &&
                  __builtin_offsetof(FN_GRAPHDATA, focus_rectangle) == 1146 &&
                  __builtin_offsetof(FN_GRAPHDATA, pie) == 1158,
              "graph record of 1252 bytes");
static_assert(sizeof(FN_RTCDATA) == 146 && __builtin_offsetof(FN_RTCDATA, back_colour) == 80 &&
                  __builtin_offsetof(FN_RTCDATA, pointer) == 92 && __builtin_offsetof(FN_RTCDATA, display_only) == 114 &&
                  __builtin_offsetof(FN_RTCDATA, document_name) == 134 &&
                  __builtin_offsetof(FN_RTCDATA, ime_mode) == 142,
              "rich-text creation record of 146 bytes");
static_assert(sizeof(FN_LISTVIEWDATA) == 20 * 4 && sizeof(FN_TREEVIEWDATA) == 13 * 4 &&
                  sizeof(FN_USEROBJECTDATA) == 12 * 4 && sizeof(FN_OLEDATA) == 14 * 4 &&
                  sizeof(FN_EDITMASKDATA) == 14 * 4 && __builtin_offsetof(FN_EDITMASKDATA, increment) == 9 * 4,
              "class data at their word numbers");
#endif

#ifdef __cplusplus
}
#endif

#endif
