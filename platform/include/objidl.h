/* Structured storage: compound files holding storages and streams, reached
 * through the storage, stream and element-enumerator interfaces, and the task
 * memory allocator that hands out the element names of STATSTG.
 *
 * Every interface pointer points at a record whose first word is its table of
 * operations; the operations are stdcall and take the interface pointer first.
 * Element names are 16-bit texts of at most 31 characters, compared without
 * regard to case. Only direct mode is served: the operations of transacted
 * mode (Revert, a transacted open), CopyTo, MoveElementTo and region locks
 * answer STG_E_INVALIDFUNCTION. */
#ifndef KVPLAT_OBJIDL_H
#define KVPLAT_OBJIDL_H
#include "guiddef.h"
#include "windef.h"
#include "winerror.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef LPOLESTR* SNB;

typedef union _ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

/* Access, sharing and creation modes. */
#define STGM_DIRECT 0x00000000L
#define STGM_TRANSACTED 0x00010000L
#define STGM_SIMPLE 0x08000000L
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_PRIORITY 0x00040000L
#define STGM_DELETEONRELEASE 0x04000000L
#define STGM_NOSCRATCH 0x00100000L
#define STGM_CREATE 0x00001000L
#define STGM_CONVERT 0x00020000L
#define STGM_FAILIFTHERE 0x00000000L
#define STGM_NOSNAPSHOT 0x00200000L
#define STGM_DIRECT_SWMR 0x00400000L

/* Element types, Stat flags, seek origins. */
#define STGTY_STORAGE 1
#define STGTY_STREAM 2
#define STGTY_LOCKBYTES 3
#define STGTY_PROPERTY 4
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STGC_DEFAULT 0

/* Storage failures. */
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_PATHNOTFOUND ((HRESULT)0x80030003L)
#define STG_E_TOOMANYOPENFILES ((HRESULT)0x80030004L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_INVALIDHANDLE ((HRESULT)0x80030006L)
#define STG_E_INSUFFICIENTMEMORY ((HRESULT)0x80030008L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_NOMOREFILES ((HRESULT)0x80030012L)
#define STG_E_SEEKERROR ((HRESULT)0x80030019L)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001DL)
#define STG_E_READFAULT ((HRESULT)0x8003001EL)
#define STG_E_SHAREVIOLATION ((HRESULT)0x80030020L)
#define STG_E_LOCKVIOLATION ((HRESULT)0x80030021L)
#define STG_E_FILEALREADYEXISTS ((HRESULT)0x80030050L)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)
#define STG_E_INVALIDHEADER ((HRESULT)0x800300FBL)
#define STG_E_INVALIDNAME ((HRESULT)0x800300FCL)
#define STG_E_UNKNOWN ((HRESULT)0x800300FDL)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FFL)
#define STG_E_REVERTED ((HRESULT)0x80030102L)
#define STG_E_DOCFILECORRUPT ((HRESULT)0x80030109L)

typedef struct tagSTATSTG {
  LPOLESTR pwcsName; /* from the task allocator; the caller frees it */
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
} STATSTG;

typedef struct IMalloc IMalloc;
typedef struct IStream IStream;
typedef struct IStorage IStorage;
typedef struct IEnumSTATSTG IEnumSTATSTG;
typedef struct ILockBytes ILockBytes;

#define KVPLAT_UNKNOWN_SLOTS(T)                                                     \
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(T * self, const IID* iid, void** out); \
  ULONG(STDMETHODCALLTYPE* AddRef)(T * self);                                      \
  ULONG(STDMETHODCALLTYPE* Release)(T * self)

typedef struct IMallocVtbl {
  KVPLAT_UNKNOWN_SLOTS(IMalloc);
  void*(STDMETHODCALLTYPE* Alloc)(IMalloc* self, SIZE_T cb);
  void*(STDMETHODCALLTYPE* Realloc)(IMalloc* self, void* pv, SIZE_T cb);
  void(STDMETHODCALLTYPE* Free)(IMalloc* self, void* pv);
  SIZE_T(STDMETHODCALLTYPE* GetSize)(IMalloc* self, void* pv);
  int(STDMETHODCALLTYPE* DidAlloc)(IMalloc* self, void* pv);
  void(STDMETHODCALLTYPE* HeapMinimize)(IMalloc* self);
} IMallocVtbl;
struct IMalloc {
  const IMallocVtbl* lpVtbl;
};

