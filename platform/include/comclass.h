/* Class identifiers as text, identifiers made new, and the in-process class
 * store: classes registered under HKEY_CLASSES_ROOT\CLSID and class objects
 * registered by a thread. There is no remote activation. */
#ifndef KVPLAT_COMCLASS_H
#define KVPLAT_COMCLASS_H
#include "unknwn.h"

#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CO_E_IIDSTRING ((HRESULT)0x800401F4L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define CO_E_OBJNOTREG ((HRESULT)0x800401FBL)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define CO_S_NOTALLINTERFACES ((HRESULT)0x00080012L)
#ifndef E_ACCESSDENIED
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#endif
#define RPC_S_OK 0L
#define RPC_S_INVALID_ARG 87L
#define RPC_S_OUT_OF_MEMORY 14L
#define RPC_S_SERVER_UNAVAILABLE 1722L
#define RPC_S_UUID_NO_ADDRESS 1739L

/* ---- Identifiers as text ----
 * The braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters:
 * upper-case hexadecimal digits when written, either case when read. */

/* The braced text with its NUL into lpsz; answers the characters written
 * with the NUL (39), 0 when cchMax is smaller. */
WINBASEAPI int WINAPI StringFromGUID2(const GUID* rguid, LPOLESTR lpsz, int cchMax);
/* The braced text in a block of the task allocator (CoTaskMemFree). */
WINBASEAPI HRESULT WINAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
WINBASEAPI HRESULT WINAPI StringFromIID(const IID* rclsid, LPOLESTR* lplpsz);
/* The braced text, or a ProgID: a text not starting with '{' is looked up
 * as CLSIDFromProgID does. A malformed braced text answers
 * CO_E_CLASSSTRING; a null text is the null identifier. */
WINBASEAPI HRESULT WINAPI CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
/* Only the braced text: CO_E_IIDSTRING otherwise. */
WINBASEAPI HRESULT WINAPI IIDFromString(LPCOLESTR lpsz, IID* lpiid);
/* The default value of HKEY_CLASSES_ROOT\<ProgID>\CLSID: REGDB_E_CLASSNOTREG
 * when absent, CO_E_CLASSSTRING when it is no braced identifier. */
WINBASEAPI HRESULT WINAPI CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);
/* The default value of HKEY_CLASSES_ROOT\CLSID\{...}\ProgID, in a block of
 * the task allocator; REGDB_E_CLASSNOTREG when there is none. */
WINBASEAPI HRESULT WINAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);
WINBASEAPI BOOL WINAPI IsEqualGUID(const GUID* rguid1, const GUID* rguid2);
/* No class of the first linking protocol exists here: FALSE. */
WINBASEAPI BOOL WINAPI CoIsOle1Class(REFCLSID rclsid);
/* The major version in the high word, the minor in the low word. */
#define KVPLAT_COM_BUILD_MAJOR 23
#define KVPLAT_COM_BUILD_MINOR 700
WINBASEAPI DWORD WINAPI CoBuildVersion(void);

/* A random identifier (version 4, variant bits 10xx) from the system's
 * random source: RPC_S_OK. CoCreateGuid answers S_OK the same way. */
typedef GUID UUID;
WINBASEAPI LONG WINAPI UuidCreate(UUID* Uuid);
WINBASEAPI HRESULT WINAPI CoCreateGuid(GUID* pguid);
/* The identifier as 36 lower-case characters without braces
 * ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx") in a new string that
 * RpcStringFreeA frees (and nulls): RPC_S_OK, RPC_S_INVALID_ARG for a null
 * identifier or out pointer, RPC_S_OUT_OF_MEMORY. */
WINBASEAPI LONG WINAPI UuidToStringA(const UUID* Uuid, unsigned char** StringUuid);
WINBASEAPI LONG WINAPI RpcStringFreeA(unsigned char** String);

/* ---- The class store ---- */
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_SERVER | CLSCTX_INPROC_HANDLER)

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define REGCLS_MULTI_SEPARATE 2

