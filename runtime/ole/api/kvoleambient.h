/* What an ActiveX control inside an OLE control learns of its container:
 * the ambient properties and the extended control (the script control seen
 * as a dispatch object with position, size, visibility, default and cancel
 * flags). */
#ifndef KV_KVOLEAMBIENT_H
#define KV_KVOLEAMBIENT_H

#include <stdint.h>

#include "kvapi.h"
#include "oleauto.h"

KV_BEGIN_C

/* A colour value of the runtime as a colour: its high bits select system
 * colours (bit 31 the background, 25 the window text, 28, 30 the window,
 * 26 the button face, 27 the system colour of the low 16 bits); any other
 * value is its low 24 bits. */
uint32_t KvOleHostColor(uint32_t value);

/* The extended control's DISPIDs of the names (16-bit, any case): S_OK, or
 * DISP_E_UNKNOWNNAME when a name is not one of them (its DISPID -1). */
HRESULT KvOleExtendedIds(LPOLESTR* names, UINT count, DISPID* ids);

/* How the extended control answers one DISPID: the script object's field
 * it reads and writes (-1 for none) and the VARIANT type of a read
 * (VT_EMPTY: none). */
typedef struct KVOLE_EXTENDED {
  const char* name;
  DISPID id;
  int32_t field;
  VARTYPE get;
  int32_t put; /* 1: the field, 0: DISP_E_MEMBERNOTFOUND, 2: ignored */
} KVOLE_EXTENDED;
/* The entry of a DISPID, or null. */
const KVOLE_EXTENDED* KvOleExtendedEntry(DISPID id);

struct KVOLECONTROL;
/* The control's ambient property of a DISPID into *out: S_OK, or
 * DISP_E_MEMBERNOTFOUND (for a DISPID it does not serve, with FALSE). */
HRESULT KVOLECONTROL_AmbientValue(struct KVOLECONTROL* control, DISPID id, VARIANT* out);
/* The extended control's Invoke: reads of the table's fields (any other
 * DISPID is an ambient read), writes of exactly one value converted to a
 * long, each followed by the window's update of the field. */
HRESULT KVOLECONTROL_ExtendedInvoke(struct KVOLECONTROL* control, DISPID id, const IID* iid, WORD flags,
                                    DISPPARAMS* params, VARIANT* result);

KV_END_C

#endif
