// The interface objects through which code outside the interpreter reaches a
// runtime session: 16-byte identifiers, the three common operations, texts,
// the ring list their list objects hold items in, sessions over a live
// runtime context and values copied from it. Every operation takes the
// interface pointer first and follows the export convention; every answer
// is a 32-bit result, 0 for success and KVRESULT_FAIL for every failure.
#ifndef KV_DOB_KVI_H
#define KV_DOB_KVI_H

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"

struct obThis;
struct OT_DATA_NODE;

#define KVRESULT_FAIL ((int32_t)0x80043C00)

#pragma pack(push, 1)
// An interface identifier, the layout of a GUID.
typedef struct KVIID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} KVIID;
#pragma pack(pop)
static_assert(sizeof(KVIID) == 16, "interface identifier");
typedef KVIID KVCLSID;

// The identifiers of the family (fixed values, stable across builds).
extern "C" {
extern const KVIID IID_KVIBase;  // the common operations alone: every object answers it
extern const KVIID IID_KVIString;
extern const KVIID IID_KVISession;
extern const KVIID IID_KVISessionOptions;
extern const KVIID IID_KVISessionRuntime;
extern const KVIID IID_KVIValue;
extern const KVIID IID_KVIValueRuntimeValue;
}

// Every interface: a pointer to its table of operations, whose first three
// are query, add reference and release.
struct KVIUnknown;
typedef int32_t(KVAPI* KVI_QUERY_FN)(KVIUnknown* self, const KVIID* iid, void** out);
typedef uint32_t(KVAPI* KVI_COUNT_FN)(KVIUnknown* self);
struct KVIUnknownOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
};
struct KVIUnknown {
  const void* ops;
};
static inline const KVIUnknownOps* kvi_ops(KVIUnknown* i) { return (const KVIUnknownOps*)i->ops; }
static inline uint32_t kvi_addref(void* i) { return kvi_ops((KVIUnknown*)i)->AddRef((KVIUnknown*)i); }
static inline uint32_t kvi_release(void* i) { return kvi_ops((KVIUnknown*)i)->Release((KVIUnknown*)i); }
static inline int32_t kvi_query(void* i, const KVIID* iid, void** out) {
  return kvi_ops((KVIUnknown*)i)->QueryInterface((KVIUnknown*)i, iid, out);
}

// --- the text object ---
struct KVIString;
struct KVIStringOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetBuffer)(KVIString* self, const char** out);
  int32_t(KVAPI* GetLength)(KVIString* self, uint32_t* out);
  int32_t(KVAPI* GetCharAt)(KVIString* self, uint32_t index, uint8_t* out);
  int32_t(KVAPI* Append)(KVIString* self, KVIString* other);
  int32_t(KVAPI* Insert)(KVIString* self, uint32_t position, KVIString* other);
  int32_t(KVAPI* GetSubstring)(KVIString* self, uint32_t start, uint32_t end, KVIString** out);
  int32_t(KVAPI* Clone)(KVIString* self, KVIString** out);
  int32_t(KVAPI* IsNull)(KVIString* self, uint32_t* out);
  int32_t(KVAPI* Compare)(KVIString* self, KVIString* other, int32_t* out);
  void(KVAPI* Destroy)(KVIString* self);
};
static_assert(offsetof(KVIStringOps, GetBuffer) == 3 * sizeof(void*), "text slot 3");
static_assert(offsetof(KVIStringOps, Compare) == 11 * sizeof(void*), "text slot 11");
static_assert(offsetof(KVIStringOps, Destroy) == 12 * sizeof(void*), "text slot 12");
struct KVIString {
  const KVIStringOps* ops;
};

// --- the ring list of item pointers ---
struct KVIListNode {
  KVIListNode* next;
  KVIListNode* previous;
  void* item;
};
static_assert(sizeof(KVIListNode) == 12, "list node");
struct KVIList;
struct KVIListOps {
  void(KVAPI* Destroy)(KVIList* self, int flags);  // its only virtual operation
};
struct KVIList {
  const KVIListOps* ops;
  KVIListNode* head;
  KVIListNode* tail;
  KVIListNode* cursor;
  uint32_t count;
};
static_assert(sizeof(KVIList) == 20, "list record");

