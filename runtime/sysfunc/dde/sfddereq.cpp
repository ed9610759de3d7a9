// The requests a client sends a serving window: each is checked against
// the window's conversation and service, handed to the window's event with
// the message recorded in the window-layer context, and acknowledged as
// the event's response flag says once the event has run.
#include "dde.h"
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "shell/api/fnwindow.h"
#include "globalmem.h"
#include "kvstg.h"
#include "sfdde.h"
#include "kvsysevents.h"

using namespace sfdde;

namespace {

// System events of the requests.
constexpr uint32_t kEventData = KV_SYSEVT_DDEDATA, kEventExecute = KV_SYSEVT_DDEEXECUTE, kEventPoke = KV_SYSEVT_DDEPOKE,
                   kEventRequest = KV_SYSEVT_DDEREQUEST;

void post_ack(HWND from, HWND to, bool positive, UINT_PTR second) {
  const LPARAM l = PackDDElParam(WM_DDE_ACK, positive ? DDE_FACK : 0, second);
  if (!PostMessageA(to, WM_DDE_ACK, (WPARAM)from, l)) FreeDDElParam(WM_DDE_ACK, l);
}

// The clipboard format of a data or poke block; -1 without one.
int32_t block_format(HGLOBAL block) {
  const auto* b = block ? static_cast<const DDEPOKE*>(GlobalLock(block)) : nullptr;
  if (!b) return -1;
  const int32_t format = b->cfFormat;
  GlobalUnlock(block);
  return format;
}

// The message recorded as the one whose event runs.
void record(FN_RTCONTEXT* rt, HWND window, UINT message, HWND client, LPARAM lparam) {
  rt->dde_response = 1;
  rt->dde_partner = client;
  rt->dde_lparam = lparam;
  rt->dde_message = message;
  rt->dde_receiver = window;
}
void clear(FN_RTCONTEXT* rt) {
  rt->dde_partner = nullptr;
  rt->dde_lparam = 0;
}

// The check of a request or poke: true when it passes; a refusal is
// acknowledged negatively, an unreadable one dropped.
bool check_request(HWND window, UINT message, HWND client, LPARAM lparam) {
  UINT_PTR lo = 0, atom = 0;
  UnpackDDElParam(message, lparam, &lo, &atom);
  const std::string item = atom_name((ATOM)atom);
  obThis* C = FN_WndRt(window);
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  FN_CTLDATA* rec = rt ? FN_ActiveFindWnd(C, window) : nullptr;
  // An unadvise without an item stands for all items.
  const bool all_items = message == WM_DDE_UNADVISE && atom == 0;
  if ((item.empty() && !all_items) || !rec) return false;
  rt->dde_receiver = window;
  const Conversation* c = find_conversation(rec, client);
  const Server* s = nullptr;
  if (c && rec->dde_servers)
    for (void* at = shlist_get_first(rec->dde_servers); at && !s; at = shlist_get_next(rec->dde_servers)) {
      const auto* candidate = static_cast<const Server*>(at);
      if (same_name(candidate->application, c->application) && same_name(candidate->topic, c->topic)) s = candidate;
    }
  bool ok = s != nullptr;
  if (ok && !all_items && s->items && shlist_get_count(s->items) > 0) {
    bool listed = false;
    for (void* at = shlist_get_first(s->items); at && !listed; at = shlist_get_next(s->items))
      listed = same_name(static_cast<const char*>(at), item.c_str());
    ok = listed;
  }
  if (ok && message != WM_DDE_UNADVISE)
    ok = message == WM_DDE_REQUEST ? lo == CF_TEXT : block_format((HGLOBAL)lo) == CF_TEXT;
  if (!ok) post_ack(window, client, false, atom);
  return ok;
}

constexpr uint32_t kEventAdvise = KV_SYSEVT_DDEADVISE, kEventUnadvise = KV_SYSEVT_DDEUNADVISE;

// The hot-link items of the conversations with the current partner after a
// positive advise (the item added) or unadvise (the item, or every item,
// removed).
void advise_items(obThis* C, FN_RTCONTEXT* rt, const std::string& item) {
  FN_CTLDATA* rec = FN_ActiveFindWnd(C, rt->dde_receiver);
  if (!rec || !rec->dde_conversations || !rt->dde_response) return;
  KVSTG_POOL* pool = C->pool;
  for (void* at = shlist_get_first(rec->dde_conversations); at; at = shlist_get_next(rec->dde_conversations)) {
    auto* c = static_cast<Conversation*>(at);
    if (c->partner != rt->dde_partner) continue;
    if (rt->dde_message == WM_DDE_ADVISE) {
      if (item.empty() || find_item(c, item.c_str())) continue;
      list_add(C, &c->items, kvstg_strdup(pool, item.c_str(), nullptr));
      continue;
    }
    for (char* name = find_item(c, item.empty() ? nullptr : item.c_str()); name;
         name = find_item(c, item.empty() ? nullptr : item.c_str())) {
      list_remove(&c->items, name);
      kvstg_fee(pool, name);
    }
  }
}

// An advise or unadvise: checked, its event, the hot-link items as the
// event answered, and its acknowledgement.
void hot_link_request(HWND window, UINT message, HWND client, LPARAM lparam, uint32_t event) {
  if (!check_request(window, message, client, lparam)) return;
  UINT_PTR block = 0, atom = 0;
  UnpackDDElParam(message, lparam, &block, &atom);
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  record(rt, window, message, client, lparam);
  FN_EvtFireWnd(window, 0, 0, event);
  obThis* C = FN_WndRt(window);
  FN_RTCONTEXT* after = C ? fn_rt_context(C) : nullptr;
  if (!after) return;
  const bool positive = after->dde_response != 0;
  advise_items(C, after, atom_name((ATOM)atom));
  // A positive answer takes the advise block over, as its sender expects.
  if (positive && message == WM_DDE_ADVISE && block) GlobalFree((HGLOBAL)block);
  post_ack(window, client, positive, atom);
  clear(after);
}

// A data or poke message: its event, then its acknowledgement.
void fire_data(HWND window, UINT message, HWND partner, LPARAM lparam, uint32_t event) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt) return;
  record(rt, window, message, partner, lparam);
  rt->dde_data_flag = 1;
  FN_EvtFireWnd(window, 0, 0, event);
  if (FN_RTCONTEXT* after = FN_WndRtContext(window)) {
    FN_DdeAckData(window);
    clear(after);
    after->dde_data_flag = 0;
  }
}

}  // namespace

