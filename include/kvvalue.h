/* Value objects: small reference-counted objects with COM-style interfaces
 * (see kvunknwn.h) that carry texts, byte blobs and collections of interface
 * pointers between the subsystems of both libraries and to outside clients.
 *
 * Every object starts with a count of 1 (the creator's reference) and frees
 * itself on the Release that brings the count to 0; counts change atomically,
 * everything else must not be changed by two threads at once. Their memory
 * comes from the process's general allocator, so an object may outlive the
 * session that made it and may be released by the other library.
 *
 * The operations of every table come in the order declared here; clients call
 * them by position. Every operation with an out pointer answers E_INVALIDARG
 * when it is null. Offsets and lengths are in bytes, start offsets 0-based.
 * A text's size is its length plus one (the terminating zero). */
#ifndef KV_KVVALUE_H
#define KV_KVVALUE_H

#include "kvunknwn.h"

/* Success code of IValueDynamicVector::GetAt on an empty slot. */
#define KV_S_EMPTY_SLOT ((HRESULT)0x00042CB1L)
/* Failures of the decimal value's operations. */
#define KV_E_DECIMAL_CONVERT ((HRESULT)0x80042C40L)
#define KV_E_DECIMAL_ARITH ((HRESULT)0x80042C41L)

/* The identifiers of the value interfaces. */
KVEXPORT const IID IID_IValueString;
KVEXPORT const IID IID_IValueStringBuffer;
KVEXPORT const IID IID_IValueToBlob;
KVEXPORT const IID IID_IValueToString;
KVEXPORT const IID IID_IValueBlob;
KVEXPORT const IID IID_IValueDateTime;
KVEXPORT const IID IID_IValueDate;
KVEXPORT const IID IID_IValueTime;
KVEXPORT const IID IID_IValueDecimal;
KVEXPORT const IID IID_IValueDynamicVector;
KVEXPORT const IID IID_IValueList;
KVEXPORT const IID IID_IValueUlongDictionary;
KVEXPORT const IID IID_IValueStringDictionary;

typedef struct IValueString IValueString;
typedef struct IValueStringBuffer IValueStringBuffer;
typedef struct IValueBlob IValueBlob;
typedef struct IValueList IValueList;
typedef struct IValueDynamicVector IValueDynamicVector;
typedef struct IValueToString IValueToString;
typedef struct IValueToBlob IValueToBlob;

/* Immutable text. Compare answers -1, 0 or 1 (double-byte aware, code page
 * 932). The other string of Compare, CompareNoCase, Concat and Find must be
 * a string of this library (anything else: E_INVALIDARG). Find answers the
 * offset from the beginning of the text, or 0 with E_FAIL. Trim mode: -1 the
 * start, 1 the end, 0 both, anything else copies. */
typedef struct IValueStringVtbl {
  KV_UNKNOWN_SLOTS(IValueString);
  HRESULT(STDMETHODCALLTYPE* Compare)(IValueString* self, IValueString* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* CompareNoCase)(IValueString* self, IValueString* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* GetText)(IValueString* self, LPCSTR* out);
  HRESULT(STDMETHODCALLTYPE* GetSize)(IValueString* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetChar)(IValueString* self, ULONG index, BYTE* out);
  HRESULT(STDMETHODCALLTYPE* Mid)(IValueString* self, ULONG start, ULONG count, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* Concat)(IValueString* self, IValueString* other, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* ToUpper)(IValueString* self, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* ToLower)(IValueString* self, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* Trim)(IValueString* self, BYTE ch, LONG mode, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* Find)(IValueString* self, ULONG start, IValueString* pattern, ULONG* out);
} IValueStringVtbl;
struct IValueString {
  const IValueStringVtbl* lpVtbl;
};

/* Mutable text. Operations that take an IValueString read it only through
 * its GetText and GetSize (a failure of those is answered as it is), so any
 * implementation will do; Compare reads the other buffer through GetText.
 * GetText's text is valid until the next change. SetChar of a zero byte ends
 * the text there. */
