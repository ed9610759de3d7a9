/* The OLE layer's control objects as the owner-drawn OLE controls use them:
 * made from a creation record, drawn into a control's item rectangle,
 * handed object data kept in a library, destroyed. */
#ifndef KV_KVROICONTROL_H
#define KV_KVROICONTROL_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

struct obThis;
struct OB_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

/* What an OLE control object is made from (fields in this order). */
typedef struct KVROI_CONTROLCREATE {
  uint32_t zero;
  char display_name[128];
  char container_name[128];
  uint32_t zero2[2];
  struct obThis* context;
  struct OB_OBJECT** object; /* the control record's object field */
  void* site_callbacks;
} KVROI_CONTROLCREATE;

/* Where an OLE control object draws itself. */
typedef struct KVROI_CONTROLSHOW {
  HDC dc;
  RECT rect;
  HWND parent;
  HWND window;
} KVROI_CONTROLSHOW;

/* The new object, or null. */
void* KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE* record);
int32_t KVAPI KVROI_ControlDestroy(void* control);
/* 1 when drawn. */
int32_t KVAPI KVROI_ControlShow(void* control, const KVROI_CONTROLSHOW* show);
/* The block is a 32-bit length followed by that many bytes; 1 when taken. */
int32_t KVAPI KVROI_ControlSetBinary(void* control, const void* block);

#ifdef __cplusplus
}
#endif

#endif
