/* Print preview: the page geometry recomputed from the printer and the
 * print settings. */
#ifndef KV_RZPREVIEW_H
#define KV_RZPREVIEW_H
#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Recomputes the preview page geometry; nothing outside preview. */
void rzPageSetup(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif
#endif
