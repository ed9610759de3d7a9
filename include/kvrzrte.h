/* The interface between the engine and the rich-text control library that
 * shows a control of the rich-text presentation: the records the two
 * exchange and the callbacks the engine exports for the library. The
 * library finds the engine instance through the host window ("window"
 * below), whose window long 0 holds it.
 *
 * The host window (class "KVRTC70RZ") keeps the library's data in its
 * window property "RTC": a global memory block whose first word points to
 * the library's control data; the library's window procedure is the
 * pointer kept at byte RZRTE_WNDPROC_OFFSET of that data. The engine
 * creates the window with an RZRTE_CREATE record as its creation
 * parameter. */
#ifndef KV_KVRZRTE_H
#define KV_KVRZRTE_H

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_OBJECT;

/* The property of the host window that holds the library's data, and the
 * place of the library's window procedure in its control data. */
#define RZRTE_PROPERTY "RTC"
#define RZRTE_WNDPROC_OFFSET 390

/* The export of the library the host window calls to create its editor. */
#define RZRTE_LIBRARY "kvrtc70j.dll"
#define RZRTE_LIBRARY_PROC "RTC_WndProc"

/* Messages of the library's control that the engine sends. */
#define RZRTE_MSG_COMPUTE_DEFINED 0x0C17 /* lParam: five words (name, expression, 0, 0, format) */
#define RZRTE_MSG_FIELDS_READY 0x0C22
#define RZRTE_MSG_DOCUMENT_READY 0x0C20
#define RZRTE_MSG_ROWS_LOADED 0x0BEB
#define RZRTE_MSG_ROWS_SHOWN 3114   /* answer: how many rows the control shows */
#define RZRTE_MSG_CURRENT_CELL 3122 /* wParam column (0: -column count), lParam row; negative: refused */
/* What lies under the mouse pointer: the row (from 1), the band (1 detail,
 * 2 header, 3 footer) and the object's name (wParam the buffer's size
 * without the zero, lParam the buffer). */
#define RZRTE_MSG_POINTER_ROW 3096
#define RZRTE_MSG_POINTER_OBJECT 3098
#define RZRTE_MSG_POINTER_BAND 3113
/* The current field's text (answer: the control's text, or null), its
 * length (negative: none), and a new text for it (lParam the text). */
#define RZRTE_MSG_CURRENT_TEXT 3100
#define RZRTE_MSG_CURRENT_TEXT_LENGTH 3101
#define RZRTE_MSG_SET_TEXT 3004
/* An item set from outside (wParam the column, lParam the row from 1),
 * and a column's definition changed (both 0): the control shows its
 * fields again. */
#define RZRTE_MSG_ITEM_CHANGED 3102
#define RZRTE_MSG_REDISPLAY 3106
/* A document setting (wParam its code, lParam the value) and the reading
 * of one (wParam its code, lParam 0; answer: the setting). The codes run
 * from 3072 to 3087. */
#define RZRTE_MSG_SET_OPTION 3070
#define RZRTE_MSG_GET_OPTION 3071
/* Building a document: the place of what is inserted next (wParam a
 * length, lParam a field number), the clipboard's text pasted there, an
 * input field inserted there (wParam 0x20, lParam its name), and the
 * document's text: its length in bytes (0 or -1: none), and a copy of it
 * (lParam a buffer of the length and one byte more). */
#define RZRTE_MSG_SELECT 0x0BF0
#define RZRTE_MSG_PASTE 0x0BC3
#define RZRTE_MSG_INSERT_FIELD 0x0BBE
#define RZRTE_MSG_TEXT_LENGTH 0x0BE9
#define RZRTE_MSG_GET_TEXT 0x0BE8

#pragma pack(push, 1)

