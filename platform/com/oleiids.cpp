// The interface identifiers of the automation and embedding interfaces.
#include "oleauto.h"
#include "oleidl.h"

// The macro supplies the tail these identifiers share, so a definition gives only its first 32
// bits; IID_NULL lacks that tail and is written out whole.
#define KVPLAT_OLE_IID(name, data1) \
  const IID name = {data1, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}

KVPLAT_OLE_IID(IID_IUnknown, 0x00000000);
KVPLAT_OLE_IID(IID_IDataObject, 0x0000010E);
KVPLAT_OLE_IID(IID_IOleObject, 0x00000112);
KVPLAT_OLE_IID(IID_IRunnableObject, 0x00000126);
KVPLAT_OLE_IID(IID_IDispatch, 0x00020400);
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
