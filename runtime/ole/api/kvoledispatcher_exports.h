/* The automation client object's exported C interface, for callers
 * without a script object. Each answers 0, or the internal code in the
 * high 16 bits and the operation's script result in the low 16 bits (-9
 * where the operation has none); a null client object is -4072. */
#ifndef KV_KVOLEDISPATCHER_EXPORTS_H
#define KV_KVOLEDISPATCHER_EXPORTS_H

#include "ole/api/kvolecall.h"
#include "ole/api/kvoleconnect.h"
#include "ole/api/kvoledispatcher.h"

KV_BEGIN_C

/* A client object without session or script object, the thread's OLE
 * state made on demand (its failure packed with -99). */
KVEXPORT int32_t KVAPI KVROI_DispatcherCreate(KvOleDispatcher** out);
/* One reference taken; at none the object disconnects and is freed. */
KVEXPORT int32_t KVAPI KVROI_DispatcherDestroy(KvOleDispatcher* dispatcher);
/* Disconnects, refused (-4102, -1) while an OLE control owns the object. */
KVEXPORT int32_t KVAPI KVROI_DispatcherClear(KvOleDispatcher* dispatcher);
/* connecttonewobject and connecttoobject: the low half is the script
 * method's code (-2 to -16). */
KVEXPORT int32_t KVAPI KVROI_DispatcherOpenNew(KvOleDispatcher* dispatcher, const KVOLE_CONNECT_ARGS* args);
KVEXPORT int32_t KVAPI KVROI_DispatcherOpen(KvOleDispatcher* dispatcher, const KVOLE_CONNECT_ARGS* args);
/* The server's members into a list (KvOleDispatcher_ListMembers). */
KVEXPORT int32_t KVAPI KVROI_DispatcherListBox(KvOleDispatcher* dispatcher, const KVOLE_LISTBOX* block);
/* Member access; the values are the session's, so a client object without
 * a session is refused with -4074. */
KVEXPORT int32_t KVAPI KVROI_DispatcherGetProperty(KvOleDispatcher* dispatcher, const KVOLE_CALL* call);
KVEXPORT int32_t KVAPI KVROI_DispatcherSetProperty(KvOleDispatcher* dispatcher, const KVOLE_CALL* call);
KVEXPORT int32_t KVAPI KVROI_DispatcherCallMethod(KvOleDispatcher* dispatcher, const KVOLE_CALL* call);
/* The registered ProgIDs into a list box or combo box; the first word is
 * not used. */
KVEXPORT int32_t KVAPI KVROI_DispatcherClassNameListBox(int32_t unused, HWND list, int32_t combo);
/* A new oleobject of the session sharing the client object's IDispatch. */
KVEXPORT int32_t KVAPI KVROI_DispatcherCreateObInst(KvOleDispatcher* dispatcher, struct obThis* session,
                                                    OB_OBJECT** out);
/* AttachDispatch: 0, -6111, or -4072 packed. */
KVEXPORT int32_t KVAPI KVROI_DispatcherAssign(KvOleDispatcher* dispatcher, IDispatch* dispatch);

KV_END_C

#endif
