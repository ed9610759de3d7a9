// The component host's definition of one component (the factory the
// application server loads a component into): the component's repository
// properties, its library list, and the caches of member descriptors that
// name lookup fills. The factory's operations (load, create, release) and
// the component objects belong to the host; what it builds on is here.
#pragma once

#include <stdint.h>

#include <windows.h>

#include "dob/api/kvcomponent.h"
#include "kvobinst.h"
#include "kvstg.h"
#include "shhash.h"

struct obThis;
class OB_OBJECT;
class OB_LOCAL_SESSION;
struct OB_RUNTIME_CLASS;
typedef struct OstObjectRef OstObjectRef;

// One repository property: name and value texts, as the server's support
// library hands them over (general heap: the factory frees them).
struct KV_PROPERTY_PAIR {
  char* name;
  char* value;
};

// A member of the component's class as the server names it: a method (its
// routine and the value items of its parameters), a property (its field)
// or one of the three component events (its routine alone).
struct KV_MEMBER_DESC {
  char* name;           // as requested, "__" signature included; the hash key
  uint16_t routine_id;  // slot of the routine; KV_NO_ROUTINE in an event the class does not handle
  uint32_t arg_count;
  OT_DATA_NODE* args;   // one value item per parameter; a property's field item
  uint16_t return_type; // 0 without a result
  uint16_t field_index; // properties only
  uint16_t class_group; // methods only: the group of the instance's runtime class
};

constexpr uint16_t KV_NO_ROUTINE = 0xFFFF;

// The selectors of the three component events.
constexpr uint32_t KV_EVENT_ACTIVATE = 666;
constexpr uint32_t KV_EVENT_DEACTIVATE = 777;
constexpr uint32_t KV_EVENT_CANBEPOOLED = 888;

// The definition of one component, in the field order of the host's
// factory, behind its operation table.
struct KV_Component {
  const KV_COMPONENT_OPS* ops;
  const char* app_name;     // points into the property pairs
  char** libraries;         // owned copies, in search order, "$" expanded
  uint32_t library_count;
  const char* class_name;   // points into the property pairs
  SH_HASH* methods;         // name -> KV_MEMBER_DESC, built on first use
  SH_HASH* properties;      // name -> KV_MEMBER_DESC, built on first use
  KV_PROPERTY_PAIR* pairs;  // every repository property, as read
  uint32_t pair_count;
  KV_MEMBER_DESC* activate_event;
  KV_MEMBER_DESC* deactivate_event;
  KV_MEMBER_DESC* canbepooled_event;
  uint32_t machine_code;
  uint32_t live_edit;
  uint32_t debug;
  char* component_name;     // after the loaded name's last "/" (empty without one)
  char* package_name;       // before it (the whole name without one)
  KVSTG_POOL* pool;         // the factory's own pool; the tables and descriptors live in it
  CRITICAL_SECTION lock;    // guards the tables and the event descriptors
};

// --- the server's log (component_log.cpp) ---
extern "C" {
// Writes the formatted line (cut to 511 characters) to the application
// server's log through its dispatch library, when the process has it
// loaded; nothing otherwise.
KVEXPORT void KVOstLog(const char* format, ...);
}

// The log switch: true when "OST_LOGFILE" is set, computed again at each
// call (component_log.cpp).
bool kvcomp_logging();
// A line for the server's log only when the switch is on.
void kvcomp_log(const char* format, ...);

// --- the factory's fields (component_factory.cpp) ---
// Makes the pool and the lock of an empty factory; false without memory.
bool kvcomp_factory_init(KV_Component* factory);
// Frees everything the factory holds and ends its pool and lock.
void kvcomp_factory_free(KV_Component* factory);

