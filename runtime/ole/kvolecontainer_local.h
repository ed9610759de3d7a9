// The getter of sibling controls that controls written for the older
// container model ask their container for.
#ifndef KV_KVOLECONTAINER_LOCAL_H
#define KV_KVOLECONTAINER_LOCAL_H

#include "kvunknwn.h"

typedef struct IVBGetControl IVBGetControl;
typedef struct IVBGetControlVtbl {
  KVPLAT_UNKNOWN_SLOTS(IVBGetControl);
  HRESULT(STDMETHODCALLTYPE* EnumControls)(IVBGetControl* self, DWORD container_flags, DWORD selection_flags,
                                           IEnumUnknown** out);
} IVBGetControlVtbl;
struct IVBGetControl {
  const IVBGetControlVtbl* lpVtbl;
};

// UNFINISHED: the platform's headers declare these two ids once its OLE
// interface declarations land; until then the container names them here.
static const IID kIID_IParseDisplayName = {0x0000011A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kIID_IOleContainer = {0x0000011B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

#endif
