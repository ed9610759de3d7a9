// A DDE client's requests: a command (ExecRemote), an item read
// (GetRemote) and an item written (SetRemote), each on a channel or in a
// conversation of its own that ends when the request is done.
#include <string.h>

#include <optional>
#include <string>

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

// The partner of a request: the channel's server window, or the server of
// an application and topic in a conversation of the request's own.
struct Partner {
  HWND window = nullptr;
  HWND sender = nullptr;
  bool one_shot = false;
  bool null = false;
  std::string application, topic;

  // Reads the arguments after the fixed ones: (channel [, window]) or
  // (application, topic).
  Partner(obThis* ctx, uint32_t rest) {
    const FN_RTCONTEXT* rt = fn_rt_context(ctx);
    sender = rt ? rt->event_window : nullptr;
    OT_DATA_NODE* first = rest ? ot_get_next_evaled_arg(ctx) : nullptr;
    if (sf::is_null_item(first)) {
      null = true;
      return;
    }
    if (first->type == OT_STRING) {
      one_shot = true;
      application = (const char*)ot_get_valptr(ctx, first);
      sf::TextArg t(ctx);
      null = t.null();
      topic = t.text();
      return;
    }
    window = (HWND)(uintptr_t)first->value;
    if (rest >= 2) {
      sf::LongArg w(ctx);
      null = w.null;
      sender = (HWND)(uintptr_t)(uint32_t)w.value;
    }
  }
  // The one-shot conversation's server; false when none answered.
  bool find() {
    if (one_shot) window = find_server(sender, application.c_str(), topic.c_str());
    return window != nullptr;
  }
  // Ends a one-shot conversation (unless it existed before) and waits for
  // the answer: false when it did not come.
  bool end(FN_RTCONTEXT* rt) const {
    if (!one_shot || request().existed) return true;
    PostMessageA(window, WM_DDE_TERMINATE, (WPARAM)sender, 0);
    return FN_DdeWaitAck(rt, window) != 0;
  }
};

int32_t answer(obThis* ctx, int16_t v) {
  sf::return_int(ctx, v);
  return 1;
}
int32_t null_answer(obThis* ctx) {
  sf::return_int(ctx, -9, true);
  return 1;
}

}  // namespace

namespace sfdde {

HGLOBAL data_block(const char* text, bool response) {
  const size_t n = strlen(text);
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, n + 7);
  auto* d = block ? static_cast<DDEDATA*>(GlobalLock(block)) : nullptr;
  if (!d) return block;
  d->flags = (WORD)(DDE_FRELEASE | (response ? DDE_FREQUESTED : 0));
  d->cfFormat = CF_TEXT;
  memcpy(d->Value, text, n + 1);
  GlobalUnlock(block);
  return block;
}

}  // namespace sfdde

SF_HANDLER(fnExecRemote) {
  if (sf::refuse(ctx, "ExecRemote")) return 1;
  sf::TextArg command(ctx);
  Partner partner(ctx, argc - 1);
  if (command.null() || partner.null) return null_answer(ctx);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (!partner.find()) return answer(ctx, -1);
  rt->dde_response = 1;
  const size_t n = strlen(command.text());
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, n + 1);
  if (void* p = block ? GlobalLock(block) : nullptr) {
    memcpy(p, command.text(), n + 1);
    GlobalUnlock(block);
  }
  PostMessageA(partner.window, WM_DDE_EXECUTE, (WPARAM)partner.sender, (LPARAM)block);
  switch (FN_DdeWaitExecAck(rt, partner.window)) {
    case 2:
      GlobalFree(block);
      if (partner.one_shot) PostMessageA(partner.window, WM_DDE_TERMINATE, (WPARAM)partner.sender, 0);
      return answer(ctx, 1);
    case 1:
      GlobalFree(block);
      if (!partner.end(rt)) return answer(ctx, -3);
      return answer(ctx, rt->dde_response ? 1 : -2);
    default:
      partner.end(rt);
      return answer(ctx, -2);
  }
}

SF_HANDLER(fnGetRemote) {
  if (sf::refuse(ctx, "GetRemote")) return 1;
  sf::TextArg item(ctx);
  OT_REFPAK* target = sf::next_ref(ctx);
  const OT_DATA_NODE* held = target ? ot_refpak_target(ctx, target) : nullptr;
  Partner partner(ctx, argc - 2);
  if (item.null() || !held || (held->flags & OT_FLAG_NULL) || partner.null) return null_answer(ctx);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (!partner.find()) return answer(ctx, -1);
  const ATOM atom = GlobalAddAtomA(item.text());
  if (!PostMessageA(partner.window, WM_DDE_REQUEST, (WPARAM)partner.sender, MAKELONG(CF_TEXT, atom))) {
    GlobalDeleteAtom(atom);
    return answer(ctx, -1);
  }
  MSG data{};
  if (!FN_DdeWaitData(rt, partner.window, &data)) {
    partner.end(rt);
    return answer(ctx, -2);
  }
  rt->dde_response = 1;
  UINT_PTR handle = 0, data_atom = 0;
  UnpackDDElParam(WM_DDE_DATA, data.lParam, &handle, &data_atom);
  if (const auto* d = handle ? static_cast<const DDEDATA*>(GlobalLock((HGLOBAL)handle)) : nullptr) {
    const char* text = (const char*)d->Value;
    sf::assign_text(ctx, target, text, strlen(text));
    if (!(d->flags & DDE_FACKREQ)) GlobalDeleteAtom(atom);
    GlobalUnlock((HGLOBAL)handle);
  }
  // The data message is acknowledged as the current message of the
  // sender's context.
  if (FN_RTCONTEXT* sender = FN_WndRtContext(partner.sender)) {
    sender->dde_message = WM_DDE_DATA;
    sender->dde_lparam = data.lParam;
    sender->dde_partner = partner.window;
    sender->dde_receiver = partner.sender;
    FN_DdeAckData(partner.sender);
    sender->dde_partner = nullptr;
    sender->dde_lparam = 0;
  }
  const bool ended = partner.end(rt);
  FreeDDElParam(WM_DDE_DATA, data.lParam);
  if (!ended) return answer(ctx, -3);
  return answer(ctx, rt->dde_response ? 1 : -2);
}

SF_HANDLER(fnSetRemote) {
  if (sf::refuse(ctx, "SetRemote")) return 1;
  sf::TextArg item(ctx), value(ctx);
  Partner partner(ctx, argc - 2);
  if (item.null() || value.null() || partner.null) return null_answer(ctx);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (!partner.find()) return answer(ctx, -1);
  rt->dde_response = 1;
  const ATOM atom = GlobalAddAtomA(item.text());
  HGLOBAL block = data_block(value.text(), false);
  const LPARAM l = PackDDElParam(WM_DDE_POKE, (UINT_PTR)block, atom);
  if (!PostMessageA(partner.window, WM_DDE_POKE, (WPARAM)partner.sender, l)) {
    FreeDDElParam(WM_DDE_POKE, l);
    GlobalFree(block);
    GlobalDeleteAtom(atom);
    return answer(ctx, -1);
  }
  if (!FN_DdeWaitAck(rt, partner.window)) {
    GlobalFree(block);
    partner.end(rt);
    return answer(ctx, -2);
  }
  if (!partner.end(rt)) return answer(ctx, -3);
  return answer(ctx, rt->dde_response ? 1 : -2);
}