void OBAPI FN_DdeExecute(HWND window, UINT message, HWND client, LPARAM lparam) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt) return;
  record(rt, window, message, client, lparam);
  FN_EvtFireWnd(window, 0, 0, kEventExecute);
  // The window may be gone with its context after the event.
  if (FN_RTCONTEXT* after = FN_WndRtContext(window)) {
    post_ack(window, client, after->dde_response != 0, (UINT_PTR)lparam);
    clear(after);
  }
}

void OBAPI FN_DdeRequest(HWND window, UINT message, HWND client, LPARAM lparam) {
  if (!check_request(window, message, client, lparam)) return;
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  record(rt, window, message, client, lparam);
  FN_EvtFireWnd(window, 0, 0, kEventRequest);
  if (FN_RTCONTEXT* after = FN_WndRtContext(window)) clear(after);
}

void OBAPI FN_DdePoke(HWND window, UINT message, HWND client, LPARAM lparam) {
  if (check_request(window, message, client, lparam)) fire_data(window, message, client, lparam, kEventPoke);
  FreeDDElParam(message, lparam);
}

void OBAPI FN_DdeData(HWND window, UINT message, HWND server, LPARAM lparam) {
  fire_data(window, message, server, lparam, kEventData);
  FreeDDElParam(message, lparam);
}

void OBAPI FN_DdeAdvise(HWND window, UINT message, HWND client, LPARAM lparam) {
  hot_link_request(window, message, client, lparam, kEventAdvise);
  FreeDDElParam(message, lparam);
}

void OBAPI FN_DdeUnadvise(HWND window, UINT message, HWND client, LPARAM lparam) {
  hot_link_request(window, message, client, lparam, kEventUnadvise);
}

void OBAPI FN_DdeAckData(HWND window) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt) return;
  UINT_PTR handle = 0, atom = 0;
  UnpackDDElParam(rt->dde_message, rt->dde_lparam, &handle, &atom);
  HGLOBAL block = (HGLOBAL)handle;
  const auto* b = block ? static_cast<const DDEDATA*>(GlobalLock(block)) : nullptr;
  if (!b) return;
  const bool positive = rt->dde_response != 0;
  const bool release = (b->flags & DDE_FRELEASE) != 0;
  if (rt->dde_message == WM_DDE_POKE || (b->flags & DDE_FACKREQ))
    post_ack(rt->dde_receiver, rt->dde_partner, positive, atom);
  else if (atom)
    GlobalDeleteAtom((ATOM)atom);  // no answer carries the item's atom back
  GlobalUnlock(block);
  if (release && positive) GlobalFree(block);
}
