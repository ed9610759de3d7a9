// The checks of a whole image before it is resolved.
#ifndef KV_IMAGE_CHECK_H
#define KV_IMAGE_CHECK_H

#include <stddef.h>

#include "kvrzimage.h"

namespace rzimage {

// True when every record reached from record 1 passes; each reached
// record's entry then holds its type. Else the failed check's text.
bool check_image(rzImageReader* r, char* message, size_t size);

}  // namespace rzimage

#endif
