// The image list record between the list's files.
#ifndef KV_IMAGELIST_LOCAL_H
#define KV_IMAGELIST_LOCAL_H

#include "kvimagelist.h"

struct KVIMAGELIST {
  int32_t width;
  int32_t height;
  int32_t count;
  int32_t capacity;
  int32_t growth;
  HBITMAP image;
  HBITMAP mask;  // null without KVILC_MASK
};

#endif
