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

#include "core/api/kviid.h"
#include "kvapi.h"

struct obThis;
struct OT_DATA_NODE;

#define KVRESULT_FAIL ((int32_t)0x80043C00)

// An interface identifier: the object manager's 16-byte identifier.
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
extern const KVIID IID_KVIContext;
extern const KVIID IID_KVIContextProvider;
extern const KVIID IID_KVIStringList;
extern const KVIID IID_KVIArgument;
extern const KVIID IID_KVIArray;
extern const KVIID IID_KVIArrayRuntimeValue;
extern const KVIID IID_KVIArrayBoundsList;
extern const KVIID IID_KVIBlob;
extern const KVIID IID_KVIBlobRuntimeValue;
// Each record kind answers its own identifier and one identifier for each
// conversion interface: kvi_record_iids[kind][face].
extern const KVIID kvi_record_iids[4][4];
}
enum KVIRecordKind { KVI_DATETIME, KVI_DATE, KVI_TIME, KVI_DECIMAL };
enum KVIRecordFace { KVI_FACE_OWN, KVI_FACE_TOBLOB, KVI_FACE_TOSTRING, KVI_FACE_RUNTIMEVALUE };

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

// --- a list of interface objects, one reference held per item ---
struct KVIStringList;
struct KVIStringListOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* Add)(KVIStringList* self, void* item);
  int32_t(KVAPI* Remove)(KVIStringList* self, void* item);
  int32_t(KVAPI* GetCount)(KVIStringList* self, uint32_t* out);
  int32_t(KVAPI* First)(KVIStringList* self, void** out);
  int32_t(KVAPI* Next)(KVIStringList* self, void** out);
  int32_t(KVAPI* Last)(KVIStringList* self, void** out);
  int32_t(KVAPI* Previous)(KVIStringList* self, void** out);
  void(KVAPI* Destroy)(KVIStringList* self);
};
static_assert(offsetof(KVIStringListOps, Destroy) == 10 * sizeof(void*), "list slot 10");
struct KVIStringList {
  const KVIStringListOps* ops;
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

// --- a call argument: a value and its passing mode ---
struct KVIValue;
struct KVIArgument;
struct KVIArgumentOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetValue)(KVIArgument* self, KVIValue** out);
  int32_t(KVAPI* SetValue)(KVIArgument* self, KVIValue* value);
  int32_t(KVAPI* GetMode)(KVIArgument* self, int32_t* out);
  int32_t(KVAPI* GetSession)(KVIArgument* self, void** out);
  int32_t(KVAPI* Clone)(KVIArgument* self, KVIArgument** out);
  void(KVAPI* Destroy)(KVIArgument* self);
};
static_assert(offsetof(KVIArgumentOps, Destroy) == 8 * sizeof(void*), "argument slot 8");
struct KVIArgument {
  const KVIArgumentOps* ops;
};
#define KVI_BY_REFERENCE 0
#define KVI_BY_VALUE 1
#define KVI_READONLY 2

// --- arrays and the list of their bounds (the reflection layer's
// KVIArrayBounds interfaces, one reference held per entry) ---
struct KVIArrayBoundsList;
struct KVIArrayBoundsListOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* Append)(KVIArrayBoundsList* self, void* bounds);
  int32_t(KVAPI* Remove)(KVIArrayBoundsList* self, void* bounds);
  int32_t(KVAPI* GetCount)(KVIArrayBoundsList* self, uint32_t* out);
  int32_t(KVAPI* First)(KVIArrayBoundsList* self, void** out);
  int32_t(KVAPI* Next)(KVIArrayBoundsList* self, void** out);
  int32_t(KVAPI* Last)(KVIArrayBoundsList* self, void** out);
  int32_t(KVAPI* Previous)(KVIArrayBoundsList* self, void** out);
  void(KVAPI* Destroy)(KVIArrayBoundsList* self);
};
static_assert(offsetof(KVIArrayBoundsListOps, Destroy) == 10 * sizeof(void*), "bounds list slot 10");
struct KVIArrayBoundsList {
  const KVIArrayBoundsListOps* ops;
};
struct KVIArray;
struct KVIArrayOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetItem)(KVIArray* self, const int32_t* subscripts, int32_t count, KVIValue** out);
  int32_t(KVAPI* SetItem)(KVIArray* self, const int32_t* subscripts, int32_t count, KVIValue* value);
  int32_t(KVAPI* GetBoundsCount)(KVIArray* self, uint32_t* out);
  int32_t(KVAPI* GetBoundsList)(KVIArray* self, KVIArrayBoundsList** out);
  int32_t(KVAPI* GetSession)(KVIArray* self, void** out);
  int32_t(KVAPI* Clone)(KVIArray* self, KVIArray** out);
  void(KVAPI* Destroy)(KVIArray* self);
};
static_assert(offsetof(KVIArrayOps, Destroy) == 9 * sizeof(void*), "array slot 9");
struct KVIArray {
  const KVIArrayOps* ops;
};

