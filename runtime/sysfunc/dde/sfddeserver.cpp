// DDE service of a window: StartServerDDE registers the application and
// topic a window serves and the items it accepts, StopServerDDE ends the
// service and every conversation on it.
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "dde.h"
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "sysfunc/frame/sfargs.h"
#include "sfdde.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

using namespace sfdde;

namespace {

// The window a server function acts on, its application and topic: the
// window object of the first form, else the current window.
struct Service {
  FN_CTLDATA* rec = nullptr;
  std::string application, topic;
  bool null = false;
  uint32_t taken = 0;  // arguments read

  // The type of the first argument picks the form, and taken counts what was read. ("app",
  // "topic", "item") leaves it at 2 and (window, "app", "topic", "item") at 3, so fnStartServerDDE
  // goes on at the first item either way.
  Service(obThis* ctx, uint32_t argc) {
    OT_DATA_NODE* first = argc ? ot_get_next_evaled_arg(ctx) : nullptr;
    if (sf::is_null_item(first)) {
      null = true;
      return;
    }
    taken = 1;
    const char* text = nullptr;
    if (first->type == OT_STRING) {
      text = (const char*)ot_get_valptr(ctx, first);
      // The window-method forms arrive here too: as_window has put their window in event_window
      // for the length of the call.
      const FN_RTCONTEXT* rt = fn_rt_context(ctx);
      rec = rt ? FN_ActiveFindWnd(ctx, rt->event_window) : nullptr;
    } else {
      rec = FN_CtlFromObj(ctx, (struct OB_OBJECT*)(uintptr_t)first->value);
      sf::TextArg app(ctx);
      ++taken;
      null = app.null();
      application = app.text();
    }
    if (text) application = text;
    sf::TextArg t(ctx);
    ++taken;
    null = null || t.null();
    topic = t.text();
  }
};

// The first server of each window is enough to look at, because fnStartServerDDE refuses a window
// that already has a server list. Both names must match: the same application with another topic
// is free.
bool served_elsewhere(obThis* ctx, const std::string& application, const std::string& topic) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  SH_LIST* active = rt ? rt->active_objects : nullptr;
  if (!active) return false;
  for (void* item = shlist_get_first(active); item; item = shlist_get_next(active)) {
    const auto* rec = static_cast<const FN_CTLDATA*>(item);
    const Server* s = rec->dde_servers ? static_cast<const Server*>(shlist_get_first(rec->dde_servers)) : nullptr;
    if (s && same_name(s->application, application.c_str()) && same_name(s->topic, topic.c_str())) return true;
  }
  return false;
}

int32_t no_window(obThis* ctx) {
  rt_error(ctx, RT_ERR_NULL_OBJECT);
  sf::return_int(ctx, -10);
  return 1;
}

}  // namespace

SF_HANDLER(fnStartServerDDE) {
  if (sf::refuse(ctx, "StartServerDDE")) return 1;
  Service service(ctx, argc);
  if (service.null) {
    sf::return_int(ctx, -9, true);
    return 1;
  }
  if (!service.rec) return no_window(ctx);
  if (service.rec->dde_servers || served_elsewhere(ctx, service.application, service.topic)) {
    sf::return_int(ctx, -1);
    return 1;
  }
  KVSTG_POOL* pool = ctx->pool;
  auto* s = (Server*)kvstg_alc(pool, sizeof(Server), nullptr);
  if (!s) {
    sf::return_int(ctx, -1);
    return 1;
  }
  *s = Server{kvstg_strdup(pool, service.application.c_str(), nullptr), kvstg_strdup(pool, service.topic.c_str(), nullptr),
              shlist_new(pool, nullptr)};
  // The items end at the first null or missing one.
  for (uint32_t i = service.taken; i < argc; ++i) {
    sf::TextArg item(ctx);
    if (item.null()) break;
    // With no items given the list stays empty, and check_request then accepts any item name
    // rather than none.
    shlist_insert(s->items, kvstg_strdup(pool, item.text(), nullptr));
  }
  // Added once its names and items are in place. The window's list is still null here, by the
  // check above, so list_add gets its address.
  list_add(ctx, &service.rec->dde_servers, s);
  fn_dde_bridge_needed();  // clients in other processes reach the service
  sf::return_int(ctx, 1);
  return 1;
}

SF_HANDLER(fnStopServerDDE) {
  if (sf::refuse(ctx, "StopServerDDE")) return 1;
  Service service(ctx, argc);
  if (service.null) {
    sf::return_int(ctx, -9, true);
    return 1;
  }
  FN_CTLDATA* rec = service.rec;
  if (!rec) return no_window(ctx);
  Server* s = rec->dde_servers ? static_cast<Server*>(shlist_get_first(rec->dde_servers)) : nullptr;
  if (!s) {
    sf::return_int(ctx, -1);
    return 1;
  }
  // Taken off before the waits below, which dispatch messages: a request arriving meanwhile finds
  // no server in check_request and is acknowledged negatively.
  list_remove(&rec->dde_servers, s);
  free_server(ctx, s);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  // Collected before anything is ended, since the list itself holds the position of a walk, and
  // the removals and the messages dispatched by FN_DdeWaitAck can touch it in between.
  std::vector<Conversation*> ending;
  if (rec->dde_conversations)
    for (void* item = shlist_get_first(rec->dde_conversations); item; item = shlist_get_next(rec->dde_conversations)) {
      auto* c = static_cast<Conversation*>(item);
      if (same_name(c->application, service.application.c_str()) && same_name(c->topic, service.topic.c_str()))
        ending.push_back(c);
    }
  for (Conversation* c : ending) {
    PostMessageA(c->partner, WM_DDE_TERMINATE, (WPARAM)(rt ? rt->event_window : nullptr), 0);
    // A terminate or a positive acknowledgement counts as the end. A time-out, a refusal or a quit
    // gives 0, and the call stops with -3, leaving this conversation and those after it in the
    // list.
    if (!FN_DdeWaitAck(rt, c->partner)) {
      sf::return_int(ctx, -3);
      return 1;
    }
    list_remove(&rec->dde_conversations, c);
    free_conversation(ctx, c);
  }
  sf::return_int(ctx, 1);
  return 1;
}
