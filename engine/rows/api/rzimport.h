/* Import of rows from tab-separated text (a given text, the clipboard's
 * text, or a file whose extension chooses its readers), and the readers of
 * the two file kinds the engine knows: tab-separated text ("txt") and dBASE
 * II and III files ("dbf"). */
#ifndef RZ_ROWS_API_RZIMPORT_H
#define RZ_ROWS_API_RZIMPORT_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "kvstg.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rzrowstore.h"

/* Where the rows come from. */
typedef enum RZ_IMPORT_SOURCE { RZ_IMPORT_CLIPBOARD = 1, RZ_IMPORT_TEXT = 2, RZ_IMPORT_FILE = 3 } RZ_IMPORT_SOURCE;

/* The request a sender builds (private message 1328's second parameter). */
#pragma pack(push, 1)
typedef struct RZ_IMPORT_REQUEST {
  char* source;       /* the text (kind 2) or the file name (kind 3) */
  int16_t kind;       /* RZ_IMPORT_SOURCE */
  int32_t firstRow;   /* first line imported (1-based); below 1 skips none */
  int32_t lastRow;    /* last line imported; 0 or less: to the end */
  int16_t firstColumn;
  int16_t lastColumn; /* 0 or less, or beyond the table: as many as fit */
  int16_t firstTarget;
} RZ_IMPORT_REQUEST;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(RZ_IMPORT_REQUEST) == 20 && offsetof(RZ_IMPORT_REQUEST, lastColumn) == 16,
              "RZ_IMPORT_REQUEST layout");
#endif

struct RZ_IMPORT_CONTEXT;
/* A reader: begin answers 0 when there are rows, else an error code;
 * get-item 0 with the item set, -2 at the end of the row; next-row 0 while
 * another line follows, -1 at the end; end its own result. */
typedef int32_t(KVAPI* RZ_IMPORT_FN)(struct RZ_IMPORT_CONTEXT* context);

/* The state of one import; the readers get it as their only argument. */
typedef struct RZ_IMPORT_CONTEXT {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char* source; /* the request's source; for the clipboard the copied text */
  int32_t kind;
  int32_t firstRow;
  int32_t lastRow; /* 0x7FFFFFFF for no limit */
  int32_t firstTarget;
  int32_t firstColumn;
  int32_t lastColumn;
  HWND window;
  /* The readers of tab-separated text in memory, always set, so that a file
   * reader can read its file into memory and go on with them. */
  RZ_IMPORT_FN textNextRow, textGetItem, textBegin, textEnd;
  /* The readers of this import's source. */
  RZ_IMPORT_FN nextRow, getItem, begin, end;
  char* item;         /* the text read last, null for none; the driver's once read */
  const char* cursor; /* the read position in the text */
  void* buffer;       /* a file reader's state, freed by its end */
  HMODULE module;     /* the library whose readers are used; cleared at close */
} RZ_IMPORT_CONTEXT;

/* A reader family: the extension that names it and its four readers. */
typedef struct RZ_IMPORT_FAMILY {
  const char* extension;
  RZ_IMPORT_FN begin, getItem, nextRow, end;
} RZ_IMPORT_FAMILY;

/* Answer codes of the import and its readers. */
#define RZ_IMPORT_NO_ROWS (-1)
#define RZ_IMPORT_NO_ITEM (-2)
#define RZ_IMPORT_BAD_COLUMNS (-3)
#define RZ_IMPORT_STOPPED (-4)
#define RZ_IMPORT_NOT_OPENED (-5)
#define RZ_IMPORT_READ_ERROR (-7)
#define RZ_IMPORT_NO_READERS (-8)
#define RZ_IMPORT_BAD_VERSION (-10)

/* Imports the request's rows into the control (a file chosen by the user
 * for a null request): the number of rows imported, or a negative code. */
RZROWS int32_t rzImportRun(RZ_INSTANCE* instance, RZ_IMPORT_REQUEST* request);

/* Fills the context from the request (columns clamped to the store's
 * table), chooses the source's readers and runs its begin: 0, or a
 * negative code. */
RZROWS int32_t rzImportOpen(RZ_IMPORT_CONTEXT* context, KVSTG_POOL* pool, HWND window, KVSTG_SUBPOOL* sub,
                            const RZ_IMPORT_REQUEST* request, const RZ_ROW_STORE* store);
/* The same for a destination of the given cell count (the trailer's column
 * 0 counted): 4 for three destinations. */
RZROWS int32_t rzImportOpenCells(RZ_IMPORT_CONTEXT* context, KVSTG_POOL* pool, HWND window, KVSTG_SUBPOOL* sub,
                                 const RZ_IMPORT_REQUEST* request, int32_t cells);
/* Runs the source's end. */
RZROWS void rzImportClose(RZ_IMPORT_CONTEXT* context);

/* The readers of tab-separated text at the context's cursor, and of the
 * clipboard's text. */
RZROWS int32_t KVAPI rzImportTextBegin(RZ_IMPORT_CONTEXT* context);
RZROWS int32_t KVAPI rzImportTextGetItem(RZ_IMPORT_CONTEXT* context);
RZROWS int32_t KVAPI rzImportTextNextRow(RZ_IMPORT_CONTEXT* context);
RZROWS int32_t KVAPI rzImportTextEnd(RZ_IMPORT_CONTEXT* context);
RZROWS int32_t KVAPI rzImportClipBegin(RZ_IMPORT_CONTEXT* context);
RZROWS int32_t KVAPI rzImportClipEnd(RZ_IMPORT_CONTEXT* context);

/* The first CR or LF of the text, or its terminating zero; null for a null
 * or empty text. */
RZROWS const char* rzTextLineEnd(const char* text);

/* The family of readers an extension names among the engine's own exports
 * (lower case letters and digits only), or null. */
RZROWS const RZ_IMPORT_FAMILY* rzImportFamily(const char* extension);

/* Asks the user for a file to import: a new request in the instance's pool
 * (its source too), or null. */
RZROWS RZ_IMPORT_REQUEST* rzImportFileDialog(RZ_INSTANCE* instance);
KVEXPORT UINT_PTR KVAPI RZ_ImportDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* The exported readers of the "txt" and "dbf" families. */
KVEXPORT int32_t KVAPI txt_import_begin(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI txt_import_get_item(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI txt_import_next_row(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI txt_import_end(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI dbf_import_begin(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI dbf_import_get_item(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI dbf_import_next_row(RZ_IMPORT_CONTEXT* context);
KVEXPORT int32_t KVAPI dbf_import_end(RZ_IMPORT_CONTEXT* context);

#endif