// --- the context object over a session's context-service provider ---
struct KVIContext;
struct KVIContextOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetContextService)(KVIContext* self, void* session, KVIString* name, void* requester, void** out);
  void(KVAPI* Destroy)(KVIContext* self);
};
struct KVIContext {
  const KVIContextOps* ops;
};
struct KVIContextProvider;
struct KVIContextProviderOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetProvider)(KVIContextProvider* self, void** out);
};
struct KVIContextProvider {
  const KVIContextProviderOps* ops;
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
// The value interface: typed getters and setters of one script value.
struct KVIDecimal;
struct KVIDate;
struct KVITime;
struct KVIDateTime;
struct KVIBlob;
struct KVIValueOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* IsNull)(KVIValue* self, uint32_t* out);
  int32_t(KVAPI* SetNull)(KVIValue* self, int32_t null);
  int32_t(KVAPI* GetKind)(KVIValue* self, int32_t* out);
  int32_t(KVAPI* GetChar)(KVIValue* self, uint8_t* out);
  int32_t(KVAPI* GetInt)(KVIValue* self, int32_t* out);
  int32_t(KVAPI* GetUInt)(KVIValue* self, uint32_t* out);
  int32_t(KVAPI* GetInt16)(KVIValue* self, int16_t* out);
  int32_t(KVAPI* GetUInt16)(KVIValue* self, uint16_t* out);
  int32_t(KVAPI* GetLong)(KVIValue* self, int32_t* out);
  int32_t(KVAPI* GetULong)(KVIValue* self, uint32_t* out);
  int32_t(KVAPI* GetDecimal)(KVIValue* self, KVIDecimal** out);
  int32_t(KVAPI* GetReal)(KVIValue* self, float* out);
  int32_t(KVAPI* GetDouble)(KVIValue* self, double* out);
  int32_t(KVAPI* GetBoolean)(KVIValue* self, int32_t* out);
  int32_t(KVAPI* GetDate)(KVIValue* self, KVIDate** out);
  int32_t(KVAPI* GetTime)(KVIValue* self, KVITime** out);
  int32_t(KVAPI* GetDateTime)(KVIValue* self, KVIDateTime** out);
  int32_t(KVAPI* GetString)(KVIValue* self, KVIString** out);
  int32_t(KVAPI* GetBlob)(KVIValue* self, KVIBlob** out);
  int32_t(KVAPI* GetObject)(KVIValue* self, void** out);
  int32_t(KVAPI* GetArray)(KVIValue* self, void** out);
  int32_t(KVAPI* SetChar)(KVIValue* self, uint8_t value);
  int32_t(KVAPI* SetInt)(KVIValue* self, int32_t value);
  int32_t(KVAPI* SetUInt)(KVIValue* self, uint32_t value);
  int32_t(KVAPI* SetInt16)(KVIValue* self, int16_t value);
  int32_t(KVAPI* SetUInt16)(KVIValue* self, uint16_t value);
  int32_t(KVAPI* SetLong)(KVIValue* self, int32_t value);
  int32_t(KVAPI* SetULong)(KVIValue* self, uint32_t value);
  int32_t(KVAPI* SetDecimal)(KVIValue* self, KVIDecimal* value);
  int32_t(KVAPI* SetReal)(KVIValue* self, float value);
  int32_t(KVAPI* SetDouble)(KVIValue* self, double value);
  int32_t(KVAPI* SetBoolean)(KVIValue* self, int32_t value);
  int32_t(KVAPI* SetDate)(KVIValue* self, KVIDate* value);
  int32_t(KVAPI* SetTime)(KVIValue* self, KVITime* value);
  int32_t(KVAPI* SetDateTime)(KVIValue* self, KVIDateTime* value);
  int32_t(KVAPI* SetString)(KVIValue* self, KVIString* value);
  int32_t(KVAPI* SetBlob)(KVIValue* self, KVIBlob* value);
  int32_t(KVAPI* SetObject)(KVIValue* self, void* instance);
  int32_t(KVAPI* SetArray)(KVIValue* self, void* array);
  int32_t(KVAPI* Assign)(KVIValue* self, KVIValue* source);
  int32_t(KVAPI* GetSession)(KVIValue* self, void** out);
  int32_t(KVAPI* Clone)(KVIValue* self, KVIValue** out);
  void(KVAPI* Destroy)(KVIValue* self);
};
static_assert(offsetof(KVIValueOps, GetChar) == 6 * sizeof(void*), "value slot 6");
static_assert(offsetof(KVIValueOps, GetArray) == 23 * sizeof(void*), "value slot 23");
static_assert(offsetof(KVIValueOps, SetChar) == 24 * sizeof(void*), "value slot 24");
static_assert(offsetof(KVIValueOps, Assign) == 42 * sizeof(void*), "value slot 42");
static_assert(offsetof(KVIValueOps, Destroy) == 45 * sizeof(void*), "value slot 45");
struct KVIValue {
  const KVIValueOps* ops;
};