/* The creation record (142 bytes; bytes not named are zero). */
typedef struct RZRTE_CREATE {
  uint32_t input_field_back_color;
  uint32_t hscroll, vscroll;
  uint32_t reserved_a;
  uint32_t wordwrap, pictureframe, returnsvisible, spacesvisible, tabsvisible;
  uint32_t inputfieldsvisible, inputfieldnamesvisible, rulerbar, tabbar, toolbar;
  uint32_t headerfooter, popmenu;
  const char* detail_text;
  const char* header_text;
  const char* footer_text;
  const char* initial_file;
  uint32_t back_color;
  uint32_t reserved_b[2];
  const char* pointer_text;
  struct RZ_OBJECT* first_compute; /* the computed fields, linked through their next */
  struct RZ_OBJECT* first_column;  /* the column fields, linked through their next */
  uint32_t reserved_c;
  uint16_t units_scale; /* 1000 thousandths of an inch, else 2540 */
  uint32_t one;
  uint32_t displayonly;
  uint8_t reserved_d[24];
} RZRTE_CREATE;

/* An input field of a column (rzrte_column). */
typedef struct RZRTE_FIELD {
  const char* name;
  uint16_t flags; /* RZRTE_F_* */
  int16_t width;  /* pixels, for the current row */
  struct RZ_OBJECT* object;
  char* format; /* a pool copy of the display format, when the object has one */
} RZRTE_FIELD;

/* A computed field (rzrte_compute). */
typedef struct RZRTE_COMPUTE {
  const char* name;
  const char* expression;
  uint16_t flags;
  int16_t width;
  struct RZ_OBJECT* object;
  char* format;
} RZRTE_COMPUTE;

/* The print settings (rzrte_print_info, rzrte_print_info_set). */
typedef struct RZRTE_PRINT {
  const char* page_range;
  const char* document_name;
  const char* device_name;
  const char* port;
  int32_t margin_left, margin_right, margin_top, margin_bottom; /* the object's units */
  uint16_t copies;
  uint16_t parity; /* 0 all, 1 even, 2 odd */
  uint16_t paper_size;
  uint16_t paper_source;
  uint16_t orientation;
  uint32_t collate;
  uint32_t richtext_printing;
  uint32_t unused;
  uint32_t prompt;
  uint32_t no_user_prompt;
} RZRTE_PRINT;

#pragma pack(pop)

#define RZRTE_F_ALIGNED 0x0001u   /* the alignment attribute is not 0 */
#define RZRTE_F_INPUT 0x0004u     /* columns: the field takes input */
#define RZRTE_F_VISIBLE 0x0020u   /* the visible attribute is not 0 */
#define RZRTE_F_LINEREMOVE 0x0040u
#define RZRTE_F_FIXEDWIDTH 0x0080u /* the width does not follow the value */
#define RZRTE_F_MULTILINE 0x0100u

/* The error-exit area the library hands to rzrte_terminate_check. */
#define RZRTE_EXIT_AREA_SIZE 64

#ifdef __cplusplus
static_assert(sizeof(RZRTE_CREATE) == 142 && offsetof(RZRTE_CREATE, detail_text) == 64 &&
                  offsetof(RZRTE_CREATE, back_color) == 80 && offsetof(RZRTE_CREATE, pointer_text) == 92 &&
                  offsetof(RZRTE_CREATE, first_column) == 100 && offsetof(RZRTE_CREATE, units_scale) == 108 &&
                  offsetof(RZRTE_CREATE, one) == 110 && offsetof(RZRTE_CREATE, displayonly) == 114,
              "creation record of the rich-text host");
static_assert(sizeof(RZRTE_FIELD) == 16 && offsetof(RZRTE_FIELD, width) == 6 && offsetof(RZRTE_FIELD, format) == 12,
              "field record");
static_assert(sizeof(RZRTE_COMPUTE) == 20 && offsetof(RZRTE_COMPUTE, flags) == 8 &&
                  offsetof(RZRTE_COMPUTE, object) == 12 && offsetof(RZRTE_COMPUTE, format) == 16,
              "computed-field record");
