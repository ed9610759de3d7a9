/* The printer a control prints on: the copies of the driver, device and
 * port names that the printer device context was made from, kept in the
 * instance while printing. */
#ifndef KV_RZPRINTER_H
#define KV_RZPRINTER_H

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kept names (each may be null when none is kept). */
void rzPrinterNames(const RZ_INSTANCE* instance, const char** driver, const char** device, const char** port);
/* Frees the kept names. */
void rzPrinterNamesFree(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