// --- blobs and the conversion interfaces of the record values ---
struct KVIBlobOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetLength)(KVIBlob* self, uint32_t* out);
  int32_t(KVAPI* GetData)(KVIBlob* self, uint8_t** out);
  int32_t(KVAPI* WriteAt)(KVIBlob* self, uint32_t offset, KVIBlob* source);
  int32_t(KVAPI* GetRange)(KVIBlob* self, uint32_t offset, uint32_t length, KVIBlob** out);
  int32_t(KVAPI* Clone)(KVIBlob* self, KVIBlob** out);
  int32_t(KVAPI* IsNull)(KVIBlob* self, uint32_t* out);
  void(KVAPI* Destroy)(KVIBlob* self);
};
static_assert(offsetof(KVIBlobOps, Destroy) == 9 * sizeof(void*), "blob slot 9");
struct KVIBlob {
  const KVIBlobOps* ops;
};
// Every interface that hands out the object's own record.
struct KVIRuntimeValue;
struct KVIRuntimeValueOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetRuntimeValue)(KVIRuntimeValue* self, void** out);
};
struct KVIRuntimeValue {
  const KVIRuntimeValueOps* ops;
};
struct KVIToBlob;
struct KVIToBlobOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* ToBlob)(KVIToBlob* self, KVIBlob** out);
  int32_t(KVAPI* FromBlob)(KVIToBlob* self, KVIBlob* blob);
};
struct KVIToBlob {
  const KVIToBlobOps* ops;
};
struct KVIToString;
struct KVIToStringOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* ToString)(KVIToString* self, KVIString** out);
  int32_t(KVAPI* FromString)(KVIToString* self, KVIString* text);
  int32_t(KVAPI* GetDayName)(KVIToString* self, KVIString** out);  // the date's only
};
struct KVIToString {
  const KVIToStringOps* ops;
};

