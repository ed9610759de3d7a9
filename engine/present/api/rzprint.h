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
 * "nouserprompt", ...): Modify's setter answers -1 for another path, 0
 * when the value is refused (bad or out of range), 1 when set, 2 when set
 * and the preview's page geometry changed (the layout is to run again);
 * Describe's answer is the value's text (numbers in the buffer), null for
 * another path. */
struct SH_TOKEN_STATE;
int rzPrintModifyAttribute(RZ_INSTANCE* instance, const char* path, struct SH_TOKEN_STATE* tokens);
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
