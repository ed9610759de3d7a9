/* Saving a control's primary rows to a file (or the clipboard) in one of
 * the numbered formats, through the runtime's export writers; the save
 * dialog asks for the file and the format when none is given. */
#ifndef RZ_ROWS_API_RZSAVEAS_H
#define RZ_ROWS_API_RZSAVEAS_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvstg.h"
#include "rows/api/rzrowsapi.h"
#include "windows.h"

/* Formats beside the writers' own numbers. */
#define RZ_SAVEAS_PROMPT 0 /* text with headers, after asking for a file */
#define RZ_SAVEAS_TEXT 2
#define RZ_SAVEAS_SQL 10
#define RZ_SAVEAS_CLIPBOARD 11
#define RZ_SAVEAS_REPORT_FILE 12
#define RZ_SAVEAS_METAFILE 13
#define RZ_SAVEAS_HTML_TABLE 14
#define RZ_SAVEAS_EXCEL5 15
#define RZ_SAVEAS_HTML_PAGE 16

/* The longest file name a save takes, in bytes. */
#define RZ_SAVEAS_NAME_MAX 256

/* One save: where its writer allocates, the file, the format and the
 * writer's flags (OS_SAVE_HEADERS, OS_SAVE_NO_FILE). */
typedef struct RZ_SAVEAS_REQUEST {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char file[RZ_SAVEAS_NAME_MAX + 1];
  int32_t format;
  uint32_t flags;
} RZ_SAVEAS_REQUEST;

/* Saves the primary rows: the number of rows written; -1 on failure (also
 * for a file name longer than RZ_SAVEAS_NAME_MAX); -2 when a file name was
 * needed and the prompt was suppressed or cancelled. A negative format is
 * the same format with the column names as its first row. */
RZROWS int32_t rzSaveAs(RZ_INSTANCE* instance, const char* file, int32_t format);

/* Asks for the file and the format with the save dialog, owned by the
 * control's outermost window (disabled meanwhile): nonzero when the user
 * chose a file, which is in the request with its format and flags. */
RZROWS int rzSaveAsPrompt(RZ_INSTANCE* instance, RZ_SAVEAS_REQUEST* request);
/* The report as a Windows metafile in the request's file: the number of
 * rows, or -1 when the picture cannot be made or the file not written. */
RZROWS int32_t rzSaveAsMetafile(RZ_INSTANCE* instance, const RZ_SAVEAS_REQUEST* request);
/* The common save dialog over the request: its result. */
RZROWS int rzSaveAsDialog(RZ_INSTANCE* instance, HWND owner, RZ_SAVEAS_REQUEST* request);

/* The control as HTML (defined by the HTML generation), appended to two
 * texts of the pool that grow (each a text, its length and its capacity; a
 * null text is made): to the head "<title>", the message title and
 * "</title>" CR LF unless the page is a client-side control, to the body
 * the page its generator writes, or the plain table of the rows' display
 * texts for an instance no generator writes. noInputForm leaves out the
 * input fields, noHtmlrz the client-side control. The instance counts as
 * generating HTML meanwhile. 0, or -1 when no memory is left. */
RZROWS int32_t rzGenerateHTMLTable(RZ_INSTANCE* instance, int32_t noInputForm, int32_t noHtmlrz, KVSTG_POOL* pool,
                                   KVSTG_SUBPOOL* sub, char** head, uint32_t* headLength, uint32_t* headCapacity,
                                   char** body, uint32_t* bodyLength, uint32_t* bodyCapacity);
/* The HTML table into the file, wrapped as a page (<HTML>, <BODY>) when
 * wrap is set: the number of primary rows, or -1. */
RZROWS int32_t rzSaveAsHtml(RZ_INSTANCE* instance, const char* file, int32_t wrap);

#endif