typedef struct IValueStringBufferVtbl {
  KV_UNKNOWN_SLOTS(IValueStringBuffer);
  HRESULT(STDMETHODCALLTYPE* Clone)(IValueStringBuffer* self, IValueStringBuffer** out);
  HRESULT(STDMETHODCALLTYPE* GetText)(IValueStringBuffer* self, LPCSTR* out);
  HRESULT(STDMETHODCALLTYPE* GetSize)(IValueStringBuffer* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* Compare)(IValueStringBuffer* self, IValueStringBuffer* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* CompareNoCase)(IValueStringBuffer* self, IValueStringBuffer* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* GetChar)(IValueStringBuffer* self, ULONG index, BYTE* out);
  HRESULT(STDMETHODCALLTYPE* SetChar)(IValueStringBuffer* self, ULONG index, BYTE ch);
  HRESULT(STDMETHODCALLTYPE* Mid)(IValueStringBuffer* self, ULONG start, ULONG count, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* Append)(IValueStringBuffer* self, IValueString* text);
  HRESULT(STDMETHODCALLTYPE* Insert)(IValueStringBuffer* self, ULONG position, IValueString* text);
  HRESULT(STDMETHODCALLTYPE* Delete)(IValueStringBuffer* self, ULONG start, ULONG count);
  HRESULT(STDMETHODCALLTYPE* Replace)(IValueStringBuffer* self, ULONG start, ULONG count, IValueString* text);
  HRESULT(STDMETHODCALLTYPE* MakeUpper)(IValueStringBuffer* self);
  HRESULT(STDMETHODCALLTYPE* MakeLower)(IValueStringBuffer* self);
  HRESULT(STDMETHODCALLTYPE* Trim)(IValueStringBuffer* self, BYTE ch, LONG mode);
  HRESULT(STDMETHODCALLTYPE* Find)(IValueStringBuffer* self, ULONG start, IValueString* pattern, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* SetText)(IValueStringBuffer* self, LPCSTR text);
  HRESULT(STDMETHODCALLTYPE* Assign)(IValueStringBuffer* self, IValueString* text);
} IValueStringBufferVtbl;
struct IValueStringBuffer {
  const IValueStringBufferVtbl* lpVtbl;
};

/* A value's text form as a new string. */
typedef struct IValueToStringVtbl {
  KV_UNKNOWN_SLOTS(IValueToString);
  HRESULT(STDMETHODCALLTYPE* ToString)(IValueToString* self, IValueString** out);
} IValueToStringVtbl;
struct IValueToString {
  const IValueToStringVtbl* lpVtbl;
};

/* A text's bytes with the terminating zero as a new blob. */
typedef struct IValueToBlobVtbl {
  KV_UNKNOWN_SLOTS(IValueToBlob);
  HRESULT(STDMETHODCALLTYPE* ToBlob)(IValueToBlob* self, IValueBlob** out);
} IValueToBlobVtbl;
struct IValueToBlob {
  const IValueToBlobVtbl* lpVtbl;
};

/* Immutable bytes. InsertBlob reads the other blob through GetLength and
 * GetData. */
typedef struct IValueBlobVtbl {
  KV_UNKNOWN_SLOTS(IValueBlob);
  HRESULT(STDMETHODCALLTYPE* GetLength)(IValueBlob* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetData)(IValueBlob* self, const BYTE** out);
  HRESULT(STDMETHODCALLTYPE* Mid)(IValueBlob* self, ULONG start, ULONG count, IValueBlob** out);
  HRESULT(STDMETHODCALLTYPE* InsertBytes)(IValueBlob* self, ULONG position, const BYTE* bytes, ULONG count,
                                          IValueBlob** out);
  HRESULT(STDMETHODCALLTYPE* InsertBlob)(IValueBlob* self, ULONG position, IValueBlob* other, IValueBlob** out);
} IValueBlobVtbl;
struct IValueBlob {
  const IValueBlobVtbl* lpVtbl;
};

/* Doubly linked list of interface pointers, one reference held per node.
 * Items are found by identity (the same pointer), the first node from the
 * head. */
typedef struct IValueListVtbl {
  KV_UNKNOWN_SLOTS(IValueList);
  HRESULT(STDMETHODCALLTYPE* AddHead)(IValueList* self, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* AddTail)(IValueList* self, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* RemoveHead)(IValueList* self, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* RemoveTail)(IValueList* self, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* InsertAfter)(IValueList* self, IUnknown* existing, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* InsertBefore)(IValueList* self, IUnknown* existing, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* RemoveAfter)(IValueList* self, IUnknown* existing, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* RemoveBefore)(IValueList* self, IUnknown* existing, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* Remove)(IValueList* self, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* Find)(IValueList* self, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* Enumerate)(IValueList* self, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* GetCount)(IValueList* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* IsEmpty)(IValueList* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* RemoveAll)(IValueList* self);
  HRESULT(STDMETHODCALLTYPE* Copy)(IValueList* self, IValueList** out);
} IValueListVtbl;
struct IValueList {
  const IValueListVtbl* lpVtbl;
};

