/* Calls between the apartments of one process. Every thread that
 * initialises COM is an apartment of its own (there is no multithreaded
 * apartment and no other process). An interface pointer handed to another
 * thread (CoMarshalInterThreadInterfaceInStream, a class object registered
 * by another thread, an interface passed in or out of such a call) reaches
 * its object through a proxy: each call is posted to the object's thread,
 * run there by that thread's message loop, and the calling thread waits in a
 * modal loop until it returns. Proxies exist for IUnknown, IClassFactory,
 * IDispatch (interface values in the arguments and result of Invoke cross as
 * proxies too) and every interface a registered type library describes
 * (HKEY_CLASSES_ROOT\Interface\{iid}\TypeLib): its slots' arguments are
 * measured from the description, object arguments and objects handed back
 * through out pointers cross as proxies, and a failing member's error
 * object reaches the caller. Any other interface answers E_NOINTERFACE.
 *
 * While it waits the caller asks its IMessageFilter: MessagePending when new
 * messages arrive (PENDINGMSG_CANCELCALL ends the call with
 * RPC_E_CALL_CANCELED), RetryRejectedCall when the callee's filter refused
 * the call in HandleInComingCall ((DWORD)-1 ends it with
 * RPC_E_CALL_REJECTED, below 100 retries at once, else retries after that
 * many milliseconds). Without a filter a pending paint is dispatched and a
 * rejected call fails. Calls to the waiting thread's own apartment are
 * served during the wait. Elapsed times follow GetTickCount (and so the
 * virtual clock of kvplat_clock.h). A call given up while it already runs
 * is waited for (its arguments are the caller's) and then answers
 * RPC_E_CALL_CANCELED. Once the object's thread has uninitialised COM
 * (which lets go of the objects its proxies reached) or ended, its proxies
 * answer RPC_E_DISCONNECTED. */
#ifndef KVPLAT_COMAPARTMENT_H
#define KVPLAT_COMAPARTMENT_H
#include "unknwn.h"

#define RPC_E_CALL_REJECTED ((HRESULT)0x80010001L)
#define RPC_E_CALL_CANCELED ((HRESULT)0x80010002L)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
#define RPC_E_WRONG_THREAD ((HRESULT)0x8001010EL)

typedef DWORD HTASK;

/* HandleInComingCall's call types and answers. */
#define CALLTYPE_TOPLEVEL 1
#define CALLTYPE_NESTED 2
#define CALLTYPE_ASYNC 3
#define CALLTYPE_TOPLEVEL_CALLPENDING 4
#define CALLTYPE_ASYNC_CALLPENDING 5
#define SERVERCALL_ISHANDLED 0
#define SERVERCALL_REJECTED 1
#define SERVERCALL_RETRYLATER 2
/* MessagePending's pending types and answers. */
#define PENDINGTYPE_TOPLEVEL 1
#define PENDINGTYPE_NESTED 2
#define PENDINGMSG_CANCELCALL 0
#define PENDINGMSG_WAITNOPROCESS 1
#define PENDINGMSG_WAITDEFPROCESS 2

typedef struct tagINTERFACEINFO {
  IUnknown* pUnk;
  IID iid;
  WORD wMethod;
} INTERFACEINFO, *LPINTERFACEINFO;

typedef struct IMessageFilter IMessageFilter;
typedef struct IMessageFilterVtbl {
  KVPLAT_UNKNOWN_SLOTS(IMessageFilter);
  DWORD(STDMETHODCALLTYPE* HandleInComingCall)(IMessageFilter* self, DWORD call_type, HTASK caller, DWORD tick,
                                               LPINTERFACEINFO info);
  DWORD(STDMETHODCALLTYPE* RetryRejectedCall)(IMessageFilter* self, HTASK callee, DWORD elapsed, DWORD reject_type);
  DWORD(STDMETHODCALLTYPE* MessagePending)(IMessageFilter* self, HTASK callee, DWORD elapsed, DWORD pending_type);
} IMessageFilterVtbl;
struct IMessageFilter {
  const IMessageFilterVtbl* lpVtbl;
};
/* {00000016-0000-0000-C000-000000000046} */
WINBASEAPI const IID IID_IMessageFilter;

/* The calling thread's filter (null: none); the one it replaces goes, with
 * the reference the registration held, into *previous when given, else is
 * released. The registration holds a reference. CO_E_NOTINITIALIZED when
 * the thread has not initialised COM. */
WINBASEAPI HRESULT WINAPI CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous);

/* A stream (global memory) holding the interface riid of pUnk for one
 * CoGetInterfaceAndReleaseStream on any thread of the process; the stream
 * holds a reference to the object until then. */
WINBASEAPI HRESULT WINAPI CoMarshalInterThreadInterfaceInStream(const IID* riid, IUnknown* pUnk, IStream** ppStm);
/* The interface riid of the object in the stream: the object itself on its
 * own thread, else a proxy; the stream is released (also on failure). */
WINBASEAPI HRESULT WINAPI CoGetInterfaceAndReleaseStream(IStream* pStm, const IID* iid, void** ppv);

#ifdef __cplusplus
static_assert(sizeof(IMessageFilterVtbl) == 6 * sizeof(void*), "message filter slots");
#endif

#endif
