/* The native halves of the OLE automation object, storage and stream
 * classes, as handlers of their hidden routines: each takes the session and
 * its argument count and works on the session's current object. */
#ifndef KV_KVROIOBJECT_H
#define KV_KVROIOBJECT_H

#include <stdint.h>

#include "kvapi.h"

struct obThis;

#ifdef __cplusplus
extern "C" {
#endif

/* create_object (one string: the class name): 1 with the automation
 * client object made into field 1, else 0 (failed). */
KVEXPORT int32_t KVAPI KVROI_Create_Object(struct obThis* C, uint32_t argc);
/* __destroy_object: the client object released; no result. */
KVEXPORT int32_t KVAPI KVROI_Destroy_Object(struct obThis* C, uint32_t argc);
/* connecttonewobject (class name), connecttoobject (file name; class
 * name), connecttonewremoteobject (host, class name),
 * connecttoremoteobject (host, file name; class name), disconnectobject:
 * the integer code, 1; 0 (failed, no result) for a missing or NULL
 * argument or an instance without a client object. */
KVEXPORT int32_t KVAPI KVROI_New_Object(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Open_Object(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_New_RemoteObject(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Open_RemoteObject(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Clear_Object(struct obThis* C, uint32_t argc);
/* The dynamic access of __get_attribute (name), __set_attribute (name,
 * value), __get_attribute_item (name, subscript count, subscripts),
 * __set_attribute_item (the same and the value) and __invoke_method (name,
 * argument count, arguments): 1 with the result set; 0 after a missing
 * argument, or after the access's runtime error (20532 to 20539, naming
 * the member) was raised. */
KVEXPORT int32_t KVAPI KVROI_Get_Property(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Set_Property(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Get_Property_Item(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Set_Property_Item(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Invoke_Method(struct obThis* C, uint32_t argc);
/* setautomationpointer (an oleobject), setautomationtimeout (interval),
 * setautomationlocale (language; sort order), getautomationnativepointer
 * and releaseautomationnativepointer (by reference: unsigned long): the
 * integer 0 or -1; isalive: a boolean. 0 (failed) without a client
 * object. */
KVEXPORT int32_t KVAPI KVROI_DispatchersysSetAutomationPointer(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_DispatchersysSetAutomationTimeOut(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_DispatchersysSetLocale(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_DispatchersysGetNativePointer(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_DispatchersysReleaseNativePointer(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_IsAlive(struct obThis* C, uint32_t argc);
/* The storage class: stgcreate (the new native storage as a long, 0 when
 * none is made), stgdestroy, __get_documentname, clear, close,
 * memberdelete, memberexists, memberrename, open, save, saveas. Each answers
 * 1 with its result set (the integer codes of the storage operations, -99
 * without a native object, NULL for a NULL argument); a method a protected
 * session refuses raises 20569 and answers 0. */
KVEXPORT int32_t KVAPI fnstgCreate(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnstgDestroy(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_StoragesysGetDocName(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnSTGClear(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnCloseStg(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnMemberDelete(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnMemberExists(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnMemberRename(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOpenStg(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnSTGSave(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnSTGSaveAs(struct obThis* C, uint32_t argc);
/* The stream class: stmcreate, stmdestroy, __get_name, close, length,
 * open, read, seek, write (a long: the bytes written or the packed
 * failure). */
KVEXPORT int32_t KVAPI fnstmCreate(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnstmDestroy(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_StreamsysGetName(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnCloseStm(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnLength(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOpenStm(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnRead(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnSeek(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnWrite(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
