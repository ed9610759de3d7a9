/* Names of objects: file, item and composite monikers, the bind context,
 * the process's running object table, and binding a name to its object
 * (the running object, else the file's class asked to load the file).
 * Included by objbase.h. */
#ifndef KVPLAT_MONIKER_H
#define KVPLAT_MONIKER_H

#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3L)
#define MK_E_SYNTAX ((HRESULT)0x800401E4L)
#define MK_E_NOOBJECT ((HRESULT)0x800401E5L)
#define MK_E_INVALIDEXTENSION ((HRESULT)0x800401E6L)
#define MK_E_CANTOPENFILE ((HRESULT)0x800401EAL)
#define MK_E_NOTBINDABLE ((HRESULT)0x800401E8L)
#define MK_E_NOSTORAGE ((HRESULT)0x800401EDL)
#define MK_S_MONIKERALREADYREGISTERED ((HRESULT)0x000401E7L)
#define ROTFLAGS_REGISTRATIONKEEPSALIVE 0x1

typedef struct IMoniker IMoniker;
typedef struct IBindCtx IBindCtx;
typedef struct IRunningObjectTable IRunningObjectTable;
typedef struct IPersistFile IPersistFile;
typedef struct IOleItemContainer IOleItemContainer;

/* The operations of a moniker in their table order. Its first slots are
 * those of IPersistStream (a moniker answers that interface): file, item
 * and composite monikers save themselves in the moniker stream form and
 * load it back. Reduction, enumeration, inversion and relative paths are
 * not offered. */
typedef struct IMonikerVtbl {
  KVPLAT_UNKNOWN_SLOTS(IMoniker);
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IMoniker* self, CLSID* clsid);
  HRESULT(STDMETHODCALLTYPE* IsDirty)(IMoniker* self);
  HRESULT(STDMETHODCALLTYPE* Load)(IMoniker* self, IStream* stream);
  HRESULT(STDMETHODCALLTYPE* Save)(IMoniker* self, IStream* stream, BOOL clear_dirty);
  HRESULT(STDMETHODCALLTYPE* GetSizeMax)(IMoniker* self, ULARGE_INTEGER* size);
  HRESULT(STDMETHODCALLTYPE* BindToObject)(IMoniker* self, IBindCtx* bc, IMoniker* left, const IID* iid, void** out);
  HRESULT(STDMETHODCALLTYPE* BindToStorage)(IMoniker* self, IBindCtx* bc, IMoniker* left, const IID* iid, void** out);
  HRESULT(STDMETHODCALLTYPE* Reduce)(IMoniker* self, IBindCtx* bc, DWORD how, IMoniker** left, IMoniker** reduced);
  HRESULT(STDMETHODCALLTYPE* ComposeWith)(IMoniker* self, IMoniker* right, BOOL only_if_not_generic, IMoniker** out);
  HRESULT(STDMETHODCALLTYPE* Enum)(IMoniker* self, BOOL forward, void** enumerator);
  HRESULT(STDMETHODCALLTYPE* IsEqual)(IMoniker* self, IMoniker* other);
  HRESULT(STDMETHODCALLTYPE* Hash)(IMoniker* self, DWORD* hash);
  HRESULT(STDMETHODCALLTYPE* IsRunning)(IMoniker* self, IBindCtx* bc, IMoniker* left, IMoniker* newly_running);
  HRESULT(STDMETHODCALLTYPE* GetTimeOfLastChange)(IMoniker* self, IBindCtx* bc, IMoniker* left, FILETIME* time);
  HRESULT(STDMETHODCALLTYPE* Inverse)(IMoniker* self, IMoniker** out);
  HRESULT(STDMETHODCALLTYPE* CommonPrefixWith)(IMoniker* self, IMoniker* other, IMoniker** prefix);
  HRESULT(STDMETHODCALLTYPE* RelativePathTo)(IMoniker* self, IMoniker* other, IMoniker** path);
  HRESULT(STDMETHODCALLTYPE* GetDisplayName)(IMoniker* self, IBindCtx* bc, IMoniker* left, LPOLESTR* name);
  HRESULT(STDMETHODCALLTYPE* ParseDisplayName)(IMoniker* self, IBindCtx* bc, IMoniker* left, LPOLESTR name,
                                               ULONG* eaten, IMoniker** out);
  HRESULT(STDMETHODCALLTYPE* IsSystemMoniker)(IMoniker* self, DWORD* kind);
} IMonikerVtbl;
struct IMoniker {
  const IMonikerVtbl* lpVtbl;
};
#define MKSYS_NONE 0
#define MKSYS_GENERICCOMPOSITE 1
#define MKSYS_FILEMONIKER 2
#define MKSYS_ITEMMONIKER 4

