/* The rich-text control library the window layer loads by name. */
#ifndef KV_FNRTLIB_H
#define KV_FNRTLIB_H

#include <windef.h>

#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif
/* Loads kvrtc70j.dll when the file exists and it is not loaded yet. */
OBEXPORT void OBAPI FN_RichTextLibLoad(void);
/* Frees it when it is loaded. */
OBEXPORT void OBAPI FN_RichTextLibFree(void);
#ifdef __cplusplus
}
#endif

#endif
