/* Embedded objects: the data-transfer records (FORMATETC, STGMEDIUM), the
 * data object that takes and gives data in those formats, the embedded
 * object itself (IOleObject) and the running state of an object's server
 * (IRunnableObject). */
#ifndef KVPLAT_OLEIDL_H
#define KVPLAT_OLEIDL_H
#include "unknwn.h"

typedef WORD CLIPFORMAT;

#define DVASPECT_CONTENT 1
#define TYMED_NULL 0
#define TYMED_HGLOBAL 1

typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  void* ptd; /* target device, null for any */
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC;

typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    void* pstg;
  };
  IUnknown* pUnkForRelease;
} STGMEDIUM;

typedef struct IDataObject IDataObject;
typedef struct IDataObjectVtbl {
  KVPLAT_UNKNOWN_SLOTS(IDataObject);
  HRESULT(STDMETHODCALLTYPE* GetData)(IDataObject* self, FORMATETC* format, STGMEDIUM* medium);
  HRESULT(STDMETHODCALLTYPE* GetDataHere)(IDataObject* self, FORMATETC* format, STGMEDIUM* medium);
  HRESULT(STDMETHODCALLTYPE* QueryGetData)(IDataObject* self, FORMATETC* format);
  HRESULT(STDMETHODCALLTYPE* GetCanonicalFormatEtc)(IDataObject* self, FORMATETC* in, FORMATETC* out);
  /* release TRUE: the object takes the medium over. */
  HRESULT(STDMETHODCALLTYPE* SetData)(IDataObject* self, FORMATETC* format, STGMEDIUM* medium, BOOL release);
  HRESULT(STDMETHODCALLTYPE* EnumFormatEtc)(IDataObject* self, DWORD direction, void** out);
  HRESULT(STDMETHODCALLTYPE* DAdvise)(IDataObject* self, FORMATETC* format, DWORD flags, void* sink,
                                      DWORD* connection);
  HRESULT(STDMETHODCALLTYPE* DUnadvise)(IDataObject* self, DWORD connection);
  HRESULT(STDMETHODCALLTYPE* EnumDAdvise)(IDataObject* self, void** out);
} IDataObjectVtbl;
struct IDataObject {
  const IDataObjectVtbl* lpVtbl;
};

/* GetUserType forms and Close options. */
#define USERCLASSTYPE_FULL 1
#define USERCLASSTYPE_SHORT 2
#define USERCLASSTYPE_APPNAME 3
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

typedef struct IOleObject IOleObject;
typedef struct IOleObjectVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleObject);
  HRESULT(STDMETHODCALLTYPE* SetClientSite)(IOleObject* self, void* site);
  HRESULT(STDMETHODCALLTYPE* GetClientSite)(IOleObject* self, void** site);
  HRESULT(STDMETHODCALLTYPE* SetHostNames)(IOleObject* self, LPCOLESTR app, LPCOLESTR object);
  HRESULT(STDMETHODCALLTYPE* Close)(IOleObject* self, DWORD save_option);
  HRESULT(STDMETHODCALLTYPE* SetMoniker)(IOleObject* self, DWORD which, void* moniker);
  HRESULT(STDMETHODCALLTYPE* GetMoniker)(IOleObject* self, DWORD assign, DWORD which, void** moniker);
  HRESULT(STDMETHODCALLTYPE* InitFromData)(IOleObject* self, IDataObject* data, BOOL creation, DWORD reserved);
  HRESULT(STDMETHODCALLTYPE* GetClipboardData)(IOleObject* self, DWORD reserved, IDataObject** data);
  HRESULT(STDMETHODCALLTYPE* DoVerb)(IOleObject* self, LONG verb, void* msg, void* site, LONG index, HWND parent,
                                     const RECT* rect);
  HRESULT(STDMETHODCALLTYPE* EnumVerbs)(IOleObject* self, void** out);
  HRESULT(STDMETHODCALLTYPE* Update)(IOleObject* self);
  HRESULT(STDMETHODCALLTYPE* IsUpToDate)(IOleObject* self);
  HRESULT(STDMETHODCALLTYPE* GetUserClassID)(IOleObject* self, CLSID* clsid);
  /* The name comes from the task allocator; the caller frees it. */
  HRESULT(STDMETHODCALLTYPE* GetUserType)(IOleObject* self, DWORD form, LPOLESTR* name);
  HRESULT(STDMETHODCALLTYPE* SetExtent)(IOleObject* self, DWORD aspect, SIZE* size);
  HRESULT(STDMETHODCALLTYPE* GetExtent)(IOleObject* self, DWORD aspect, SIZE* size);
  HRESULT(STDMETHODCALLTYPE* Advise)(IOleObject* self, void* sink, DWORD* connection);
  HRESULT(STDMETHODCALLTYPE* Unadvise)(IOleObject* self, DWORD connection);
  HRESULT(STDMETHODCALLTYPE* EnumAdvise)(IOleObject* self, void** out);
  HRESULT(STDMETHODCALLTYPE* GetMiscStatus)(IOleObject* self, DWORD aspect, DWORD* status);
  HRESULT(STDMETHODCALLTYPE* SetColorScheme)(IOleObject* self, void* palette);
} IOleObjectVtbl;
struct IOleObject {
  const IOleObjectVtbl* lpVtbl;
};

typedef struct IRunnableObject IRunnableObject;
typedef struct IRunnableObjectVtbl {
  KVPLAT_UNKNOWN_SLOTS(IRunnableObject);
  HRESULT(STDMETHODCALLTYPE* GetRunningClass)(IRunnableObject* self, CLSID* clsid);
  HRESULT(STDMETHODCALLTYPE* Run)(IRunnableObject* self, void* bind_context);
  BOOL(STDMETHODCALLTYPE* IsRunning)(IRunnableObject* self);
  HRESULT(STDMETHODCALLTYPE* LockRunning)(IRunnableObject* self, BOOL lock, BOOL last_unlock_closes);
  HRESULT(STDMETHODCALLTYPE* SetContainedObject)(IRunnableObject* self, BOOL contained);
} IRunnableObjectVtbl;
struct IRunnableObject {
  const IRunnableObjectVtbl* lpVtbl;
};

#ifdef __cplusplus
static_assert(sizeof(FORMATETC) == 20, "FORMATETC layout");
static_assert(sizeof(STGMEDIUM) == 12, "STGMEDIUM layout");
static_assert(sizeof(IDataObjectVtbl) == 12 * sizeof(void*), "data object slots");
static_assert(sizeof(IOleObjectVtbl) == 24 * sizeof(void*), "OLE object slots");
static_assert(sizeof(IRunnableObjectVtbl) == 8 * sizeof(void*), "runnable object slots");
#endif

/* {0000010E-...}, {00000112-...}, {00000126-...}-0000-0000-C000-000000000046. */
WINBASEAPI const IID IID_IDataObject;
WINBASEAPI const IID IID_IOleObject;
WINBASEAPI const IID IID_IRunnableObject;

#endif
