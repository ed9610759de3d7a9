// The application server's part of a hosted session: the call its
// component method is answering, and the switch of that call's return
// value to result sets.
#include "core/api/obext.h"
#include "ost_marshaling.h"

namespace {

const OB_EXT_KIND kSessionKind = {sizeof(OST_SESSION_STATE), nullptr, nullptr};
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
