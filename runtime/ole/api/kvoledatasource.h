/* The thread's clipboard data source and the format enumerator it hands
 * out. When a script copies or cuts an OLE object, the runtime puts a copy
 * of it (its data object and the storage holding it) together with the
 * "Object Descriptor" data on the clipboard through the thread's one
 * KvOleDataSource; the clipboard sees the descriptor, the embedded object,
 * a picture, a bitmap and the type name as text (and, for an object that
 * may be linked, the two link formats). KvOleFormatEnum enumerates a
 * FORMATETC array owned by another object, keeping that owner alive. */
#ifndef KV_KVOLEDATASOURCE_H
#define KV_KVOLEDATASOURCE_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "ole2.h"

KV_BEGIN_C

/* The enumerator: its operations, the borrowed records, the owner whose
 * references follow the enumerator's, its count and position, and the pool
 * it came from and goes back to. */
typedef struct KvOleFormatEnum {
  const IEnumFORMATETCVtbl* lpVtbl;
  const FORMATETC* formats;
  IUnknown* owner;
  int32_t refs;
  uint32_t position;
  uint32_t count;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
} KvOleFormatEnum;

/* A new enumerator over count records with a reference added, into *out;
 * S_OK, or E_OUTOFMEMORY (then *out is null). */
HRESULT KvOleFormatEnum_New(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, IUnknown* owner, uint32_t count,
                            const FORMATETC* formats, IEnumFORMATETC** out);

/* The formats the data source offers, in the order of its table; the first
 * five always, the two link formats only with the link flag. */
enum {
  KVOLE_OFFER_DESCRIPTOR = 0,
  KVOLE_OFFER_EMBEDDED,
  KVOLE_OFFER_PICTURE,
  KVOLE_OFFER_BITMAP,
  KVOLE_OFFER_TEXT,
  KVOLE_OFFER_LINK_SOURCE,
  KVOLE_OFFER_LINK_DESCRIPTOR,
  KVOLE_OFFER_COUNT
};
#define KVOLE_OFFER_UNLINKED 5

/* The registered clipboard formats of OLE object transfer, in the order of
 * KVOLE_FORMAT_NAMES. */
enum {
  KVOLE_CF_OBJECT_DESCRIPTOR = 0,
  KVOLE_CF_EMBEDDED_OBJECT,
  KVOLE_CF_EMBED_SOURCE,
  KVOLE_CF_LINK_SOURCE,
  KVOLE_CF_LINK_SOURCE_DESCRIPTOR,
  KVOLE_CF_COUNT
};
#define KVOLE_FORMAT_NAMES \
  { "Object Descriptor", "Embedded Object", "Embed Source", "Link Source", "Link Source Descriptor" }

struct KVROIAPPLICATION;

typedef struct KvOleDataSource {
  const IDataObjectVtbl* lpVtbl;
  uint32_t refs;
  IDataObject* object;  /* the copy being offered, or null */
  IStorage* storage;    /* the storage that holds the copy */
  HGLOBAL descriptor;   /* the "Object Descriptor" data */
  uint32_t link;        /* nonzero: the copy may also be linked */
  FORMATETC formats[KVOLE_OFFER_COUNT];
  CLIPFORMAT registered[KVOLE_CF_COUNT];
  struct KVROIAPPLICATION* owner; /* its pool supplies the enumerators */
} KvOleDataSource;

/* Fills the format table, registers the five formats, every pointer null. */
void KvOleDataSource_Construct(KvOleDataSource* source);
/* Records the thread state whose pool makes the enumerators; 0. */
int32_t KvOleDataSource_SetOwner(KvOleDataSource* source, struct KVROIAPPLICATION* owner);
/* Offers the copy on the clipboard (taking the old offer off first). On
 * success the caller's reference on the object passes to the clipboard;
 * on failure the source forgets the four values, which stay the caller's.
 * Answers OleSetClipboard's result. */
HRESULT KvOleDataSource_SetClipboard(KvOleDataSource* source, IDataObject* object, IStorage* storage,
                                     HGLOBAL descriptor, uint32_t link);
/* Flushes a held offer to the clipboard, which keeps the rendered data,
 * then releases what the source holds. */
void KvOleDataSource_Destroy(KvOleDataSource* source);

KV_END_C

#endif
