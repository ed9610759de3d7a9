/* The whole report as a vector picture: every row and band painted by the
 * ordinary frame into a memory metafile, with the window's scroll state
 * put aside for the time of the rendering. */
#ifndef KV_RZMETAFILE_H
#define KV_RZMETAFILE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* State flags 3: the instance is being rendered into a metafile; the
 * layout makes no page breaks and drawing chooses screen-independent
 * output. */
#define RZ_SF3_METAFILE 0x00000020u

/* A Windows metafile of the report in a METAFILEPICT block (mm 8, the
 * extents in 0.01 mm), or null when the window holds no control or the
 * picture would be larger than 32767 pixels. The flag is not used; width
 * and height (screen pixels) replace the report's size when both are
 * nonzero. */
KVEXPORT HGLOBAL KVAPI rzMetaFile(HWND window, int32_t flag, int32_t width, int32_t height);

/* The same picture as an enhanced metafile, or null likewise. */
HENHMETAFILE rzMetafileRender(HWND window, int32_t flag, int32_t width, int32_t height);

/* Callback of the object walk over graph objects: 1 with the object's
 * height in pixels in *(int32_t*)argument when it is sized to the window,
 * else 0. */
int rzMetafileFitHeight(RZ_INSTANCE* instance, RZ_OBJECT* object, void* argument);

#ifdef __cplusplus
}
#endif

#endif