// --- dates, times, date-times and decimals ---
struct KVIDateTimeOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetDate)(KVIDateTime* self, KVIDate** out);
  int32_t(KVAPI* GetTime)(KVIDateTime* self, KVITime** out);
  int32_t(KVAPI* Clone)(KVIDateTime* self, KVIDateTime** out);
  int32_t(KVAPI* IsNull)(KVIDateTime* self, uint32_t* out);
  int32_t(KVAPI* Compare)(KVIDateTime* self, KVIDateTime* other, int32_t* out);
  void(KVAPI* Destroy)(KVIDateTime* self);
};
static_assert(offsetof(KVIDateTimeOps, Destroy) == 8 * sizeof(void*), "date-time slot 8");
struct KVIDateTime {
  const KVIDateTimeOps* ops;
};
struct KVIDateOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetYear)(KVIDate* self, int16_t* out);
  int32_t(KVAPI* GetMonth)(KVIDate* self, uint32_t* out);
  int32_t(KVAPI* GetDay)(KVIDate* self, uint32_t* out);
  int32_t(KVAPI* GetDayOfWeek)(KVIDate* self, uint32_t* out);
  int32_t(KVAPI* DaysAfter)(KVIDate* self, KVIDate* other, int32_t* out);
  int32_t(KVAPI* RelativeDate)(KVIDate* self, int32_t days, KVIDate** out);
  int32_t(KVAPI* Clone)(KVIDate* self, KVIDate** out);
  int32_t(KVAPI* IsNull)(KVIDate* self, uint32_t* out);
  int32_t(KVAPI* Compare)(KVIDate* self, KVIDate* other, int32_t* out);
  void(KVAPI* Destroy)(KVIDate* self);
};
static_assert(offsetof(KVIDateOps, Destroy) == 12 * sizeof(void*), "date slot 12");
struct KVIDate {
  const KVIDateOps* ops;
};
struct KVITimeOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetHour)(KVITime* self, uint32_t* out);
  int32_t(KVAPI* GetMinute)(KVITime* self, uint32_t* out);
  int32_t(KVAPI* GetSecond)(KVITime* self, uint32_t* out);
  int32_t(KVAPI* SecondsAfter)(KVITime* self, KVITime* other, int32_t* out);
  int32_t(KVAPI* RelativeTime)(KVITime* self, int32_t seconds, KVITime** out);
  int32_t(KVAPI* Clone)(KVITime* self, KVITime** out);
  int32_t(KVAPI* IsNull)(KVITime* self, uint32_t* out);
  int32_t(KVAPI* Compare)(KVITime* self, KVITime* other, int32_t* out);
  int32_t(KVAPI* ToBlob)(KVITime* self, KVIBlob** out);
  int32_t(KVAPI* FromBlob)(KVITime* self, KVIBlob* blob);
  int32_t(KVAPI* ToString)(KVITime* self, KVIString** out);
  int32_t(KVAPI* FromString)(KVITime* self, KVIString* text);
  void(KVAPI* Destroy)(KVITime* self);
};
static_assert(offsetof(KVITimeOps, Destroy) == 15 * sizeof(void*), "time slot 15");
struct KVITime {
  const KVITimeOps* ops;
};
struct KVIDecimalOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* Clone)(KVIDecimal* self, KVIDecimal** out);
  int32_t(KVAPI* IsNull)(KVIDecimal* self, uint32_t* out);
  int32_t(KVAPI* Compare)(KVIDecimal* self, KVIDecimal* other, int32_t* out);
  int32_t(KVAPI* ToDouble)(KVIDecimal* self, double* out);
  int32_t(KVAPI* FromDouble)(KVIDecimal* self, double value);
  void(KVAPI* Destroy)(KVIDecimal* self);
};
static_assert(offsetof(KVIDecimalOps, Destroy) == 8 * sizeof(void*), "decimal slot 8");
struct KVIDecimal {
  const KVIDecimalOps* ops;
};