/* Growable vector of interface pointer slots (null: empty). */
typedef struct IValueDynamicVectorVtbl {
  KV_UNKNOWN_SLOTS(IValueDynamicVector);
  HRESULT(STDMETHODCALLTYPE* GetSize)(IValueDynamicVector* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* SetSize)(IValueDynamicVector* self, ULONG size);
  HRESULT(STDMETHODCALLTYPE* GetAt)(IValueDynamicVector* self, ULONG index, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* SetAt)(IValueDynamicVector* self, ULONG index, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* IsEmpty)(IValueDynamicVector* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* Copy)(IValueDynamicVector* self, IValueDynamicVector** out);
} IValueDynamicVectorVtbl;
struct IValueDynamicVector {
  const IValueDynamicVectorVtbl* lpVtbl;
};

/* Creation: S_OK, or a failure with a null result (E_OUTOFMEMORY, or
 * E_INVALIDARG for a null out pointer or required argument). Sizes whose
 * bytes cannot be addressed are answered E_OUTOFMEMORY. */
KVEXPORT HRESULT KVAPI CreateString(LPCSTR text, IValueString** out);
KVEXPORT HRESULT KVAPI CreateStringBuffer(IValueStringBuffer** out);
KVEXPORT HRESULT KVAPI CreateStringBufferFromLPTSTR(LPCSTR text, IValueStringBuffer** out);
KVEXPORT HRESULT KVAPI CreateBlob(IValueBlob** out);
KVEXPORT HRESULT KVAPI CreateBlobWithSize(ULONG size, IValueBlob** out);
KVEXPORT HRESULT KVAPI CreateBlobFromBytes(const BYTE* bytes, ULONG count, IValueBlob** out);
KVEXPORT HRESULT KVAPI CreateBlobFromLPTSTR(LPCSTR text, IValueBlob** out);
KVEXPORT HRESULT KVAPI CreateList(IValueList** out);
KVEXPORT HRESULT KVAPI CreateListFromArray(IUnknown* const* items, ULONG count, IValueList** out);
KVEXPORT HRESULT KVAPI CreateDynamicVector(IValueDynamicVector** out);
KVEXPORT HRESULT KVAPI CreateDynamicVectorWithSize(ULONG size, IValueDynamicVector** out);
KVEXPORT HRESULT KVAPI CreateDynamicVectorFromArray(IUnknown* const* items, ULONG count, ULONG size,
                                                    IValueDynamicVector** out);
KVEXPORT HRESULT KVAPI CreateEnumUnknown(IUnknown* const* items, ULONG count, ULONG position, IEnumUnknown** out);

/* A holder of at most one string reference. Copy, Attach and FromText
 * construct (the holder's old content is not looked at); the others expect a
 * constructed holder. A holder handed out as a result ("copy") is
 * constructed by the call and may be null where that says so. */
typedef struct ValuePtr {
  IValueString* p;
} ValuePtr;

KVEXPORT void KVAPI ValuePtr_Copy(ValuePtr* self, const ValuePtr* other);
KVEXPORT void KVAPI ValuePtr_Attach(ValuePtr* self, IValueString* string);
/* Empty when the string cannot be made. */
KVEXPORT void KVAPI ValuePtr_FromText(ValuePtr* self, LPCSTR text);
KVEXPORT void KVAPI ValuePtr_Release(ValuePtr* self);
KVEXPORT void KVAPI ValuePtr_Reset(ValuePtr* self);
/* Holds a new string of the text (empty on failure); copy may be null. */
KVEXPORT void KVAPI ValuePtr_AssignText(ValuePtr* self, LPCSTR text, ValuePtr* copy);
/* TRUE when both hold strings whose Compare gives 0. */
KVEXPORT BOOL KVAPI ValuePtr_Equals(const ValuePtr* self, const ValuePtr* other);
/* result = self's string followed by other's; an empty self shares other's
 * string; empty when the concatenation fails. */
KVEXPORT void KVAPI ValuePtr_Concat(const ValuePtr* self, const ValuePtr* other, ValuePtr* result);
/* As Concat, the result replacing self's string; copy may be null. */
KVEXPORT void KVAPI ValuePtr_Append(ValuePtr* self, const ValuePtr* other, ValuePtr* copy);

#endif
