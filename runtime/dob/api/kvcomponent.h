// The component host as the application server reaches it: the exported
// factory function, the factory of one component definition and the
// component objects it makes, each an operation table in a fixed slot
// order behind the object's first word, and the two records the server
// hands to every operation.
#ifndef KV_DOB_KVCOMPONENT_H
#define KV_DOB_KVCOMPONENT_H

#include <stdint.h>

#include "kvapi.h"

typedef struct OstStream OstStream;
struct KV_Component;
struct CKV_Object;

// The reply record: the host writes only the status word.
typedef struct KV_OST_REPLY {
  uint32_t server[3];  // the server's own
  int32_t status;      // KV_STATUS_*
} KV_OST_REPLY;

// The call record of invoke: the member name, and the request stream the
// call's arguments are read from and its reply written to (the server
// keeps it).
typedef struct KV_OST_CALL {
  uint32_t server;  // the server's own
  const char* member;
  OstStream* stream;
} KV_OST_CALL;

// Reply statuses.
#define KV_STATUS_OK 0
#define KV_STATUS_FAILED 1      // the routine or field access failed, or an event returned a negative value
#define KV_STATUS_NO_MEMBER 5   // no method or property of that name
#define KV_STATUS_EXCEPTION 11  // caught in the guard, or a negative answer
#define KV_STATUS_NO_CALL 18    // the call could not be made or take its arguments
#define KV_STATUS_NO_SESSION 25 // the session or the instance could not be created

// The factory's operations, in their slot order.
typedef struct KV_COMPONENT_OPS {
  // 0 when the definition of "package/component" was read, else 1.
  int32_t(KVAPI* load)(struct KV_Component* factory, const char* name);
  // A new component object of the definition, or null.
  struct CKV_Object*(KVAPI* create)(struct KV_Component* factory);
  void(KVAPI* release)(struct KV_Component* factory);
  // Frees what the factory holds; the factory too with bit 0 of flags.
  void(KVAPI* deleting_destructor)(struct KV_Component* factory, uint32_t flags);
} KV_COMPONENT_OPS;

// A component object's operations, in their slot order.
typedef struct CKV_OBJECT_OPS {
  void(KVAPI* invoke)(struct CKV_Object* object, KV_OST_REPLY* reply, const KV_OST_CALL* call);
  void(KVAPI* activate)(struct CKV_Object* object, KV_OST_REPLY* reply);
  void(KVAPI* deactivate)(struct CKV_Object* object, KV_OST_REPLY* reply);
  // Non-zero when the object may go back to the server's pool.
  int32_t(KVAPI* canreuse)(struct CKV_Object* object, KV_OST_REPLY* reply);
  // Ends the object (it is freed).
  void(KVAPI* destroy)(struct CKV_Object* object, KV_OST_REPLY* reply);
} CKV_OBJECT_OPS;

#ifdef __cplusplus
// The operation tables behind the objects' first words.
inline const KV_COMPONENT_OPS* kv_component_ops(KV_Component* factory) {
  return *reinterpret_cast<const KV_COMPONENT_OPS* const*>(factory);
}
inline const CKV_OBJECT_OPS* kv_object_ops(CKV_Object* object) {
  return *reinterpret_cast<const CKV_OBJECT_OPS* const*>(object);
}
extern "C" {
#endif
// An empty factory, or null when memory runs out.
KVEXPORT struct KV_Component* KVAPI new_KV_Component(void);
typedef struct KV_Component*(KVAPI* KV_NEW_COMPONENT_FN)(void);
#ifdef __cplusplus
}
#endif

#endif