// --- component instances and exceptions (generated components) ---
struct KVIException;
struct KVIExceptionOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetMessage)(KVIException* self, KVIString** inout);
  int32_t(KVAPI* SetMessage)(KVIException* self, KVIString* message);
  int32_t(KVAPI* Clone)(KVIException* self, KVIException** out);
  void(KVAPI* Destroy)(KVIException* self);
};
static_assert(offsetof(KVIExceptionOps, Destroy) == 6 * sizeof(void*), "exception slot 6");
struct KVIException {
  const KVIExceptionOps* ops;
};
struct KVIInstance;
struct KVIInstanceOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* GetPropertyByName)(KVIInstance* self, KVIString* name, KVIValue** out);
  int32_t(KVAPI* SetPropertyByName)(KVIInstance* self, KVIString* name, KVIValue* value);
  int32_t(KVAPI* HoldCollection)(KVIInstance* self);
  int32_t(KVAPI* InvokeByName)(KVIInstance* self, KVIString* name, KVIArgument** args, uint32_t count,
                               KVIValue** result, KVIException** exception, uint32_t* failed_argument);
  int32_t(KVAPI* ReleaseCollection)(KVIInstance* self);
  int32_t(KVAPI* GetPropertyById)(KVIInstance* self, uint32_t member, KVIValue** out);
  int32_t(KVAPI* SetPropertyById)(KVIInstance* self, uint32_t member, KVIValue* value);
  int32_t(KVAPI* InvokeById)(KVIInstance* self, uint32_t member, KVIArgument** args, uint32_t count,
                             KVIValue** result, KVIException** exception, uint32_t* failed_argument);
  int32_t(KVAPI* GetMemberIds)(KVIInstance* self, KVIString** names, uint32_t count, uint32_t* out);
  int32_t(KVAPI* GetSession)(KVIInstance* self, KVISession** out);
  int32_t(KVAPI* Reserved)(KVIInstance* self, void** out);
  int32_t(KVAPI* GetContext)(KVIInstance* self, void** out);
  int32_t(KVAPI* CreateTwin)(KVIInstance* self, KVIInstance** out);
  void(KVAPI* Destroy)(KVIInstance* self);
};
static_assert(offsetof(KVIInstanceOps, InvokeByName) == 6 * sizeof(void*), "instance slot 6");
static_assert(offsetof(KVIInstanceOps, GetMemberIds) == 11 * sizeof(void*), "instance slot 11");
static_assert(offsetof(KVIInstanceOps, Destroy) == 16 * sizeof(void*), "instance slot 16");
struct KVIInstance {
  const KVIInstanceOps* ops;
};
struct KVIInstanceRuntime;
struct KVIInstanceRuntimeOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* IsInRuntime)(KVIInstanceRuntime* self, obThis* runtime, uint32_t* out);
  int32_t(KVAPI* GetObjectInstance)(KVIInstanceRuntime* self, void** out);
};
struct KVIInstanceRuntime {
  const KVIInstanceRuntimeOps* ops;
};

