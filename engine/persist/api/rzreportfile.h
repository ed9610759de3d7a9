/* Report files beyond their rows: the definition ("source", "object"),
 * the child definitions under "rzstg" with their "rzlookup" stream, and
 * the data of OLE objects under "olestg". The exports are declared in
 * kvrzentries.h; these are what the row loaders and the full state share
 * with them. */
#ifndef RZ_PERSIST_API_RZREPORTFILE_H
#define RZ_PERSIST_API_RZREPORTFILE_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "objidl.h"
#include "shhash.h"

struct RZ_INSTANCE;
struct RZ_OBJECT;
struct obThis;

#ifdef __cplusplus
extern "C" {
#endif

/* The number of the top definition, beside child definitions 1, 2, ... */
#define RZ_TOP_DEFINITION 0xFFFFu

/* The longest child definition name: its NUL fills the 42nd byte of the
 * lookup entry's name field. A longer name fails the save. */
#define RZ_LOOKUP_NAME_MAX 41

/* An entry of the "rzlookup" stream (and of the lookup hash): a child
 * definition's name, NUL-ended and zero-padded, and its number. */
#pragma pack(push, 1)
typedef struct RZ_LOOKUP_ENTRY {
  char name[42];
  uint16_t number;
} RZ_LOOKUP_ENTRY;
#pragma pack(pop)

/* The argument of the OLE object callbacks: the storage of the objects'
 * streams and the definition's number. */
typedef struct RZ_OLE_STG_REF {
  IStorage* storage;
  uint16_t number;
} RZ_OLE_STG_REF;

/* The definition compiled from the stream "source" (number
 * RZ_TOP_DEFINITION) or "source_<number>" of the storage, with the session
 * bound; the text is read into the pool and sub-pool and freed again.
 * Null when the stream is missing, cannot be read or does not compile. */
struct RZ_INSTANCE* rzLoadSource(IStorage* storage, struct obThis* C, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                                 uint16_t number);

/* Callbacks of the object walk over OLE objects (kind 12): the object's
 * data into its stream "ole_<object number>" (top definition) or
 * "ole_<object number>_<definition number>" of the reference's storage;
 * back into the object's stored block and its control. Both answer 0. */
int rzSaveOleObject(struct RZ_INSTANCE* instance, struct RZ_OBJECT* object, void* reference);
int rzLoadOleObject(struct RZ_INSTANCE* instance, struct RZ_OBJECT* object, void* reference);

/* The data of the definition's OLE objects from the root's "olestg"
 * (nothing when the definition has none or the root no "olestg"). */
void rzLoadOleObjects(struct RZ_INSTANCE* instance, IStorage* root, uint16_t number);

/* Whether the definition has OLE objects. */
int rzHasOleObjects(struct RZ_INSTANCE* instance);

/* The lookup entries of the "rzlookup" stream as a hash in the instance's
 * pool: null for an empty or short stream, a count beyond the stream's
 * length, or an entry without its NUL or of number 0 (nothing is kept). */
SH_HASH* rzLoadLookup(IStream* stream, struct RZ_INSTANCE* instance);

/* The instance's record of child definitions, made in its pool when it
 * has none; null without memory. */
struct RZ_NESTED_DEF_STORE* rzNestedDefStore(struct RZ_INSTANCE* instance);

/* The child definitions of the control (drop-down children, nested
 * reports of every row, their own children) under the storage "rzstg" of
 * the root, with their OLE data in its "olestg": 0, or -8 when "rzstg",
 * "rzlookup" or a child's stream cannot be made or written. */
int16_t rzSaveChildDefinitions(struct RZ_INSTANCE* instance, IStorage* root, IStorage* olestg);

#ifdef __cplusplus
}
#endif

#endif
