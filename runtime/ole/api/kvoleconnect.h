/* Connecting an automation client object (kvoledispatcher.h) to a server
 * object, and the codes the script's connect methods return. */
#ifndef KV_KVOLECONNECT_H
#define KV_KVOLECONNECT_H

#include <stdint.h>

#include "ole/api/kvoledispatcher.h"

KV_BEGIN_C

/* The texts a connect operation takes (those not used null). */
typedef struct KVOLE_CONNECT_ARGS {
  const char* class_name; /* a ProgID, "{CLSID}", or "clsid:" and a CLSID without braces */
  const char* file_name;
  const char* host_name;
} KVOLE_CONNECT_ARGS;

/* Internal codes of the connect operations. */
#define KVOLE_E_CONNECT_OWNED ((int32_t)-4102)            /* an owning control forbids it */
#define KVOLE_E_CONNECT_NOCLASS ((int32_t)-4116)          /* class name unknown or empty */
#define KVOLE_E_CONNECT_CREATE ((int32_t)-4117)           /* creation failed */
#define KVOLE_E_CONNECT_NODISPATCH ((int32_t)-4118)       /* new object without IDispatch */
#define KVOLE_E_CONNECT_UNKNOWN ((int32_t)-4119)          /* class name unknown */
#define KVOLE_E_CONNECT_CREATE_BY_CLASS ((int32_t)-4120)  /* creation by class failed, or nothing given */
#define KVOLE_E_CONNECT_NODISPATCH_OPEN ((int32_t)-4121)  /* object without IDispatch */
#define KVOLE_E_CONNECT_NOTRUNNING ((int32_t)-4122)       /* no running object / remote load failed */
#define KVOLE_E_CONNECT_PARSE ((int32_t)-4123)            /* display name not parsed / no file name */
#define KVOLE_E_CONNECT_BIND ((int32_t)-4124)             /* binding failed / file cannot be opened */
#define KVOLE_E_CONNECT_NOPERSIST ((int32_t)-4125)        /* object cannot load files */
#define KVOLE_E_CONNECT_MEMORY ((int32_t)-4147)
#define KVOLE_E_CONNECT_NOREMOTE ((int32_t)-4164)         /* remote activation not available */
#define KVOLE_E_CONNECT_NOHOST ((int32_t)-4169)
#define KVOLE_E_CONNECT_PARTIAL ((int32_t)-4170)          /* not all interfaces returned */
#define KVOLE_E_CONNECT_ACCESS ((int32_t)-4171)
#define KVOLE_E_CONNECT_UNAVAILABLE ((int32_t)-4180)
#define KVOLE_E_CONNECT_NOTXN ((int32_t)-4184)            /* no transaction context */
#define KVOLE_E_CONNECT_TXN ((int32_t)-4185)              /* not allowed for oletxnobject */
#define KVOLE_E_CONNECT_BINDCTX ((int32_t)-6118)
#define KVOLE_E_CONNECT_LOAD ((int32_t)-6122)

/* connecttonewobject, connecttoobject, connecttonewremoteobject,
 * connecttoremoteobject: 0 or an internal code. Every failure after the
 * old connection was dropped leaves the object disconnected. */
int32_t KvOleDispatcher_OpenNew(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args);
int32_t KvOleDispatcher_Open(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args);
int32_t KvOleDispatcher_OpenNewRemote(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args);
int32_t KvOleDispatcher_OpenRemote(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args);

typedef enum KVOLE_CONNECT_KIND {
  KVOLE_CONNECT_NEW = 0,
  KVOLE_CONNECT_OPEN = 1,
  KVOLE_CONNECT_NEW_REMOTE = 2,
  KVOLE_CONNECT_OPEN_REMOTE = 3
} KVOLE_CONNECT_KIND;
/* The script method's result of an internal code (-9 for a code the
 * method does not name). */
int32_t KVOLE_ConnectScriptCode(KVOLE_CONNECT_KIND kind, int32_t internal);

extern const CLSID CLSID_TransactionContextEx;
extern const IID IID_ITransactionContextEx;

KV_END_C

#endif
