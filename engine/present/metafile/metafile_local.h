// What the two metafile kinds share: the rendering of the whole report.
#ifndef KV_METAFILE_LOCAL_H
#define KV_METAFILE_LOCAL_H

#include <stdint.h>

#include "windows.h"

// The closed picture of one kind and its size in screen pixels.
struct RZ_METAFILE_RESULT {
  HMETAFILE metafile;
  HENHMETAFILE enhanced;
  int32_t width, height;
};

// Renders the control of the window into a memory metafile (enhanced or
// Windows); false, with nothing kept and the control as it was, when the
// window holds no control or the picture would be too large.
bool rz_metafile_render(HWND window, bool enhanced, int32_t width, int32_t height, RZ_METAFILE_RESULT* out);

#endif
