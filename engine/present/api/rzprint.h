/* Printing as print preview and the print dialog use it: the print job,
 * the margins in printer pixels (the printer's device context is
 * rzPrinterInfo, core/api/rzdrawing.h), and Modify and Describe of the
 * print settings (the PRINT attributes other than the preview's own). */
#ifndef KV_RZPRINT_H
#define KV_RZPRINT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Prints the control: into the caller's open job and its device context,
 * or (both null) into a document of its own on the printer. 0 when it was
 * printed, -1 when it was refused, could not start or was cancelled; for
 * the rich-text presentation the printer's device context. */
LRESULT rzPrint(RZ_INSTANCE* instance, HGLOBAL job, HDC dc);

/* The margins in printer pixels of the printable area vertres x horzres,
 * into the instance's four margins. */
void rzPrintMargins(RZ_INSTANCE* instance, HDC printer, int32_t vertres, int32_t horzres);

/* Modify of a print setting with the value's text (a quoted text
 * unquoted): 1 applied, 0 refused, -1 not a print setting. */
int rzPrintModifyAttribute(RZ_INSTANCE* instance, const char* path, const char* value);

/* Describe of a print setting: an answer in the instance's pool (freed
 * with kvstg_fee), or null when the path is not a print setting. */
char* rzPrintDescribeAttribute(RZ_INSTANCE* instance, const char* path);

#ifdef __cplusplus
}
#endif

#endif
