/* Process-wide state of the OLE module: the module mutex, the table of
 * per-thread OLE states and the transaction server the process runs under. */
#ifndef KV_KVROIMODULE_H
#define KV_KVROIMODULE_H

#include <stdint.h>

#include <windef.h>
#include <winuser.h>

#include "kvapi.h"
#include "kvroi.h" /* KVROI_Init, KVROI_Term */
#include "txncontext.h"

/* The transaction server the runtime runs under. */
enum TxnServerKind { TXN_SERVER_NONE = 0, TXN_SERVER_APPSERVER = 1, TXN_SERVER_MTS = 2 };

/* One entry of the thread table; a free entry has both words 0. */
typedef struct KVROI_THREAD_ENTRY {
  DWORD thread_id;
  struct KVROIAPPLICATION* app;
} KVROI_THREAD_ENTRY;

#define KVROI_THREAD_TABLE_START 50
#define KVROI_MODULE_WAIT_MS 20000

KV_BEGIN_C
KVEXPORT void KVAPI KVROI_TxnServerFigureOutWhich(void);
KVEXPORT int KVAPI KVROI_TxnServerWhich(void);
/* The state of the transaction of the call: whether there is one (0 with no
 * server), whether it can only roll back (1 under MTS/COM+, with no server,
 * or when the dispatch library does not answer). */
KVEXPORT int KVAPI KVROI_TxnServerIsInTxn(void);
KVEXPORT int KVAPI KVROI_TxnServerIsTxnDoomed(void);
/* The object context of the call (the caller releases it); its status,
 * 0x80004005 with no server or no function to ask. */
KVEXPORT HRESULT KVAPI KVROI_TxnServerObjectContext(KV_OBJECT_CONTEXT** context);
/* The votes on the transaction: 1 when passed on to the server, 0 with no
 * server, no loaded dispatch library or no object context. */
KVEXPORT int KVAPI KVROI_TxnServerSetComplete(void);
KVEXPORT int KVAPI KVROI_TxnServerSetAbort(void);
KVEXPORT int KVAPI KVROI_TxnServerEnableCommit(void);
KVEXPORT int KVAPI KVROI_TxnServerDisableCommit(void);
/* The application server's connection cache (libocm.dll, loaded when
 * needed): the arguments passed unchanged to its function of that role and
 * its result given back; 0 under any other server, without the library or
 * the function. GetConnectionEx falls back to GetConnection with the first
 * seven arguments when the library lacks the longer form. */
KVEXPORT int32_t KVAPI KVROI_TxnServerGetCachebyUser(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                     uint32_t a5);
KVEXPORT int32_t KVAPI KVROI_TxnServerGetCachebyName(uint32_t a1, uint32_t a2);
KVEXPORT int32_t KVAPI KVROI_TxnServerGetConnection(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                                    uint32_t a6, uint32_t a7);
KVEXPORT int32_t KVAPI KVROI_TxnServerGetConnectionEx(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                      uint32_t a5, uint32_t a6, uint32_t a7, uint32_t a8);
KVEXPORT int32_t KVAPI KVROI_TxnServerReleaseConnection(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                        uint32_t a5, uint32_t a6, uint32_t a7);
/* Waits at most 20,000 ms for the module mutex (1 when held or when there
 * is no mutex, 0 when the wait timed out) / releases it. */
int KVROI_ModuleLock(void);
void KVROI_ModuleUnlock(void);
/* The thread table and its entry count (for the OLE layer). */
KVROI_THREAD_ENTRY* KVROI_ThreadTable(int* count);
/* Changes of the table under the module mutex: the calling thread's entry
 * made (0, or -4003 when none can be made or the mutex was not had) or
 * removed (0, or -4004 when it has none); the index of a free entry, the
 * table doubled when it is full (-1 when no memory is left). */
struct KVROIAPPLICATION;
int32_t KVROI_ThreadTableAdd(struct KVROIAPPLICATION* app);
int32_t KVROI_ThreadTableRemove(void);
int32_t KVROI_ThreadTableFreeEntry(void);
KV_END_C

#endif
