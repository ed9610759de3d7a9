// The application server's part of a session: the call its component
// method is answering, the switch of that call's return value to result
// sets, and the routines its proxies call.
#include "core/api/obext.h"
#include "ost_marshaling.h"
#include "ost_routines.h"

namespace {

void KVAPI release_state(obThis*, void* block) {
  ost_free_routine_cache(static_cast<OST_SESSION_STATE*>(block)->routines);
}

const OB_EXT_KIND kSessionKind = {sizeof(OST_SESSION_STATE), nullptr, release_state};
const OB_EXT_FIXED_KIND g_kind(OB_EXT_OST_SESSION, &kSessionKind);

}  // namespace

OST_SESSION_STATE* ost_session_state(obThis* ctx) {
  return static_cast<OST_SESSION_STATE*>(ob_ext_block(ctx, OB_EXT_OST_SESSION));
}

extern "C" KVEXPORT int32_t KVAPI obOstResultsetNotify(obThis* ctx) {
  OST_SESSION_STATE* state = ctx ? ost_session_state(ctx) : nullptr;
  if (!state) return OST_E_FAIL;
  if (state->flags & OST_SESSION_RESULTSETS) return 0;
  if (!state->return_item) return OST_E_FAIL;
  state->flags |= OST_SESSION_RESULTSETS;
  // The result sets' notification makes sure the ORB client's binding is
  // there for the tabular data that follows.
  OST_CLIENT_TABLE* table = nullptr;
  ost_get_client_table(&table, OST_BIND_BY_NAME);
  return 0;
}
