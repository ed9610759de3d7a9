// Hot links: a client asks a server for the updates of an item
// (StartHotLink), which arrive as the hotlinkalarm event, and ends them
// again (StopHotLink); a server pushes new data of an item to every client
// that holds a link on it (SetDataDDE with application, topic and item).
#include <string.h>

#include <optional>

#include "dde.h"
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "globalmem.h"
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "sysfunc/frame/sfargs.h"
#include "sfdde.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

using namespace sfdde;

namespace {

int32_t answer(obThis* ctx, int16_t v, bool null = false) {
  sf::return_int(ctx, v, null);
  return 1;
}

// The current window's record; null when it has none.
FN_CTLDATA* current_record(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt ? FN_ActiveFindWnd(ctx, rt->event_window) : nullptr;
}

int32_t no_window(obThis* ctx) {
  rt_error(ctx, RT_ERR_NULL_OBJECT);
  return answer(ctx, -10);
}

// The current window's conversation on the application and topic.
Conversation* conversation_on(FN_CTLDATA* rec, const char* application, const char* topic) {
  if (!rec->dde_conversations) return nullptr;
  for (void* at = shlist_get_first(rec->dde_conversations); at; at = shlist_get_next(rec->dde_conversations)) {
    auto* c = static_cast<Conversation*>(at);
    if (same_name(c->application, application) && same_name(c->topic, topic)) return c;
  }
  return nullptr;
}

// The item, application and topic of the hot-link functions, in the
// order of the arguments (the item first or last).
struct Names {
  enum Order { kItemFirst, kItemLast };
  std::optional<sf::TextArg> first, application, topic, last;
  Names(obThis* ctx, Order order) {
    if (order == kItemFirst) first.emplace(ctx);
    application.emplace(ctx);
    topic.emplace(ctx);
    if (order == kItemLast) last.emplace(ctx);
  }
  const sf::TextArg& item() const { return first ? *first : *last; }
  bool null() const { return item().null() || application->null() || topic->null(); }
};

// A hot-link call's names, the current window's record and its
// conversation on the application and topic; done when the call has been
// answered already (a null name, no window).
struct Link {
  Names names;
  FN_CTLDATA* rec = nullptr;
  Conversation* conversation = nullptr;
  bool done = true;
  explicit Link(obThis* ctx) : names(ctx, Names::kItemFirst) {
    if (names.null()) {
      answer(ctx, -9, true);
      return;
    }
    rec = current_record(ctx);
    if (!rec) {
      no_window(ctx);
      return;
    }
    conversation = conversation_on(rec, names.application->text(), names.topic->text());
    done = false;
  }
};

}  // namespace

SF_HANDLER(fnStartHotLink) {
  (void)argc;
  if (sf::refuse(ctx, "StartHotLink")) return 1;
  Link link(ctx);
  if (link.done) return 1;
  const Names& names = link.names;
  FN_CTLDATA* rec = link.rec;
  Conversation* c = link.conversation;
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (c && find_item(c, names.item().text())) return answer(ctx, -1);
  HWND partner = c ? c->partner : find_server(rt->event_window, names.application->text(), names.topic->text());
  if (!partner) return answer(ctx, -1);
  const ATOM atom = GlobalAddAtomA(names.item().text());
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, sizeof(DDEADVISE));
  if (auto* advise = block ? static_cast<DDEADVISE*>(GlobalLock(block)) : nullptr) {
    advise->flags = DDE_FACKREQ;
    advise->cfFormat = CF_TEXT;
    GlobalUnlock(block);
  }
  const LPARAM l = PackDDElParam(WM_DDE_ADVISE, (UINT_PTR)block, atom);
  if (!PostMessageA(partner, WM_DDE_ADVISE, (WPARAM)rt->event_window, l)) {
    FreeDDElParam(WM_DDE_ADVISE, l);
    GlobalFree(block);
    GlobalDeleteAtom(atom);
    return answer(ctx, -1);
  }
  if (!FN_DdeWaitAck(rt, partner)) {
    // Refused, the block stays the client's.
    GlobalFree(block);
    PostMessageA(partner, WM_DDE_TERMINATE, (WPARAM)rt->event_window, 0);
    FN_DdeWaitAck(rt, partner);
    return answer(ctx, -2);
  }
  if (!c) {
    c = new_conversation(ctx, partner, names.application->text(), names.topic->text());
    if (!c) return answer(ctx, -1);
    list_add(ctx, &rec->dde_conversations, c);
  }
  list_add(ctx, &c->items, kvstg_strdup(ctx->pool, names.item().text(), nullptr));
  return answer(ctx, 1);
}

SF_HANDLER(fnStopHotLink) {
  (void)argc;
  Link link(ctx);
  if (link.done) return 1;
  FN_CTLDATA* rec = link.rec;
  Conversation* c = link.conversation;
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  const Names& names = link.names;
  char* item = c ? find_item(c, names.item().text()) : nullptr;
  if (!item) return answer(ctx, -1);
  list_remove(&c->items, item);
  kvstg_fee(ctx->pool, item);
  const HWND partner = c->partner;
  PostMessageA(partner, WM_DDE_UNADVISE, (WPARAM)rt->event_window, MAKELONG(0, GlobalAddAtomA(names.item().text())));
  if (!FN_DdeWaitAck(rt, partner)) return answer(ctx, -2);
  if (c->items) return answer(ctx, 1);
  // The last hot link ends the conversation.
  PostMessageA(partner, WM_DDE_TERMINATE, (WPARAM)rt->event_window, 0);
  if (!FN_DdeWaitAck(rt, partner)) return answer(ctx, -3);
  list_remove(&rec->dde_conversations, c);
  free_conversation(ctx, c);
  return answer(ctx, 1);
}

namespace sfdde {

int32_t push_hot_links(obThis* ctx) {
  sf::TextArg data(ctx);
  Names names(ctx, Names::kItemLast);
  if (data.null() || names.null()) return answer(ctx, -9, true);
  FN_CTLDATA* rec = current_record(ctx);
  if (!rec) return no_window(ctx);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  bool posted = false;
  if (rec->dde_conversations)
    for (void* at = shlist_get_first(rec->dde_conversations); at; at = shlist_get_next(rec->dde_conversations)) {
      auto* c = static_cast<Conversation*>(at);
      if (!same_name(c->application, names.application->text()) || !same_name(c->topic, names.topic->text()) ||
          !find_item(c, names.item().text()))
        continue;
      const ATOM atom = GlobalAddAtomA(names.item().text());
      HGLOBAL block = data_block(data.text(), false);
      const LPARAM l = PackDDElParam(WM_DDE_DATA, (UINT_PTR)block, atom);
      if (block && PostMessageA(c->partner, WM_DDE_DATA, (WPARAM)rt->event_window, l)) {
        posted = true;
        continue;
      }
      FreeDDElParam(WM_DDE_DATA, l);
      GlobalFree(block);
      GlobalDeleteAtom(atom);
    }
  if (!posted) return answer(ctx, -1);
  rt->dde_response = 1;
  return answer(ctx, 1);
}

}  // namespace sfdde