// --- component properties (component_props.cpp) ---
// The support library of the application server and the entry that
// answers a component's repository properties.
#define KV_OST_SUPPORT_LIBRARY "kvost70j.dll"
#define KV_OST_PROPERTY_ENTRY "obGetOstRepPropertyInfo"
typedef int32_t(KVAPI* KV_OST_PROPERTY_FN)(const char* full_name, KV_PROPERTY_PAIR** pairs, uint32_t* count);
// The longest path the reading builds (a deployment directory, an expanded
// library entry), without its terminating zero.
constexpr size_t KV_COMPONENT_PATH_MAX = 511;
// Reads the definition of the component of that full name (package, "/",
// component) into the factory: 0 when it is complete, 1 otherwise.
int32_t kvcomp_read_definition(KV_Component* factory, const char* full_name);
// Frees the properties and the library list a reading filled.
void kvcomp_forget_definition(KV_Component* factory);

// --- the context object (component_context.cpp) ---
struct KvComponentContext;
// A new context object (count 1) of the factory's component in the session
// context; installed as the session's transaction-server context. Null
// without memory.
KvComponentContext* kvcomp_context_new(KV_Component* factory, obThis* ctx);
// AddRef and Release of the context object.
ULONG kvcomp_context_add_ref(KvComponentContext* context);
ULONG kvcomp_context_release(KvComponentContext* context);

// --- member lookup (member_lookup.cpp, member_signature.cpp) ---
// The descriptor of the method of that name ("__" signature and "__N"
// marker allowed) of the instance's class: 0, or a negative code.
int32_t kvcomp_find_method(KV_Component* factory, const char* name, obThis* ctx, OB_OBJECT* instance,
                           KV_MEMBER_DESC** out);
// The descriptor of the instance's field of that name: 0, or a negative
// code.
int32_t kvcomp_find_property(KV_Component* factory, const char* name, obThis* ctx, OB_OBJECT* instance,
                             KV_MEMBER_DESC** out);
// The descriptor of the component event of the selector in the class: 0,
// or E_FAIL (unknown selector, 888 under live edit, an event the class does
// not handle).
int32_t kvcomp_find_event(KV_Component* factory, uint32_t selector, obThis* ctx, OB_RUNTIME_CLASS* runtime_class,
                          KV_MEMBER_DESC** out);
// Empties and deletes a descriptor table; frees an event descriptor.
void kvcomp_drop_table(KV_Component* factory, SH_HASH** table);
void kvcomp_drop_descriptor(KV_Component* factory, KV_MEMBER_DESC** desc);
// True when the text ends in the method marker "__N" (and is longer than
// two characters).
bool kvcomp_ends_in_marker(const char* text);
// The object manager's signature string of a member name's encoded
// signature (the text after the first "__"), on the general heap; null
// without memory.
char* kvcomp_decode_signature(const char* text);

// --- the component objects (component_object.cpp) ---
// A new component object of the factory, without a session yet; null
// without memory.
CKV_Object* kvcomp_object_new(KV_Component* factory);

// --- the session's connection (component_connection.cpp) ---
struct KvComponentConnection;
// The connection of a component's session (count 0: the creator takes the
// first reference); null without memory.
KvComponentConnection* kvcomp_connection_new(OB_LOCAL_SESSION* session);
ULONG kvcomp_connection_add_ref(KvComponentConnection* connection);
ULONG kvcomp_connection_release(KvComponentConnection* connection);
// Its QueryInterface, register, unregister, close and post operations.
int32_t kvcomp_connection_query(KvComponentConnection* connection, const void* iid, void** out);
int32_t kvcomp_connection_register(KvComponentConnection* connection, OB_OBJECT* object);
int32_t kvcomp_connection_unregister(KvComponentConnection* connection, OB_OBJECT* object);
int32_t kvcomp_connection_close(KvComponentConnection* connection);
int32_t kvcomp_connection_post(KvComponentConnection* connection, void* message);
// A proxy in the connection's session of the object the reference names,
// through the connection's ORB session (made on first use); the proxy
// takes the reference over on success. 0, or a failure with *out null.
int32_t kvcomp_connection_make_proxy(KvComponentConnection* connection, OstObjectRef* ref, const char* actual_class,
                                     const char* declared_class, OB_OBJECT** out);