typedef struct tagBIND_OPTS {
  DWORD cbStruct;
  DWORD grfFlags;
  DWORD grfMode;
  DWORD dwTickCountDeadline;
} BIND_OPTS;

/* A bind context: its options and its objects kept bound until release. */
typedef struct IBindCtxVtbl {
  KVPLAT_UNKNOWN_SLOTS(IBindCtx);
  HRESULT(STDMETHODCALLTYPE* RegisterObjectBound)(IBindCtx* self, IUnknown* object);
  HRESULT(STDMETHODCALLTYPE* RevokeObjectBound)(IBindCtx* self, IUnknown* object);
  HRESULT(STDMETHODCALLTYPE* ReleaseBoundObjects)(IBindCtx* self);
  HRESULT(STDMETHODCALLTYPE* SetBindOptions)(IBindCtx* self, BIND_OPTS* opts);
  HRESULT(STDMETHODCALLTYPE* GetBindOptions)(IBindCtx* self, BIND_OPTS* opts);
  HRESULT(STDMETHODCALLTYPE* GetRunningObjectTable)(IBindCtx* self, IRunningObjectTable** rot);
  HRESULT(STDMETHODCALLTYPE* RegisterObjectParam)(IBindCtx* self, LPOLESTR key, IUnknown* object);
  HRESULT(STDMETHODCALLTYPE* GetObjectParam)(IBindCtx* self, LPOLESTR key, IUnknown** object);
  HRESULT(STDMETHODCALLTYPE* EnumObjectParam)(IBindCtx* self, void** enumerator);
  HRESULT(STDMETHODCALLTYPE* RevokeObjectParam)(IBindCtx* self, LPOLESTR key);
} IBindCtxVtbl;
struct IBindCtx {
  const IBindCtxVtbl* lpVtbl;
};

/* The process's running objects by name. */
/* The monikers of the running object table as they were when it was
 * asked (EnumRunning): Next hands out references. */
typedef struct IEnumMoniker IEnumMoniker;
typedef struct IEnumMonikerVtbl {
  KVPLAT_UNKNOWN_SLOTS(IEnumMoniker);
  HRESULT(STDMETHODCALLTYPE* Next)(IEnumMoniker* self, ULONG count, IMoniker** out, ULONG* fetched);
  HRESULT(STDMETHODCALLTYPE* Skip)(IEnumMoniker* self, ULONG count);
  HRESULT(STDMETHODCALLTYPE* Reset)(IEnumMoniker* self);
  HRESULT(STDMETHODCALLTYPE* Clone)(IEnumMoniker* self, IEnumMoniker** out);
} IEnumMonikerVtbl;
struct IEnumMoniker {
  const IEnumMonikerVtbl* lpVtbl;
};

typedef struct IRunningObjectTableVtbl {
  KVPLAT_UNKNOWN_SLOTS(IRunningObjectTable);
  HRESULT(STDMETHODCALLTYPE* Register)(IRunningObjectTable* self, DWORD flags, IUnknown* object, IMoniker* name,
                                       DWORD* cookie);
  HRESULT(STDMETHODCALLTYPE* Revoke)(IRunningObjectTable* self, DWORD cookie);
  HRESULT(STDMETHODCALLTYPE* IsRunning)(IRunningObjectTable* self, IMoniker* name);
  HRESULT(STDMETHODCALLTYPE* GetObject)(IRunningObjectTable* self, IMoniker* name, IUnknown** object);
  HRESULT(STDMETHODCALLTYPE* NoteChangeTime)(IRunningObjectTable* self, DWORD cookie, FILETIME* time);
  HRESULT(STDMETHODCALLTYPE* GetTimeOfLastChange)(IRunningObjectTable* self, IMoniker* name, FILETIME* time);
  HRESULT(STDMETHODCALLTYPE* EnumRunning)(IRunningObjectTable* self, IEnumMoniker** enumerator);
} IRunningObjectTableVtbl;
struct IRunningObjectTable {
  const IRunningObjectTableVtbl* lpVtbl;
};

typedef struct IPersistFileVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPersistFile);
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IPersistFile* self, CLSID* clsid);
  HRESULT(STDMETHODCALLTYPE* IsDirty)(IPersistFile* self);
  HRESULT(STDMETHODCALLTYPE* Load)(IPersistFile* self, LPCOLESTR file, DWORD mode);
  HRESULT(STDMETHODCALLTYPE* Save)(IPersistFile* self, LPCOLESTR file, BOOL remember);
  HRESULT(STDMETHODCALLTYPE* SaveCompleted)(IPersistFile* self, LPCOLESTR file);
  HRESULT(STDMETHODCALLTYPE* GetCurFile)(IPersistFile* self, LPOLESTR* file);
} IPersistFileVtbl;
struct IPersistFile {
  const IPersistFileVtbl* lpVtbl;
};

