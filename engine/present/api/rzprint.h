/* Printing a control: the print job on the printer (or into the runtime's
 * open job), its cancelling, the margins in printer pixels and the page
 * ranges of the print settings. One job runs at a time in the process. */
#ifndef KV_RZPRINT_H
#define KV_RZPRINT_H
#include <stddef.h>
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The pages the range text names: count pairs of first and last page. */
typedef struct RZ_PAGE_RANGES {
  int16_t count;
  struct RZ_PAGE_PAIR {
    int32_t first, last;
  } * pairs; /* in the instance's pool, as many as the text has characters */
} RZ_PAGE_RANGES;

/* Prints the control. job is the runtime's open print job (0: none) and
 * dc its device context (0: the engine opens its own document). 0 when the
 * document was printed, -1 when refused, not started or cancelled; the
 * rich-text presentation answers the printer context itself. */
int32_t rzPrint(RZ_INSTANCE* instance, uint32_t job, HDC dc);
/* 1 and the cancel flags set while the control prints, else -1. */
int32_t rzPrintCancel(RZ_INSTANCE* instance);
/* The margins in printer pixels (preview_margin_*), from the settings. */
void rzPrintMargins(RZ_INSTANCE* instance, HDC printer, int32_t vertres, int32_t horzres);
/* Parses the range text: 1 when valid or empty, 0 on a syntax error (the
 * pairs read before it kept). The caller frees out->pairs (pool). */
int rzPageRangeParse(RZ_INSTANCE* instance, RZ_PAGE_RANGES* out);
/* The print settings as control attributes ("print.margin.left",
 * "nouserprompt", ...). rzPrintAttributeFind describes the setting at the
 * path (1, or 0 for another path): its value's kind, for numbers the range
 * and whether a value outside it (or one that cannot be read) is ignored
 * rather than refused, whether the page geometry depends on it and whether
 * a crosstab's definition takes it too. rzPrintAttributeSet stores a value
 * the caller read and checked (a flag 0 or 1; a text in the instance's
 * pool, which the setting takes) and, for a geometry setting, sets the
 * preview's page up again. Describe's answer is the value's text (numbers
 * in the buffer), null for another path. */
#define RZ_PRINT_ATTR_TEXT 1
#define RZ_PRINT_ATTR_NUMBER 2
#define RZ_PRINT_ATTR_FLAG 3
typedef struct RZ_PRINT_ATTRIBUTE {
  uint16_t kind; /* RZ_PRINT_ATTR_* */
  uint8_t ignored;
  uint8_t geometry;
  uint8_t copied;
  int32_t low, high;
} RZ_PRINT_ATTRIBUTE;
int rzPrintAttributeFind(const char* path, RZ_PRINT_ATTRIBUTE* out);
void rzPrintAttributeSet(RZ_INSTANCE* instance, const char* path, int32_t value, char* text);
const char* rzPrintDescribeAttribute(RZ_INSTANCE* instance, const char* path, char* number, size_t size);
/* Whether the process-wide cancel flag of the running job is set. */
int rzPrintCancelFlag(void);
/* One message taken from the queue while printing: WM_QUIT sets the
 * running job's cancel flag and is posted again, answering 1 (take no
 * more); the cancel dialog gets its messages first; the others are
 * translated and dispatched (0). */
int rzPrintTakeMessage(MSG* message);

/* The abort procedure of the engine's own jobs (nonzero: go on) and the
 * cancel dialog's procedure. */
KVEXPORT BOOL KVAPI rzPrtAbortProc(HDC printer, int code);
KVEXPORT INT_PTR KVAPI rzPrtAbortDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#ifdef __cplusplus
}
#endif
#endif
