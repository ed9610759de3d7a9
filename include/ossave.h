/* Tabular export writers: eleven families of four operations each, driven in
 * the order Begin once, Column once per column, Item once per cell (row by
 * row), End once whenever Begin gave a context. Begin answers a context or
 * null; Column, Item and End answer 1 or 0. No messages are shown. */
#ifndef KV_OSSAVE_H
#define KV_OSSAVE_H

#include <stddef.h>

#include "kvapi.h"
#include "kvstg.h"
#include "osfile.h"
#include "shformat.h"

/* Value kinds of a column: what an item's value pointer points to. */
typedef enum OS_SAVE_KIND {
  OS_SAVE_TEXT = 1,     /* NUL-terminated multibyte text */
  OS_SAVE_NUMBER = 2,   /* double */
  OS_SAVE_DATETIME = 3, /* SH_TIME (SQL family: ready literal text) */
  OS_SAVE_DATE = 4,     /* SH_TIME (SQL family: ready literal text) */
  OS_SAVE_TIME = 5,     /* SH_TIME (SQL family: ready literal text) */
  OS_SAVE_DECIMAL = 6   /* SH_DEC */
} OS_SAVE_KIND;

/* Flags of Begin. */
#define OS_SAVE_HEADERS 1
#define OS_SAVE_NO_FILE 4

#define OS_SAVE_STEM_SIZE 260
#define OS_SAVE_FORMAT_SIZE 20

typedef struct OS_SAVE_COLUMN {
  char* name;
  DWORD width;
  BYTE kind;
} OS_SAVE_COLUMN;

/* The clipboard family's memory text, kept where the other families keep
 * their file. */
typedef struct OS_SAVE_MEMTEXT {
  char* text;
  DWORD capacity;
  DWORD length;
} OS_SAVE_MEMTEXT;

typedef struct OS_SAVE_CONTEXT {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  void* storage; /* IStorage of the Excel 5 family */
  void* stream;  /* IStream of the Excel 5 family */
  LONG row_count;
  LONG rows_written;
  LONG width_sum;
  LONG column_count;
  LONG current_column;
  DWORD flags;
  char stem[OS_SAVE_STEM_SIZE];
  SH_FORMAT number_format[OS_SAVE_FORMAT_SIZE];
  SH_FORMAT date_format[OS_SAVE_FORMAT_SIZE];
  SH_FORMAT time_format[OS_SAVE_FORMAT_SIZE];
  SH_FORMAT datetime_format[OS_SAVE_FORMAT_SIZE];
  union {
    OS_FILE file;
    OS_SAVE_MEMTEXT mem;
  } out;
  OS_SAVE_COLUMN columns[1]; /* column_count records */
} OS_SAVE_CONTEXT;

#ifdef __cplusplus
static_assert(sizeof(OS_SAVE_COLUMN) == 12, "column record");
static_assert(offsetof(OS_SAVE_CONTEXT, row_count) == 16 && offsetof(OS_SAVE_CONTEXT, flags) == 36, "context fields");
static_assert(offsetof(OS_SAVE_CONTEXT, stem) == 40 && offsetof(OS_SAVE_CONTEXT, out) == 380, "context fields");
#endif

#define OS_SAVE_FAMILY(F)                                                                                    \
  KVEXPORT OS_SAVE_CONTEXT* KVAPI osSave##F##Begin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, \
                                                   LONG rows, LONG columns, DWORD flags);                   \
  KVEXPORT int KVAPI osSave##F##Column(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind);      \
  KVEXPORT int KVAPI osSave##F##Item(OS_SAVE_CONTEXT* ctx, const void* value);                              \
  KVEXPORT int KVAPI osSave##F##End(OS_SAVE_CONTEXT* ctx)

OS_SAVE_FAMILY(Clip);
OS_SAVE_FAMILY(Text);
OS_SAVE_FAMILY(Csv);
OS_SAVE_FAMILY(Sql);
OS_SAVE_FAMILY(Dif);
OS_SAVE_FAMILY(Sylk);
OS_SAVE_FAMILY(Dbase2);
OS_SAVE_FAMILY(Dbase3);
OS_SAVE_FAMILY(Excel);
OS_SAVE_FAMILY(Excel5);
OS_SAVE_FAMILY(Wk);

/* The four operations of one family, as the save-as driver holds them. */
typedef struct OS_SAVE_FAMILY_OPS {
  OS_SAVE_CONTEXT*(KVAPI* begin)(KVSTG_POOL*, KVSTG_SUBPOOL*, const char*, LONG, LONG, DWORD);
  int(KVAPI* column)(OS_SAVE_CONTEXT*, const char*, DWORD, int);
  int(KVAPI* item)(OS_SAVE_CONTEXT*, const void*);
  int(KVAPI* end)(OS_SAVE_CONTEXT*);
} OS_SAVE_FAMILY_OPS;

/* The family of a save-as format number (negative: the same family, and
 * *flags gets OS_SAVE_HEADERS). */
KVEXPORT const OS_SAVE_FAMILY_OPS* KVAPI osSaveFamilyOf(int format, DWORD* flags);

#endif