// --- a session over a live runtime context ---
struct KVISession;
struct KVISessionOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* CreateInstance)(KVISession* self, KVIString* class_name, void** out);
  int32_t(KVAPI* FindClassDefinition)(KVISession* self, KVIString* name, void** out);
  int32_t(KVAPI* FindTypeDefinition)(KVISession* self, KVIString* name, void** out);
  int32_t(KVAPI* FindScriptDefinition)(KVISession* self, KVIString* name, void** out);
  int32_t(KVAPI* GetContext)(KVISession* self, void** out);
  int32_t(KVAPI* GetLibraryList)(KVISession* self, KVIString** out);
  int32_t(KVAPI* GetRuntime)(KVISession* self, obThis** out);
  void(KVAPI* Destroy)(KVISession* self);
};
static_assert(offsetof(KVISessionOps, FindClassDefinition) == 4 * sizeof(void*), "session slot 4");
static_assert(offsetof(KVISessionOps, FindScriptDefinition) == 6 * sizeof(void*), "session slot 6");
static_assert(offsetof(KVISessionOps, Destroy) == 10 * sizeof(void*), "session slot 10");
struct KVISession {
  const KVISessionOps* ops;
};
struct KVISessionOptions;
struct KVISessionOptionsOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetOption)(KVISessionOptions* self, uint32_t option, uint32_t* out);
  int32_t(KVAPI* SetOption)(KVISessionOptions* self, uint32_t option, int32_t value);
};
struct KVISessionOptions {
  const KVISessionOptionsOps* ops;
};
struct KVISessionRuntime;
struct KVISessionRuntimeOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* CreateInstanceForObject)(KVISessionRuntime* self, void* object, void** out);
  int32_t(KVAPI* GetRuntime)(KVISessionRuntime* self, obThis** out);
  int32_t(KVAPI* OpenRuntime)(KVISessionRuntime* self);
  int32_t(KVAPI* CloseRuntime)(KVISessionRuntime* self);
};
static_assert(offsetof(KVISessionRuntimeOps, GetRuntime) == 4 * sizeof(void*), "session runtime slot 4");
struct KVISessionRuntime {
  const KVISessionRuntimeOps* ops;
};

// --- a value copied from a runtime value item ---
struct KVIValue;
struct KVIValueRuntime;
struct KVIValueRuntimeOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetRuntimeValue)(KVIValueRuntime* self, OT_DATA_NODE** out);
};
struct KVIValueRuntime {
  const KVIValueRuntimeOps* ops;
};
// The value interface's operations this least form answers: the common
// three, slot 3 the NULL test, slot 5 the kind, slot 43 the session.
#define KVI_VALUE_SLOTS 46
#define KVI_VALUE_ISNULL 3
#define KVI_VALUE_GETKIND 5
#define KVI_VALUE_GETSESSION 43
#define KVI_VALUE_DESTROY 45
struct KVIValue {
  void* const* ops;  // KVI_VALUE_SLOTS operations
};
typedef int32_t(KVAPI* KVI_VALUE_ISNULL_FN)(KVIValue* self, uint32_t* out);
typedef int32_t(KVAPI* KVI_VALUE_GETKIND_FN)(KVIValue* self, int32_t* out);
typedef int32_t(KVAPI* KVI_VALUE_GETSESSION_FN)(KVIValue* self, void** out);

extern "C" {

// Identifiers: 1 when the 16 bytes are equal field by field, else 0.
KVEXPORT int32_t KVAPI KVUtil_IsEqualKVIID(const KVIID* a, const KVIID* b);
KVEXPORT int32_t KVAPI KVUtil_IsEqualKVCLSID(const KVCLSID* a, const KVCLSID* b);

// The ring list (the list does not own its items).
void KVIList_ctor(KVIList* list);
void KVIList_dtor(KVIList* list);
int32_t KVIList_Append(KVIList* list, void* item);
void* KVIList_Remove(KVIList* list, void* item);
uint32_t KVIList_Count(const KVIList* list);
void* KVIList_First(KVIList* list);
void* KVIList_Last(KVIList* list);
void* KVIList_Next(KVIList* list);
void* KVIList_Prev(KVIList* list);

// A text object holding a copy of the text (null: a null text) with one
// reference; KVRESULT_FAIL and null when no memory is left.
KVEXPORT int32_t KVAPI CreateKVIString(const char* text, KVIString** out);
// The text of a text object, null for a null object or text.
const char* kvi_string_text(KVIString* string);

// A session wrapping the live runtime context; *out is its
// KVISessionRuntime interface with one reference. KVRESULT_FAIL for a null
// runtime or out, or a runtime without library entries.
KVEXPORT int32_t KVAPI CreateKVISessionRuntime(obThis* runtime, KVISessionRuntime** out);
// The runtime context behind any interface of a session, or null.
obThis* kvi_session_runtime(void* session);

// A value holding a copy of the runtime item (a reference packet copied
// from its target), in the session's runtime; *out is its runtime-value
// interface with one reference.
KVEXPORT int32_t KVAPI CreateKVIValueRuntime(const OT_DATA_NODE* item, void* session, KVIValueRuntime** out);

}  // extern "C"

#endif