typedef struct IStreamVtbl {
  KVPLAT_UNKNOWN_SLOTS(IStream);
  HRESULT(STDMETHODCALLTYPE* Read)(IStream* self, void* pv, ULONG cb, ULONG* pcbRead);
  HRESULT(STDMETHODCALLTYPE* Write)(IStream* self, const void* pv, ULONG cb, ULONG* pcbWritten);
  HRESULT(STDMETHODCALLTYPE* Seek)(IStream* self, LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newpos);
  HRESULT(STDMETHODCALLTYPE* SetSize)(IStream* self, ULARGE_INTEGER size);
  HRESULT(STDMETHODCALLTYPE* CopyTo)(IStream* self, IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten);
  HRESULT(STDMETHODCALLTYPE* Commit)(IStream* self, DWORD flags);
  HRESULT(STDMETHODCALLTYPE* Revert)(IStream* self);
  HRESULT(STDMETHODCALLTYPE* LockRegion)(IStream* self, ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type);
  HRESULT(STDMETHODCALLTYPE* UnlockRegion)(IStream* self, ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type);
  HRESULT(STDMETHODCALLTYPE* Stat)(IStream* self, STATSTG* out, DWORD flag);
  HRESULT(STDMETHODCALLTYPE* Clone)(IStream* self, IStream** out);
} IStreamVtbl;
struct IStream {
  const IStreamVtbl* lpVtbl;
};

typedef struct IEnumSTATSTGVtbl {
  KVPLAT_UNKNOWN_SLOTS(IEnumSTATSTG);
  HRESULT(STDMETHODCALLTYPE* Next)(IEnumSTATSTG* self, ULONG wanted, STATSTG* items, ULONG* fetched);
  HRESULT(STDMETHODCALLTYPE* Skip)(IEnumSTATSTG* self, ULONG n);
  HRESULT(STDMETHODCALLTYPE* Reset)(IEnumSTATSTG* self);
  HRESULT(STDMETHODCALLTYPE* Clone)(IEnumSTATSTG* self, IEnumSTATSTG** out);
} IEnumSTATSTGVtbl;
struct IEnumSTATSTG {
  const IEnumSTATSTGVtbl* lpVtbl;
};

typedef struct IStorageVtbl {
  KVPLAT_UNKNOWN_SLOTS(IStorage);
  HRESULT(STDMETHODCALLTYPE* CreateStream)(IStorage* self, LPCOLESTR name, DWORD mode, DWORD reserved1,
                                           DWORD reserved2, IStream** out);
  HRESULT(STDMETHODCALLTYPE* OpenStream)(IStorage* self, LPCOLESTR name, void* reserved1, DWORD mode,
                                         DWORD reserved2, IStream** out);
  HRESULT(STDMETHODCALLTYPE* CreateStorage)(IStorage* self, LPCOLESTR name, DWORD mode, DWORD reserved1,
                                            DWORD reserved2, IStorage** out);
  HRESULT(STDMETHODCALLTYPE* OpenStorage)(IStorage* self, LPCOLESTR name, IStorage* priority, DWORD mode,
                                          SNB exclude, DWORD reserved, IStorage** out);
  HRESULT(STDMETHODCALLTYPE* CopyTo)(IStorage* self, DWORD ciidExclude, const IID* rgiidExclude, SNB exclude,
                                     IStorage* dest);
  HRESULT(STDMETHODCALLTYPE* MoveElementTo)(IStorage* self, LPCOLESTR name, IStorage* dest, LPCOLESTR newname,
                                            DWORD flags);
  HRESULT(STDMETHODCALLTYPE* Commit)(IStorage* self, DWORD flags);
  HRESULT(STDMETHODCALLTYPE* Revert)(IStorage* self);
  HRESULT(STDMETHODCALLTYPE* EnumElements)(IStorage* self, DWORD reserved1, void* reserved2, DWORD reserved3,
                                           IEnumSTATSTG** out);
  HRESULT(STDMETHODCALLTYPE* DestroyElement)(IStorage* self, LPCOLESTR name);
  HRESULT(STDMETHODCALLTYPE* RenameElement)(IStorage* self, LPCOLESTR oldname, LPCOLESTR newname);
  HRESULT(STDMETHODCALLTYPE* SetElementTimes)(IStorage* self, LPCOLESTR name, const FILETIME* ctime,
                                              const FILETIME* atime, const FILETIME* mtime);
  HRESULT(STDMETHODCALLTYPE* SetClass)(IStorage* self, REFCLSID clsid);
  HRESULT(STDMETHODCALLTYPE* SetStateBits)(IStorage* self, DWORD bits, DWORD mask);
  HRESULT(STDMETHODCALLTYPE* Stat)(IStorage* self, STATSTG* out, DWORD flag);
} IStorageVtbl;
struct IStorage {
  const IStorageVtbl* lpVtbl;
};

