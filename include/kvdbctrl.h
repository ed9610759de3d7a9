/* The database control object: a small reference-counted COM-style object
 * that carries the description of a database connection between the runtime
 * and a caller outside it (a kind, two texts as string value objects, and by
 * kind an object, a handle value, or a value with two objects, and a parent),
 * and the entry points of the debug view, which do nothing. */
#ifndef KV_KVDBCTRL_H
#define KV_KVDBCTRL_H

#include "kvvalue.h"

/* Kinds set by the setters. */
#define KVDBCONTROL_OBJECT 1
#define KVDBCONTROL_HANDLE 2
#define KVDBCONTROL_OBJECT_PAIR 3

/* The object's own interface identifier; it also answers IID_IUnknown. */
KVEXPORT const IID IID_IKVDBControl;

/* Operations in slot order. Getters answer E_INVALIDARG for a null out
 * pointer and hand out interfaces with a new reference (null when none);
 * setters answer E_INVALIDARG for a null argument (SetHandle also for 0) and
 * keep what they are given with a reference of their own. */
typedef struct IKVDBControl IKVDBControl;
typedef struct IKVDBControlVtbl {
  KV_UNKNOWN_SLOTS(IKVDBControl);
  HRESULT(STDMETHODCALLTYPE* GetParent)(IKVDBControl* self, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* SetParent)(IKVDBControl* self, IUnknown* parent);
  HRESULT(STDMETHODCALLTYPE* GetKind)(IKVDBControl* self, LONG* out);
  HRESULT(STDMETHODCALLTYPE* GetFirstText)(IKVDBControl* self, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* GetSecondText)(IKVDBControl* self, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* GetObject)(IKVDBControl* self, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* GetHandle)(IKVDBControl* self, DWORD* out);
  HRESULT(STDMETHODCALLTYPE* GetObjectPair)(IKVDBControl* self, DWORD* value, IUnknown** object, IUnknown** second);
  HRESULT(STDMETHODCALLTYPE* SetObject)(IKVDBControl* self, IUnknown* object);
  HRESULT(STDMETHODCALLTYPE* SetHandle)(IKVDBControl* self, DWORD handle);
  HRESULT(STDMETHODCALLTYPE* SetObjectPair)(IKVDBControl* self, DWORD value, IUnknown* object, IUnknown* second);
} IKVDBControlVtbl;
struct IKVDBControl {
  const IKVDBControlVtbl* lpVtbl;
};

KV_BEGIN_C

/* A new object with count 1, the kind and copies of the texts (a null text
 * leaves its field null); S_OK, or E_OUTOFMEMORY with a null object. */
KVEXPORT HRESULT KVAPI KV_CreateDBControl(LONG kind, LPCSTR first, LPCSTR second, IKVDBControl** out);

/* The debug view's entry points. */
KVEXPORT void KVAPI DBGVW_AddINT(void);
KVEXPORT void KVAPI DBGVW_AddLPTSTR(void);
KVEXPORT void KVAPI DBGVW_Remove(void);
KVEXPORT void KVAPI DBGVW_Show(void);
KVEXPORT LRESULT KVAPI DBGVW_DlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

KV_END_C

#endif
