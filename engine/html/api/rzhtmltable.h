/* The control's rows as a plain HTML table, the form every instance can be
 * written in: a header row of the column names and a row of display texts
 * per primary row. */
#ifndef RZ_HTML_API_RZHTMLTABLE_H
#define RZ_HTML_API_RZHTMLTABLE_H

#include "core/api/rzinstance.h"
#include "html/api/rzhtmlwriter.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the table through the writer; 0 when the instance has no rows to
 * write (no row store). */
int rzHtmlGridDataTable(RZ_HTML_WRITER* writer, RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
