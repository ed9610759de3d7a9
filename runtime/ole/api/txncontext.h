/* The interfaces a transaction server hands its components: the object
 * context of the current call (votes, state, roles) and the server-security
 * interface of the COM call context (impersonation). COM-style: a table of
 * stdcall methods, the first three those of IUnknown. */
#ifndef KV_TXNCONTEXT_H
#define KV_TXNCONTEXT_H

#include <guiddef.h>
#include <windef.h>

#include "kvapi.h"

typedef struct KV_OBJECT_CONTEXT KV_OBJECT_CONTEXT;
typedef struct KV_OBJECT_CONTEXT_VTBL {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KV_OBJECT_CONTEXT*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KV_OBJECT_CONTEXT*);
  ULONG(STDMETHODCALLTYPE* Release)(KV_OBJECT_CONTEXT*);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(KV_OBJECT_CONTEXT*, const GUID*, const GUID*, void**);
  HRESULT(STDMETHODCALLTYPE* SetComplete)(KV_OBJECT_CONTEXT*);
  HRESULT(STDMETHODCALLTYPE* SetAbort)(KV_OBJECT_CONTEXT*);
  HRESULT(STDMETHODCALLTYPE* EnableCommit)(KV_OBJECT_CONTEXT*);
  HRESULT(STDMETHODCALLTYPE* DisableCommit)(KV_OBJECT_CONTEXT*);
  BOOL(STDMETHODCALLTYPE* IsInTransaction)(KV_OBJECT_CONTEXT*);
  BOOL(STDMETHODCALLTYPE* IsSecurityEnabled)(KV_OBJECT_CONTEXT*);
  /* role: a wide string of the BSTR form (its byte length stands before it). */
  HRESULT(STDMETHODCALLTYPE* IsCallerInRole)(KV_OBJECT_CONTEXT*, const char16_t* role, BOOL* in_role);
} KV_OBJECT_CONTEXT_VTBL;
struct KV_OBJECT_CONTEXT {
  const KV_OBJECT_CONTEXT_VTBL* vtbl;
};

/* The transaction context an oletxnobject's connection makes
 * (ITransactionContextEx): objects created inside its transaction, which
 * it commits or aborts. */
typedef struct KV_TRANSACTION_CONTEXT KV_TRANSACTION_CONTEXT;
typedef struct KV_TRANSACTION_CONTEXT_VTBL {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KV_TRANSACTION_CONTEXT*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KV_TRANSACTION_CONTEXT*);
  ULONG(STDMETHODCALLTYPE* Release)(KV_TRANSACTION_CONTEXT*);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(KV_TRANSACTION_CONTEXT*, const GUID*, const GUID*, void**);
  HRESULT(STDMETHODCALLTYPE* Commit)(KV_TRANSACTION_CONTEXT*);
  HRESULT(STDMETHODCALLTYPE* Abort)(KV_TRANSACTION_CONTEXT*);
} KV_TRANSACTION_CONTEXT_VTBL;
struct KV_TRANSACTION_CONTEXT {
  const KV_TRANSACTION_CONTEXT_VTBL* vtbl;
};

/* What a component offers its transaction server (IObjectControl):
 * activation, deactivation and whether it may be pooled. */
typedef struct KV_OBJECT_CONTROL KV_OBJECT_CONTROL;
typedef struct KV_OBJECT_CONTROL_VTBL {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KV_OBJECT_CONTROL*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KV_OBJECT_CONTROL*);
  ULONG(STDMETHODCALLTYPE* Release)(KV_OBJECT_CONTROL*);
  HRESULT(STDMETHODCALLTYPE* Activate)(KV_OBJECT_CONTROL*);
  void(STDMETHODCALLTYPE* Deactivate)(KV_OBJECT_CONTROL*);
  BOOL(STDMETHODCALLTYPE* CanBePooled)(KV_OBJECT_CONTROL*);
} KV_OBJECT_CONTROL_VTBL;
struct KV_OBJECT_CONTROL {
  const KV_OBJECT_CONTROL_VTBL* vtbl;
};

typedef struct KV_SERVER_SECURITY KV_SERVER_SECURITY;
typedef struct KV_SERVER_SECURITY_VTBL {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KV_SERVER_SECURITY*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KV_SERVER_SECURITY*);
  ULONG(STDMETHODCALLTYPE* Release)(KV_SERVER_SECURITY*);
  HRESULT(STDMETHODCALLTYPE* QueryBlanket)(KV_SERVER_SECURITY*, DWORD*, DWORD*, char16_t**, DWORD*, DWORD*, void**,
                                           DWORD*);
  HRESULT(STDMETHODCALLTYPE* ImpersonateClient)(KV_SERVER_SECURITY*);
  HRESULT(STDMETHODCALLTYPE* RevertToSelf)(KV_SERVER_SECURITY*);
  BOOL(STDMETHODCALLTYPE* IsImpersonating)(KV_SERVER_SECURITY*);
} KV_SERVER_SECURITY_VTBL;
struct KV_SERVER_SECURITY {
  const KV_SERVER_SECURITY_VTBL* vtbl;
};

/* IServerSecurity: 0000013E-0000-0000-C000-000000000046. */
#define KV_IID_SERVER_SECURITY_INIT {0x0000013E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}

/* The signatures the application server's dispatch library gives its
 * functions. */
typedef int(KVAPI* KV_OST_ANSWER_FN)(void);
typedef void(KVAPI* KV_OST_LOG_FN)(int level, const char* line);
typedef HRESULT(KVAPI* KV_GET_OBJECT_CONTEXT_FN)(KV_OBJECT_CONTEXT** context);

#endif