typedef struct IClassFactory IClassFactory;
typedef struct IClassFactoryVtbl {
  KVPLAT_UNKNOWN_SLOTS(IClassFactory);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(IClassFactory* self, IUnknown* outer, const IID* iid, void** out);
  HRESULT(STDMETHODCALLTYPE* LockServer)(IClassFactory* self, BOOL lock);
} IClassFactoryVtbl;
struct IClassFactory {
  const IClassFactoryVtbl* lpVtbl;
};
/* {00000001-0000-0000-C000-000000000046} */
WINBASEAPI const IID IID_IClassFactory;

/* The two entries a class library exports by these names. */
typedef HRESULT(STDMETHODCALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID clsid, const IID* iid, void** out);
typedef HRESULT(STDMETHODCALLTYPE* LPFNCANUNLOADNOW)(void);

/* The class object: the one the calling thread registered with
 * CoRegisterClassObject, else, when dwClsContext names CLSCTX_LOCAL_SERVER,
 * one another thread registered for CLSCTX_LOCAL_SERVER (through a proxy
 * calling into that thread, comapartment.h), else from the library named by the default value
 * of HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, loaded by the platform's
 * library search (never along PATH) and asked through its
 * "DllGetClassObject". Libraries serve only in-process contexts
 * (REGDB_E_CLASSNOTREG otherwise); the thread must have initialised COM
 * (CO_E_NOTINITIALIZED). pvReserved is a COSERVERINFO or null. A library
 * that cannot be loaded answers CO_E_DLLNOTFOUND, one without the entry
 * CO_E_ERRORINDLL. */
WINBASEAPI HRESULT WINAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, const IID* riid,
                                           LPVOID* ppv);
/* CoGetClassObject, then IClassFactory::CreateInstance. */
WINBASEAPI HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, const IID* riid,
                                           LPVOID* ppv);
/* Registers a class object for the calling thread's apartment; the
 * registration holds a reference until CoRevokeClassObject with the cookie
 * *lpdwRegister (CO_E_OBJNOTREG for a cookie of another thread or none). A
 * REGCLS_SINGLEUSE registration serves one activation. */
WINBASEAPI HRESULT WINAPI CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                                LPDWORD lpdwRegister);
WINBASEAPI HRESULT WINAPI CoRevokeClassObject(DWORD dwRegister);
/* Unloads every class library the store loaded whose "DllCanUnloadNow"
 * answers S_OK. */
WINBASEAPI void WINAPI CoFreeUnusedLibraries(void);

/* ---- Activation naming a machine ----
 * For no server description, no name, "localhost" or the machine's own name
 * (either case) the class is activated in-process; every other machine
 * answers HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) without any traffic,
 * unless the test hook below set an answer for it. */
typedef struct _COSERVERINFO {
  DWORD dwReserved1;
  LPWSTR pwszName;
  void* pAuthInfo;
  DWORD dwReserved2;
} COSERVERINFO;
typedef struct tagMULTI_QI {
  const IID* pIID;
  IUnknown* pItf;
  HRESULT hr;
} MULTI_QI;
/* Every entry of pResults is asked for: S_OK when all were served,
 * CO_S_NOTALLINTERFACES when some, E_NOINTERFACE when none (each entry's hr
 * says which). */
WINBASEAPI HRESULT WINAPI CoCreateInstanceEx(REFCLSID Clsid, IUnknown* punkOuter, DWORD dwClsCtx,
                                             COSERVERINFO* pServerInfo, DWORD dwCount, MULTI_QI* pResults);

/* Test hook: the answer activation on the machine of that name (UTF-8,
 * either case) gives instead of RPC_S_SERVER_UNAVAILABLE. E_ACCESSDENIED
 * fails; CO_S_NOTALLINTERFACES activates in-process and serves only the
 * first interface asked for. S_OK removes the host's answer; a null host
 * removes them all. */
KVPLAT_API void kvcom_test_host_answer(const char* host, HRESULT answer);

#ifdef __cplusplus
static_assert(sizeof(COSERVERINFO) == 16, "COSERVERINFO layout");
static_assert(sizeof(MULTI_QI) == 12, "MULTI_QI layout");
static_assert(sizeof(IClassFactoryVtbl) == 5 * sizeof(void*), "class factory slots");
#endif

#endif