/* An object's items by name: what an item moniker binds through. */
typedef struct IOleItemContainerVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleItemContainer);
  HRESULT(STDMETHODCALLTYPE* ParseDisplayName)(IOleItemContainer* self, IBindCtx* bc, LPOLESTR name, ULONG* eaten,
                                               IMoniker** out);
  HRESULT(STDMETHODCALLTYPE* EnumObjects)(IOleItemContainer* self, DWORD flags, void** enumerator);
  HRESULT(STDMETHODCALLTYPE* LockContainer)(IOleItemContainer* self, BOOL lock);
  HRESULT(STDMETHODCALLTYPE* GetObject)(IOleItemContainer* self, LPOLESTR item, DWORD speed, IBindCtx* bc,
                                        const IID* iid, void** out);
  HRESULT(STDMETHODCALLTYPE* GetObjectStorage)(IOleItemContainer* self, LPOLESTR item, IBindCtx* bc, const IID* iid,
                                               void** out);
  HRESULT(STDMETHODCALLTYPE* IsRunning)(IOleItemContainer* self, LPOLESTR item);
} IOleItemContainerVtbl;
struct IOleItemContainer {
  const IOleItemContainerVtbl* lpVtbl;
};

WINBASEAPI const IID IID_IMoniker;
WINBASEAPI const IID IID_IBindCtx;
WINBASEAPI const IID IID_IRunningObjectTable;
WINBASEAPI const IID IID_IEnumMoniker;
WINBASEAPI const IID IID_IPersistFile;
WINBASEAPI const IID IID_IOleItemContainer;

WINBASEAPI HRESULT WINAPI CreateBindCtx(DWORD reserved, IBindCtx** ppbc);
/* The process's table (reserved must be 0); its entries live until revoked. */
WINBASEAPI HRESULT WINAPI GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot);
WINBASEAPI HRESULT WINAPI CreateFileMoniker(LPCOLESTR lpszPathName, IMoniker** ppmk);
/* An item moniker: its display name is the delimiter followed by the item. */
WINBASEAPI HRESULT WINAPI CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk);
/* first then rest; a null part answers the other part. */
WINBASEAPI HRESULT WINAPI CreateGenericComposite(IMoniker* pmkFirst, IMoniker* pmkRest, IMoniker** ppmkComposite);
/* A display name "<file>[!item]..." (the file is what exists of the text's
 * longest prefix before a '!'); MK_E_SYNTAX with *pchEaten at the fault. */
WINBASEAPI HRESULT WINAPI MkParseDisplayName(IBindCtx* pbc, LPCOLESTR szUserName, ULONG* pchEaten, IMoniker** ppmk);
WINBASEAPI HRESULT WINAPI BindMoniker(IMoniker* pmk, DWORD grfOpt, const IID* iidResult, LPVOID* ppvResult);
/* The class of a file: a compound file's root class, else the class whose
 * ProgID the file's extension names under HKEY_CLASSES_ROOT; MK_E_CANTOPENFILE
 * for a missing file, MK_E_INVALIDEXTENSION when neither gives one. */
WINBASEAPI HRESULT WINAPI GetClassFile(LPCOLESTR szFilename, CLSID* pclsid);

/* The active object of a class, held in the running object table under
 * the item moniker "!{class id}": registered (a reference taken, the
 * cookie out; flags and the reserved words are not used), revoked by
 * cookie, found (MK_E_UNAVAILABLE when none runs). */
WINBASEAPI HRESULT WINAPI RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
WINBASEAPI HRESULT WINAPI RevokeActiveObject(DWORD dwRegister, void* pvReserved);
WINBASEAPI HRESULT WINAPI GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);
/* The object of the class (pClsid, else GetClassFile) made in process and
 * loaded from the file through IPersistFile; the machine rules of
 * CoCreateInstanceEx apply. */
WINBASEAPI HRESULT WINAPI CoGetInstanceFromFile(COSERVERINFO* pServerInfo, CLSID* pClsid, IUnknown* punkOuter,
                                                DWORD dwClsCtx, DWORD grfMode, OLECHAR* pwszName, DWORD dwCount,
                                                MULTI_QI* pResults);

#ifdef __cplusplus
static_assert(sizeof(IMonikerVtbl) == 23 * sizeof(void*), "moniker slots");
static_assert(sizeof(IBindCtxVtbl) == 13 * sizeof(void*), "bind context slots");
static_assert(sizeof(IRunningObjectTableVtbl) == 10 * sizeof(void*), "running object table slots");
static_assert(sizeof(IPersistFileVtbl) == 9 * sizeof(void*), "persist file slots");
#endif

#endif
