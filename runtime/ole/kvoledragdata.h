// The data object of a drag of a control's object, and the renderings it
// shares: an object saved as an embedded object into a storage medium, and
// a metafile picture of an object's view.
#ifndef KV_KVOLEDRAGDATA_H
#define KV_KVOLEDRAGDATA_H

#include "ole2.h"

// A drag's data object over a snapshot of the object (without an object:
// over a copy of the control's storage), with one reference, into *out.
HRESULT KvOleDragData_New(IOleObject* object, IStorage* control_storage, IDataObject** out);

// Saves the object into the medium's storage, or into a new temporary one
// when the medium is empty (the request must allow TYMED_ISTORAGE).
HRESULT KvRenderEmbedding(IPersistStorage* persist, const FORMATETC* format, STGMEDIUM* medium);

// A METAFILEPICT block (MM_ANISOTROPIC) of the object drawn in the aspect at
// the extent (the view's own when null), or null when it cannot draw.
HGLOBAL KvRenderMetafilePicture(IUnknown* object, DWORD aspect, const SIZEL* extent, DVTARGETDEVICE* device);

#endif