/* The bytes a compound file lives in: a file, or global memory
 * (CreateILockBytesOnHGlobal, ole2.h). */
typedef struct ILockBytesVtbl {
  KVPLAT_UNKNOWN_SLOTS(ILockBytes);
  HRESULT(STDMETHODCALLTYPE* ReadAt)(ILockBytes* self, ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead);
  HRESULT(STDMETHODCALLTYPE* WriteAt)(ILockBytes* self, ULARGE_INTEGER offset, const void* pv, ULONG cb,
                                      ULONG* pcbWritten);
  HRESULT(STDMETHODCALLTYPE* Flush)(ILockBytes* self);
  HRESULT(STDMETHODCALLTYPE* SetSize)(ILockBytes* self, ULARGE_INTEGER cb);
  HRESULT(STDMETHODCALLTYPE* LockRegion)(ILockBytes* self, ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type);
  HRESULT(STDMETHODCALLTYPE* UnlockRegion)(ILockBytes* self, ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type);
  HRESULT(STDMETHODCALLTYPE* Stat)(ILockBytes* self, STATSTG* out, DWORD flag);
} ILockBytesVtbl;
struct ILockBytes {
  const ILockBytesVtbl* lpVtbl;
};

#ifdef __cplusplus
static_assert(sizeof(ILockBytesVtbl) == 10 * sizeof(void*), "byte array slots");
static_assert(sizeof(STATSTG) == 72, "STATSTG layout");
static_assert(sizeof(IStreamVtbl) == 14 * sizeof(void*), "stream slots");
static_assert(sizeof(IStorageVtbl) == 18 * sizeof(void*), "storage slots");
static_assert(sizeof(IEnumSTATSTGVtbl) == 7 * sizeof(void*), "enumerator slots");
#endif

/* {0000000A-, 0000000B-, 0000000C-0000-0000-C000-000000000046}. */
WINBASEAPI const IID IID_ILockBytes;
WINBASEAPI const IID IID_IStorage;
WINBASEAPI const IID IID_IStream;

/* The task allocator: one process-wide IMalloc (dwMemContext must be 1). */
WINBASEAPI HRESULT WINAPI CoGetMalloc(DWORD dwMemContext, IMalloc** ppMalloc);
WINBASEAPI LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb);
WINBASEAPI LPVOID WINAPI CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
WINBASEAPI void WINAPI CoTaskMemFree(LPVOID pv);

/* Creates a compound file (STGM_CREATE replaces an existing file, else
 * STG_E_FILEALREADYEXISTS); the name is a Windows path under the platform's
 * path rules. A null name makes a temporary docfile: a new file of its own
 * in the platform's temporary directory (created exclusively, readable by
 * its owner only), deleted when the storage is released if
 * STGM_DELETEONRELEASE is given. Transacted mode is not served:
 * STG_E_INVALIDFUNCTION. */
WINBASEAPI HRESULT WINAPI StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
/* Opens a compound file read-only or read-write; a file that is no compound
 * file answers STG_E_FILEALREADYEXISTS, a damaged one STG_E_DOCFILECORRUPT or
 * STG_E_INVALIDHEADER. */
WINBASEAPI HRESULT WINAPI StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                         DWORD reserved, IStorage** ppstgOpen);
/* A compound file in the bytes of `lkbyt` (created: STGM_CREATE replaces
 * what they hold; opened: they must hold one, as StgOpenStorage's file). */
WINBASEAPI HRESULT WINAPI StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved,
                                                       IStorage** ppstgOpen);
WINBASEAPI HRESULT WINAPI StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode,
                                                     SNB snbExclude, DWORD reserved, IStorage** ppstgOpen);
/* S_OK when the bytes begin with a compound-file header, else S_FALSE. */
WINBASEAPI HRESULT WINAPI StgIsStorageILockBytes(ILockBytes* plkbyt);
/* The class stamped into a storage and a stream. */
WINBASEAPI HRESULT WINAPI WriteClassStg(IStorage* pstg, REFCLSID rclsid);
WINBASEAPI HRESULT WINAPI ReadClassStg(IStorage* pstg, CLSID* pclsid);
WINBASEAPI HRESULT WINAPI WriteClassStm(IStream* pstm, REFCLSID rclsid);
WINBASEAPI HRESULT WINAPI ReadClassStm(IStream* pstm, CLSID* pclsid);
/* S_OK when the file begins with a compound-file header, S_FALSE when not,
 * STG_E_FILENOTFOUND when it cannot be read. */
WINBASEAPI HRESULT WINAPI StgIsStorageFile(LPCOLESTR pwcsName);

#endif
