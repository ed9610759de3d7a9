// What the application-server client's files share: the ORB client's table
// and the session manager's three operations, each guarded as a whole.
#ifndef KV_DOB_OSTREL_LOCAL_H
#define KV_DOB_OSTREL_LOCAL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "dob/api/ostclient.h"
#include "dob/api/ostrel.h"

// The script handlers' long result and the next text argument (null for
// NULL, *null telling it when given).
void ostrel_return_long(obThis* ctx, int32_t value);
const char* ostrel_next_text(obThis* ctx, bool* null = nullptr);

// The process's ORB client table (linked, unless a hosting server bound it
// by name first); null when it cannot be had.
OST_CLIENT_TABLE* ostrel_table();

// The session manager's operations. Each answers 0 with a new reference in
// *out, or DKV_E_FAIL with *out null: a raised exception, a failing ORB
// status, a nil answer, or a user exception (logged with its repository
// identifier).
int32_t ostsm_create_session(OstObjectRef* manager, const char* user, const char* password, OstObjectRef** out);
int32_t ostsm_lookup(OstObjectRef* session, const char* component, OstObjectRef** out);
int32_t ostsm_create(OstObjectRef* factory, OstObjectRef** out);
// The reference narrowed to the interface: 0 and a new reference, or
// DKV_E_FAIL with *out null.
int32_t ostsm_narrow(OstObjectRef* ref, const char* repository_id, OstObjectRef** out);
// The object the text names, narrowed to the interface; null when there is
// none (the caller guards against the client's exceptions).
OstObjectRef* ostsm_resolve(OST_CLIENT_TABLE* t, OstORB* orb, const char* text, const char* repository_id);
// Looks the component up in the server session and narrows the answer to
// the factory interface.
int32_t ostsm_lookup_factory(OST_ORB_SESSION* orb, const char* component, OstObjectRef** out);
void ostsm_delete_ref(OstObjectRef* ref);

// Builds a proxy over the ORB session for the reference, which it takes
// over on success (on failure the caller keeps it).
int32_t ostrel_make_proxy(OB_LOCAL_SESSION* session, OST_ORB_SESSION* orb, OstObjectRef* ref, const char* actual,
                          const char* declared, OB_OBJECT** out);

// The ORB's arguments for a connection: its option vector, with the
// server's code set ("-ORBCodeSet" "sjis") at the end unless the vector
// names one (any case) or OST_CODESET is set.
std::vector<std::string> ostorb_arguments(OST_CONNECTION* connection);

// The location as the ORB reads it: a stringified reference ("IOR:") or a
// text holding "//" as it is, anything else as an IIOP host and port.
std::string ostrel_orb_location(const char* location);
// Without a component name, a class name ending in "home" (any case) loses
// that ending, in the caller's text.
void ostrel_cut_home(char* name);

// The ORB session's request factory (one reference), or null.
OB_CALL_FACTORY* ostrel_new_request_factory(OST_ORB_SESSION* orb);

// The component name of the application and the name: "app/name".
char* ostrel_component_name(const char* application, const char* name);
// Whether the multibyte text contains the character.
bool ostrel_has_char(const char* text, char c);

#endif
