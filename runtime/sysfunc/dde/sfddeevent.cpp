// What a window's scripts do inside a DDE event: read the command or the
// data of the message and where it came from, answer a request with data,
// and decide whether the acknowledgement is positive.
#include <string.h>

#include "dde.h"
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "globalmem.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfassign.h"
#include "sfdde.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

using namespace sfdde;

namespace {

// The context while a DDE event runs; null otherwise.
FN_RTCONTEXT* running(obThis* ctx) {
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt && rt->dde_partner && rt->dde_lparam ? rt : nullptr;
}

int32_t answer(obThis* ctx, int16_t v, bool null = false) {
  sf::return_int(ctx, v, null);
  return 1;
}

// A by-reference text target, null when it holds null.
OT_REFPAK* text_target(obThis* ctx) {
  OT_REFPAK* target = sf::next_ref(ctx);
  const OT_DATA_NODE* held = target ? ot_refpak_target(ctx, target) : nullptr;
  return held && !(held->flags & OT_FLAG_NULL) ? target : nullptr;
}

bool assign(obThis* ctx, OT_REFPAK* target, const char* text) { return sf::assign_text(ctx, target, text, strlen(text)); }

// The conversation of the running message's partner.
const Conversation* current_conversation(obThis* ctx, const FN_RTCONTEXT* rt) {
  return find_conversation(FN_ActiveFindWnd(ctx, rt->dde_receiver), rt->dde_partner);
}

}  // namespace

SF_HANDLER(fnRespondRemote) {
  (void)argc;
  FN_RTCONTEXT* rt = running(ctx);
  const UINT m = rt ? rt->dde_message : 0;
  if (!rt || !(m == WM_DDE_EXECUTE || m == WM_DDE_DATA || m == WM_DDE_POKE || m == WM_DDE_REQUEST ||
               m == WM_DDE_ADVISE || m == WM_DDE_UNADVISE))
    return answer(ctx, -1);
  int32_t null = 0;
  const int32_t value = ot_get_simple_intarg(ctx, &null);
  if (null) return answer(ctx, -9, true);
  rt->dde_response = (int16_t)value;
  return answer(ctx, 1);
}

SF_HANDLER(fnGetCommandDDE) {
  (void)argc;
  FN_RTCONTEXT* rt = running(ctx);
  if (!rt || rt->dde_message != WM_DDE_EXECUTE) return answer(ctx, -1);
  OT_REFPAK* target = text_target(ctx);
  if (!target) return answer(ctx, -9, true);
  const auto* command = static_cast<const char*>(GlobalLock((HGLOBAL)rt->dde_lparam));
  if (!command) return answer(ctx, -1);
  assign(ctx, target, command);
  GlobalUnlock((HGLOBAL)rt->dde_lparam);
  return answer(ctx, 1);
}

SF_HANDLER(fnGetCommandDDEOrigin) {
  (void)argc;
  FN_RTCONTEXT* rt = running(ctx);
  if (!rt || rt->dde_message != WM_DDE_EXECUTE) return answer(ctx, -1);
  OT_REFPAK* target = text_target(ctx);
  if (!target) return answer(ctx, -9, true);
  const Conversation* c = current_conversation(ctx, rt);
  if (!c) return answer(ctx, -1);
  assign(ctx, target, c->application);
  return answer(ctx, 1);
}

SF_HANDLER(fnGetDataDDE) {
  (void)argc;
  if (sf::refuse(ctx, "GetDataDDE")) return 1;
  FN_RTCONTEXT* rt = running(ctx);
  if (!rt || (rt->dde_message != WM_DDE_DATA && rt->dde_message != WM_DDE_POKE)) return answer(ctx, -1);
  UINT_PTR handle = 0, atom = 0;
  UnpackDDElParam(rt->dde_message, rt->dde_lparam, &handle, &atom);
  if (atom_name((ATOM)atom).empty()) return answer(ctx, -1);
  OT_REFPAK* target = text_target(ctx);
  if (!target) return answer(ctx, -9, true);
  const auto* d = handle ? static_cast<const DDEDATA*>(GlobalLock((HGLOBAL)handle)) : nullptr;
  if (!d) return answer(ctx, -9, true);
  assign(ctx, target, (const char*)d->Value);
  GlobalUnlock((HGLOBAL)handle);
  return answer(ctx, 1);
}

SF_HANDLER(fnGetDataDDEOrigin) {
  (void)argc;
  if (sf::refuse(ctx, "GetDataDDEOrigin")) return 1;
  FN_RTCONTEXT* rt = running(ctx);
  if (!rt || rt->dde_message == WM_DDE_EXECUTE) return answer(ctx, -1);
  UINT_PTR lo = 0, atom = 0;
  UnpackDDElParam(rt->dde_message, rt->dde_lparam, &lo, &atom);
  const std::string item = atom_name((ATOM)atom);
  if (item.empty()) return answer(ctx, -1);
  OT_REFPAK* application = text_target(ctx);
  OT_REFPAK* topic = text_target(ctx);
  OT_REFPAK* item_target = text_target(ctx);
  if (!application || !topic || !item_target) return answer(ctx, -2, true);
  const Conversation* c = current_conversation(ctx, rt);
  if (!c) return answer(ctx, -1);
  assign(ctx, application, c->application);
  assign(ctx, topic, c->topic);
  assign(ctx, item_target, item.c_str());
  return answer(ctx, 1);
}

// SetDataDDE(data): the answer to the running request, or data for the
// running message's item; with application, topic and item the data for
// the hot links on the item.
SF_HANDLER(fnSetDataDDE) {
  if (sf::refuse(ctx, "SetDataDDE")) return 1;
  if (argc == 4) return push_hot_links(ctx);
  if (argc != 1) return answer(ctx, -1);
  FN_RTCONTEXT* rt = running(ctx);
  if (!rt) return answer(ctx, -1);
  UINT_PTR lo = 0, atom = 0;
  UnpackDDElParam(rt->dde_message, rt->dde_lparam, &lo, &atom);
  const std::string item = atom_name((ATOM)atom);
  if (item.empty()) return answer(ctx, -1);
  sf::TextArg data(ctx);
  if (data.null()) return answer(ctx, -9, true);
  const ATOM copy = GlobalAddAtomA(item.c_str());
  HGLOBAL block = data_block(data.text(), rt->dde_message == WM_DDE_REQUEST);
  const LPARAM l = PackDDElParam(WM_DDE_DATA, (UINT_PTR)block, copy);
  if (block && PostMessageA(rt->dde_partner, WM_DDE_DATA, (WPARAM)rt->dde_receiver, l)) return answer(ctx, 1);
  FreeDDElParam(WM_DDE_DATA, l);
  GlobalFree(block);
  GlobalDeleteAtom(copy);
  return answer(ctx, -1);
}