extern "C" {

// Identifiers: 1 when the 16 bytes are equal field by field, else 0.
KVEXPORT int32_t KVAPI KVUtil_IsEqualKVIID(const KVIID* a, const KVIID* b);
KVEXPORT int32_t KVAPI KVUtil_IsEqualKVCLSID(const KVCLSID* a, const KVCLSID* b);

// The text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and back (leading
// spaces skipped, what follows the closing brace ignored).
KVEXPORT int32_t KVAPI KVUtil_StringForKVIID(const KVIID* id, KVIString** out);
KVEXPORT int32_t KVAPI KVUtil_StringForKVCLSID(const KVCLSID* id, KVIString** out);
KVEXPORT int32_t KVAPI KVUtil_KVIIDForString(KVIString* text, KVIID* out);
KVEXPORT int32_t KVAPI KVUtil_KVCLSIDForString(KVIString* text, KVCLSID* out);
KVEXPORT int32_t KVAPI KVUtil_CopyKVIID(KVIID* destination, const KVIID* source);
KVEXPORT int32_t KVAPI KVUtil_CopyKVCLSID(KVCLSID* destination, const KVCLSID* source);
// A new unique identifier; all zero and the generator's failure otherwise.
int32_t KVUtil_CreateKVIID(KVIID* out);
// "KVRESULT_FAIL" for every code.
KVEXPORT int32_t KVAPI KVUtil_DescriptionFor(int32_t code, KVIString** out);
// Every element of the ";"-list moved to the directory: directory\name.ext.
KVEXPORT int32_t KVAPI KVUtil_ReplaceLibraryPathsIn(KVIString* list, KVIString* directory, KVIString** out);

// Blobs: a record of u32 length, the bytes and one 0 byte.
KVEXPORT int32_t KVAPI CreateKVIBlob(uint32_t length, const void* data, KVIBlob** out);
KVEXPORT int32_t KVAPI CreateKVIBlobRuntime(const void* record, KVIRuntimeValue** out);

// Record values over a copy of an SH_TIME or SH_DEC record (null: a null value).
KVEXPORT int32_t KVAPI CreateKVIDateTime(KVIDate* date, KVITime* time, KVIDateTime** out);
KVEXPORT int32_t KVAPI CreateKVIDateTimeRuntime(const void* record, KVIRuntimeValue** out);
KVEXPORT int32_t KVAPI CreateKVIDate(uint16_t year, uint8_t month, uint8_t day, KVIDate** out);
KVEXPORT int32_t KVAPI CreateKVIDateToday(KVIDate** out);
KVEXPORT int32_t KVAPI CreateKVIDateRuntime(const void* record, KVIRuntimeValue** out);
KVEXPORT int32_t KVAPI CreateKVITime(uint8_t hour, uint8_t minute, uint8_t second, KVITime** out);
KVEXPORT int32_t KVAPI CreateKVITimeNow(KVITime** out);
KVEXPORT int32_t KVAPI CreateKVITimeRuntime(const void* record, KVIRuntimeValue** out);
KVEXPORT int32_t KVAPI CreateKVIDecimal(KVIDecimal** out);
KVEXPORT int32_t KVAPI CreateKVIDecimalRuntime(const void* record, KVIRuntimeValue** out);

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
// An empty list of interface objects.
KVEXPORT int32_t KVAPI CreateKVIStringList(KVIStringList** out);
// The text of a text object, null for a null object or text.
const char* kvi_string_text(KVIString* string);

// A session that opens a runtime of its own over the ";"-separated library
// list on first use (p-code flag 0: the libraries hold machine code),
// sharing the process's base runtime of its kind; *out is its primary
// interface. KVRESULT_FAIL for a null or empty list.
KVEXPORT int32_t KVAPI CreateKVISession(KVIString* application_name, KVIString* library_list, int32_t pcode,
                                        void* context, KVISession** out);
// Ends the process's base runtimes when the runtime library leaves the
// process (a session made later makes them anew).
void kvi_base_runtimes_end(void);
// A session wrapping the live runtime context; *out is its
// KVISessionRuntime interface with one reference. KVRESULT_FAIL for a null
// runtime or out, or a runtime without library entries.
KVEXPORT int32_t KVAPI CreateKVISessionRuntime(obThis* runtime, KVISessionRuntime** out);
// An argument over the value (mode 1: over a copy of it; modes 0 and 2
// share the caller's value object).
KVEXPORT int32_t KVAPI CreateKVIArgument(KVIValue* value, int32_t mode, KVIArgument** out);

// An empty list of array bounds.
KVEXPORT int32_t KVAPI CreateKVIArrayBoundsList(KVIArrayBoundsList** out);
// Arrays of a value kind (3 to 18) over the bounds of the list, bounded or
// unbounded (grown to the element count); a bounded array needs at least
// one dimension.
KVEXPORT int32_t KVAPI CreateKVIArray(KVIArrayBoundsList* bounds, int32_t kind, void* session, KVIArray** out);
KVEXPORT int32_t KVAPI CreateKVIUnboundedArray(KVIArrayBoundsList* bounds, int32_t kind, void* session,
                                               KVIArray** out);
// Arrays of objects of the named class.
KVEXPORT int32_t KVAPI CreateKVIArrayOfObject(KVIArrayBoundsList* bounds, KVIString* class_name, void* session,
                                              KVIArray** out);
KVEXPORT int32_t KVAPI CreateKVIUnboundedArrayOfObject(KVIArrayBoundsList* bounds, KVIString* class_name,
                                                       void* session, KVIArray** out);
// An array holding a copy of the live array item; *out its runtime value.
KVEXPORT int32_t KVAPI CreateKVIArrayRuntime(const OT_DATA_NODE* item, void* session, KVIRuntimeValue** out);

// A context over the provider (a counted object of the COM kind, or null;
// a reference is added); *out is its KVIContextProvider interface.
KVEXPORT int32_t KVAPI CreateKVIContextRuntime(void* provider, KVIContextProvider** out);

// The runtime context behind any interface of a session, or null.
obThis* kvi_session_runtime(void* session);

// A value holding a copy of the runtime item (a reference packet copied
// from its target), in the session's runtime; *out is its runtime-value
// interface with one reference.
KVEXPORT int32_t KVAPI CreateKVIValueRuntime(const OT_DATA_NODE* item, void* session, KVIValueRuntime** out);
// target becomes an independent copy of source with its data (arrays and
// their elements included) in the runtime.
void kvi_copy_item(obThis* runtime, OT_DATA_NODE* target, const OT_DATA_NODE* source);
// A NULL value of the kind (0 to 20 but 2; a boolean is false, not NULL) in
// the session's runtime; *out is its primary interface.
KVEXPORT int32_t KVAPI CreateKVIValue(int32_t kind, void* session, KVIValue** out);

// --- the generator registry ---
// Generators are plug-in libraries registered under a class identifier with
// the object type they serve, below the product's key of the local machine.
struct KVIGenerator;
struct KVIGeneratorEnum;
struct KVIGeneratorRegistry;
struct KVIGeneratorFactory;
// What a generator library's objects offer: the factory makes a generator of
// a class; the generator, asked for IID_KVIGenerator, names itself.
struct KVIGeneratorFactoryOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* CreateGenerator)(KVIGeneratorFactory* self, const KVCLSID* clsid, KVIGenerator** out);
};
struct KVIGeneratorFactory {
  const KVIGeneratorFactoryOps* ops;
};
struct KVIGeneratorOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  void* Reserved;
  int32_t(KVAPI* GetName)(KVIGenerator* self, KVIString** out);
};
static_assert(offsetof(KVIGeneratorOps, GetName) == 4 * sizeof(void*), "generator slot 4");
struct KVIGenerator {
  const KVIGeneratorOps* ops;
};
// The entry point every generator library exports as
// "CreateKVIGeneratorFactory".
typedef int32_t(KVAPI* KVI_GENERATOR_FACTORY_FN)(KVIGeneratorFactory** out);
struct KVIGeneratorRegistryOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* Register)(KVIGeneratorRegistry* self, const KVCLSID* clsid, int32_t object_type, KVIString* path);
  int32_t(KVAPI* Unregister)(KVIGeneratorRegistry* self, const KVCLSID* clsid);
  int32_t(KVAPI* CreateEnumerator)(KVIGeneratorRegistry* self, int32_t object_type, KVIGeneratorEnum** out);
  int32_t(KVAPI* CreateGenerator)(KVIGeneratorRegistry* self, const KVCLSID* clsid, KVIGenerator** out);
  void(KVAPI* Destroy)(KVIGeneratorRegistry* self);
};
struct KVIGeneratorRegistry {
  const KVIGeneratorRegistryOps* ops;
};
// The generators of one object type, fixed when the list was made; Next
// past the last item fails and keeps counting, First starts again.
struct KVIGeneratorEnumOps {
  KVI_QUERY_FN QueryInterface;
  KVI_COUNT_FN AddRef;
  KVI_COUNT_FN Release;
  int32_t(KVAPI* First)(KVIGeneratorEnum* self, KVIGenerator** out);
  int32_t(KVAPI* Next)(KVIGeneratorEnum* self, KVIGenerator** out);
  int32_t(KVAPI* GetCount)(KVIGeneratorEnum* self, uint32_t* out);
  void(KVAPI* Destroy)(KVIGeneratorEnum* self);
};
struct KVIGeneratorEnum {
  const KVIGeneratorEnumOps* ops;
};
extern const KVIID IID_KVIInstance;
extern const KVIID IID_KVIInstanceRuntime;
extern const KVIID IID_KVIException;
// Answered by a component instance that wraps an automation object with
// that object's IDispatch.
extern const KVIID IID_KVIAutomationObject;

// A new component instance of the named class in the session's runtime;
// *out its instance interface with one reference.
KVEXPORT int32_t KVAPI CreateKVIInstance(KVIString* class_name, KVISession* session, KVIInstance** out);
// A component instance over a live object of the session's runtime (an
// automation-holding object through its IDispatch); *out its
// KVIInstanceRuntime interface.
KVEXPORT int32_t KVAPI CreateKVIInstanceRuntime(void* object, void* session, KVIInstanceRuntime** out);
// A new exception, with the message when one is given.
KVEXPORT int32_t KVAPI CreateKVIException(KVIString* message, KVIException** out);
// The session runtime's error hook: a runtime error raised while a
// component instance calls into the runtime becomes that instance's
// pending error; the error is not shown and the script goes on.
void KVAPI kvi_session_error_hook(struct RT_ERROR_STRUCT* record, int32_t* show, int32_t* action);
extern const KVIID IID_KVIGeneratorRegistry;
extern const KVIID IID_KVIGeneratorEnum;
extern const KVIID IID_KVIGenerator;
KVEXPORT int32_t KVAPI CreateKVIGeneratorRegistry(KVIGeneratorRegistry** out);

}  // extern "C"

#endif
