/* The edit mask: a pattern that fixes how a value of one data type is shown
 * and typed in an edit field, the field window "KVEDIT70" that keeps a
 * compiled mask beside the platform edit control, and the value functions
 * through which programs put values into a field and read them back.
 *
 * Every function takes the field window; a window without a field record
 * does nothing and answers as stated. Results are allocated in the field's
 * pool and freed by the caller with kvstg_fee. The same declarations serve
 * the runtime library and the engine library. */
#ifndef KV_KVEDIT_H
#define KV_KVEDIT_H

#include <stddef.h>

#include "kvapi.h"
#include "kvstg.h"
#include "shdt.h"
#include "windef.h"

/* Data types of a field (KVE_DATATYPE) and what a value of each points to. */
#define KVE_STRING 1   /* NUL-terminated multibyte text */
#define KVE_NUMBER 2   /* double */
#define KVE_DATE 3     /* SH_TIME, date part */
#define KVE_TIME 4     /* SH_TIME, time part */
#define KVE_DATETIME 5 /* SH_TIME */
#define KVE_DECIMAL 6  /* SH_DEC */
typedef DWORD KVE_DATATYPE;

/* The result of KVE_FmtFormatData: record and text in one pool block, freed
 * by one kvstg_fee of the record. */
typedef struct KVE_FORMATTED {
  char* text;
  DWORD flags;          /* KVE_FMT_* */
  DWORD first_position; /* byte offset of the first input position */
} KVE_FORMATTED;
#define KVE_FMT_DONE 0x1
#define KVE_FMT_LITERALS 0x4000
#define KVE_FMT_LITERAL_AFTER_FIRST 0x8000

/* The creation record of a field: the window-creation parameter of a
 * "KVEDIT70" window and the second argument of KVE_Init; read at creation
 * only. */
typedef struct KVE_CREATE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  DWORD unused;
  const char* mask;
  KVE_DATATYPE type;
  const char* value;
  const char* spin_range;
  DWORD spin_increment;
  const char* code_table;
  DWORD flags; /* KVE_CREATE_* */
} KVE_CREATE;
#define KVE_CREATE_AUTOSKIP 0x1
#define KVE_CREATE_SPIN 0x2
#define KVE_CREATE_LIST_ONLY 0x4
#define KVE_CREATE_CODE_TABLE 0x8

#ifdef __cplusplus
static_assert(sizeof(KVE_FORMATTED) == 12, "KVE_FORMATTED is a record of 12 bytes");
static_assert(offsetof(KVE_FORMATTED, flags) == 4 && offsetof(KVE_FORMATTED, first_position) == 8,
              "KVE_FORMATTED layout");
static_assert(sizeof(KVE_CREATE) == 40, "KVE_CREATE is a record of 10 words");
static_assert(offsetof(KVE_CREATE, mask) == 12 && offsetof(KVE_CREATE, type) == 16 &&
                  offsetof(KVE_CREATE, value) == 20 && offsetof(KVE_CREATE, spin_range) == 24 &&
                  offsetof(KVE_CREATE, spin_increment) == 28 && offsetof(KVE_CREATE, code_table) == 32 &&
                  offsetof(KVE_CREATE, flags) == 36,
              "KVE_CREATE layout");
#endif

/* Compiles the mask (null: empty) for the type into the field and shows the
 * empty value: 1 when it was taken, 0 when the type's default replaced it,
 * 1 without a field record. */
KVEXPORT int KVAPI KVE_FmtSetMask(HWND window, const char* mask, int type);
/* The value (of the field's type; null: the empty value) as display text. */
KVEXPORT KVE_FORMATTED* KVAPI KVE_FmtFormatData(HWND window, const void* value);
/* The raw input of a display text: a text, or an SH_TIME for the date and
 * time types; null for an empty text. */
KVEXPORT void* KVAPI KVE_FmtUnformatData(HWND window, const char* text);
/* The field's data type, 0 without a field record. */
KVEXPORT short KVAPI KVE_FmtGetDataType(HWND window);

/* Shows a value of the field's type, or one given as text; the answers carry
 * no meaning. */
KVEXPORT int KVAPI KVE_FmtSetData(HWND window, const void* value);
KVEXPORT int KVAPI KVE_FmtSetDataString(HWND window, const char* text);
/* The value typed: a text for strings and numbers, an SH_TIME for the date
 * and time types, null for no value. */
KVEXPORT void* KVAPI KVE_FmtGetData(HWND window);

/* Makes an existing edit window a field; the spin's window when it made one,
 * else the answer of setting the value or the mask. */
KVEXPORT DWORD KVAPI KVE_Init(HWND window, const KVE_CREATE* create);
KVEXPORT void KVAPI KVE_SetAutoskip(HWND window, int on);
/* Keeps the text clear of the spin at the field's right edge. */
KVEXPORT void KVAPI KVE_UtilSetFormatRect(HWND window);
/* The spin settings: the step (0 counts as 1), the range text (minimum "~"
 * maximum), the code-table text (entries "/display<tab>data"), and the
 * flags KVE_SPIN_* that choose list-only and code-table use. */
#define KVE_SPIN_LIST_ONLY 0x10000000
#define KVE_SPIN_CODE_TABLE 0x8000000
KVEXPORT void KVAPI KVE_SetSpin(HWND window, int increment, const char* range, const char* code_table, DWORD flags);

/* The spin of a field: made (at the field's right edge) and taken away;
 * the field's spin flag stays as it is. */
KVEXPORT void KVAPI KVE_CreateSpin(HWND window);
KVEXPORT void KVAPI KVE_DestroySpin(HWND window);
/* The colour (RGB, 0 none) the spin's background is filled with. */
KVEXPORT void KVAPI KVE_SetSpinBkColor(HWND window, DWORD color);
/* Paints the field's spin in the rectangle (null: the spin's client area)
 * with the pressed state of each button. */
KVEXPORT void KVAPI KVE_PaintSpin(HWND window, HDC dc, const RECT* rect);
/* Paints an unpressed spin at the rectangle's right end; its width. */
KVEXPORT int KVAPI KVE_PaintSpinOnce(const RECT* rect, HDC dc);
/* A range bound read by the field's mask or freely: 0 when the text gave a
 * value (1 without a field record). */
KVEXPORT short KVAPI KVE_SpinDateRange(HWND window, SH_TIME* out, const char* text);
/* 1 when a is greater than b for the field's type (doubles for numbers,
 * SH_TIME for the date and time types), else 0. */
KVEXPORT int KVAPI KVE_SpinRangeCompare(HWND window, const void* a, const void* b);
/* The window procedure of the class "spin". */
KVEXPORT LRESULT KVAPI KVE_SpinWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* The width of a spin: the system's vertical scroll-bar width (the second
 * argument is not read). */
KVEXPORT int KVAPI KVE_GetSpinWidth(HWND window, int unused);

/* The window procedure of the class "KVEDIT70". */
KVEXPORT LRESULT KVAPI KVE_SuperEditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