static_assert(sizeof(RZRTE_PRINT) == 62 && offsetof(RZRTE_PRINT, copies) == 32 &&
                  offsetof(RZRTE_PRINT, orientation) == 40 && offsetof(RZRTE_PRINT, collate) == 42 &&
                  offsetof(RZRTE_PRINT, richtext_printing) == 46 && offsetof(RZRTE_PRINT, prompt) == 54 &&
                  offsetof(RZRTE_PRINT, no_user_prompt) == 58,
              "print record");
#endif

/* The callbacks. Those that take a window answer 0 (or do nothing) for a
 * window that carries no engine instance. Rows are counted from 1. */
KVEXPORT LRESULT CALLBACK rzrte_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT int32_t KVAPI rzrte_check_tblcol_compute(HWND window, int32_t column);
KVEXPORT int32_t KVAPI rzrte_check_gobcol_update(struct RZ_OBJECT* column_object);
KVEXPORT void KVAPI rzrte_column(HWND window, struct RZ_OBJECT* column_object, RZRTE_FIELD* out);
KVEXPORT const char* KVAPI rzrte_column_name(struct RZ_OBJECT* first, int32_t column);
KVEXPORT int32_t KVAPI rzrte_column_updateable(struct RZ_OBJECT* first, int32_t column);
KVEXPORT void KVAPI rzrte_compute(HWND window, struct RZ_OBJECT* compute, RZRTE_COMPUTE* out);
KVEXPORT int32_t KVAPI rzrte_delete_row(HWND window, int32_t row);
KVEXPORT char* KVAPI rzrte_expr_compute(HWND window, struct RZ_OBJECT* compute, int32_t row);
KVEXPORT char* KVAPI rzrte_format_column(HWND window, const char* format, int32_t column, int32_t row,
                                         int32_t* result);
KVEXPORT const char* KVAPI rzrte_get_initial_value(HWND window, int32_t column);
KVEXPORT int32_t KVAPI rzrte_insert_row(HWND window, int32_t row);
KVEXPORT struct RZ_OBJECT* KVAPI rzrte_next_column(struct RZ_OBJECT* column_object);
KVEXPORT struct RZ_OBJECT* KVAPI rzrte_next_compute(struct RZ_OBJECT* compute);
KVEXPORT int32_t KVAPI rzrte_notify(HWND window, int32_t code);
KVEXPORT void KVAPI rzrte_print_info(HWND window, RZRTE_PRINT* out);
KVEXPORT void KVAPI rzrte_print_info_set(HWND window, const RZRTE_PRINT* settings);
KVEXPORT void KVAPI rzrte_print_info_set_margins(HWND window, int32_t left, int32_t right, int32_t top,
                                                 int32_t bottom);
KVEXPORT void KVAPI rzrte_print_preview_set(HWND window, int32_t on);
KVEXPORT void KVAPI rzrte_printingmore_off(HWND window);
KVEXPORT void KVAPI rzrte_print_cleanup(HWND window);
KVEXPORT int32_t KVAPI rzrte_retrieve_as_required(HWND window);
KVEXPORT int32_t KVAPI rzrte_retrieve_pending(HWND window);
KVEXPORT int32_t KVAPI rzrte_set_notifyarg(HWND window, int32_t index, int32_t value);
KVEXPORT int32_t KVAPI rzrte_set_notifyarg_rzo(HWND window, int32_t index, struct RZ_OBJECT* first, int32_t column);
KVEXPORT void KVAPI rzrte_set_units(HWND window, int32_t measure);
KVEXPORT int32_t KVAPI rzrte_terminate_check(HWND window, void* save_area);
KVEXPORT void KVAPI rzrte_terminate_save(HWND window, void* save_area);
KVEXPORT int32_t KVAPI rzrte_update_inputfield(HWND window, int32_t row, int32_t column, const char* text,
                                               struct RZ_OBJECT* first, int32_t notify, int32_t clear);

#ifdef __cplusplus
}
#endif

#endif
