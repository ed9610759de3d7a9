// DDE conversations of the window layer's windows: the records of a
// window, the initiate broadcast and its answers, acknowledgements no wait
// took, and the end of conversations.
#include <string.h>

#include <vector>

#include "dde.h"
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "sfdde.h"

namespace sfdde {

Request& request() {
  static Request state{};
  return state;
}

std::string atom_name(ATOM atom) {
  char name[kNameSize] = "";
  if (!atom || !GlobalGetAtomNameA(atom, name, sizeof name)) return "";
  return name;
}

bool same_name(const char* a, const char* b) {
  return a && b && _mbsicmp((const unsigned char*)a, (const unsigned char*)b) == 0;
}

Conversation* find_conversation(FN_CTLDATA* rec, HWND partner) {
  if (!rec || !rec->dde_conversations) return nullptr;
  for (void* item = shlist_get_first(rec->dde_conversations); item; item = shlist_get_next(rec->dde_conversations))
    if (static_cast<Conversation*>(item)->partner == partner) return static_cast<Conversation*>(item);
  return nullptr;
}

char* find_item(Conversation* c, const char* name) {
  if (!c->items) return nullptr;
  for (void* at = shlist_get_first(c->items); at; at = shlist_get_next(c->items))
    if (!name || same_name(static_cast<const char*>(at), name)) return static_cast<char*>(at);
  return nullptr;
}

Conversation* new_conversation(obThis* C, HWND partner, const char* application, const char* topic) {
  KVSTG_POOL* pool = C->pool;
  auto* c = (Conversation*)kvstg_alc(pool, sizeof(Conversation), nullptr);
  if (!c) return nullptr;
  *c = Conversation{partner, kvstg_strdup(pool, application, nullptr), kvstg_strdup(pool, topic, nullptr), nullptr};
  return c;
}

namespace {

void free_items(obThis* C, SH_LIST* items) {
  if (!items) return;
  for (void* item = shlist_get_first(items); item; item = shlist_get_next(items)) kvstg_fee(C->pool, item);
  shlist_delete(items);
}

// A conversation or server record with its items and names.
template <class Record>
void free_record(obThis* C, Record* r) {
  KVSTG_POOL* pool = C->pool;
  free_items(C, r->items);
  kvstg_fee(pool, r->application);
  kvstg_fee(pool, r->topic);
  kvstg_fee(pool, r);
}

}  // namespace

void free_conversation(obThis* C, Conversation* c) { free_record(C, c); }
void free_server(obThis* C, Server* s) { free_record(C, s); }

void list_add(obThis* C, SH_LIST** list, void* item) {
  if (!*list) *list = shlist_new(C->pool, nullptr);
  if (*list) shlist_insert(*list, item);
}

void list_remove(SH_LIST** list, void* item) {
  if (!*list) return;
  for (void* at = shlist_get_first(*list); at; at = shlist_get_next(*list)) {
    if (at == item) {
      shlist_remove(*list);
      break;
    }
  }
  if (shlist_get_count(*list) == 0) {
    shlist_delete(*list);
    *list = nullptr;
  }
}

HWND find_server(HWND sender, const char* application, const char* topic) {
  fn_dde_bridge_needed();  // the server may be in another process
  const ATOM app = GlobalAddAtomA(application), top = GlobalAddAtomA(topic);
  Request& r = request();
  r.initiating = true;
  r.found = nullptr;
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, (WPARAM)sender, MAKELONG(app, top));
  r.initiating = false;
  if (app) GlobalDeleteAtom(app);
  if (top) GlobalDeleteAtom(top);
  HWND partner = r.found;
  r.found = nullptr;
  return partner;
}

}  // namespace sfdde

using namespace sfdde;

namespace {

// A new reference to the same global atom.
ATOM atom_copy(ATOM atom) {
  const std::string name = atom_name(atom);
  return name.empty() ? 0 : GlobalAddAtomA(name.c_str());
}

const Server* server_of(FN_CTLDATA* rec, const char* application, const char* topic) {
  if (!rec->dde_servers) return nullptr;
  for (void* item = shlist_get_first(rec->dde_servers); item; item = shlist_get_next(rec->dde_servers)) {
    const auto* s = static_cast<const Server*>(item);
    if (same_name(s->application, application) && same_name(s->topic, topic)) return s;
  }
  return nullptr;
}

int32_t answer_initiate(obThis* C, HWND window, HWND client, const std::string& app, const std::string& topic, ATOM a,
                        ATOM t) {
  FN_CTLDATA* rec = FN_ActiveFindWnd(C, window);
  if (!rec) return 0;
  if (server_of(rec, app.c_str(), topic.c_str())) {
    if (FN_RTCONTEXT* rt = fn_rt_context(C)) rt->dde_receiver = window;
    if (find_conversation(rec, client)) {
      request().existed = true;
    } else {
      request().existed = false;
      if (Conversation* c = new_conversation(C, client, app.c_str(), topic.c_str()))
        list_add(C, &rec->dde_conversations, c);
    }
    SendMessageA(client, WM_DDE_ACK, (WPARAM)window, MAKELONG(atom_copy(a), atom_copy(t)));
    return 1;
  }
  // A window that does not serve passes the request on to its child
  // windows and sheets, the first that answers ending the search.
  int32_t count = 0;
  HWND* owned = FN_WndList(C, window, &count);
  int32_t answered = 0;
  for (int32_t i = 0; owned && i < count && !answered; ++i) {
    FN_CTLDATA* child = FN_ActiveFindWnd(C, owned[i]);
    const auto* data = child && child->class_id == FN_CLASS_WINDOW ? (const FN_WNDDATA*)child->runtime_data : nullptr;
    if (data && (data->kind == FN_WND_CHILD || data->kind == FN_WND_SHEET))
      answered = answer_initiate(C, owned[i], client, app, topic, a, t);
  }
  kvstg_fee(C->pool, owned);
  return answered;
}

}  // namespace

int32_t OBAPI FN_DdeInitiate(HWND window, HWND client, LPARAM lparam) {
  if (request().found) return 0;
  const ATOM a = LOWORD(lparam), t = HIWORD(lparam);
  const std::string app = atom_name(a), topic = atom_name(t);
  obThis* C = FN_WndRt(window);
  if (app.empty() || topic.empty() || !C) return 0;
  return answer_initiate(C, window, client, app, topic, a, t);
}

void OBAPI FN_DdeAck(HWND window, HWND sender, LPARAM lparam) {
  (void)window;
  if (request().initiating) {
    request().found = sender;
    if (LOWORD(lparam)) GlobalDeleteAtom(LOWORD(lparam));
    if (HIWORD(lparam)) GlobalDeleteAtom(HIWORD(lparam));
    return;
  }
  // An acknowledgement that no wait took: its atom and parameter go.
  UINT_PTR status = 0, atom = 0;
  if (UnpackDDElParam(WM_DDE_ACK, lparam, &status, &atom)) {
    if (atom >= 0xC000) GlobalDeleteAtom((ATOM)atom);
    FreeDDElParam(WM_DDE_ACK, lparam);
  }
}

void OBAPI FN_DdeDropConversation(HWND window, HWND partner) {
  obThis* C = FN_WndRt(window);
  FN_CTLDATA* rec = C ? FN_ActiveFindWnd(C, window) : nullptr;
  Conversation* c = find_conversation(rec, partner);
  if (!c) return;
  list_remove(&rec->dde_conversations, c);
  free_conversation(C, c);
  PostMessageA(partner, WM_DDE_TERMINATE, (WPARAM)window, 0);
}

void OBAPI FN_DdeTerminateAll(HWND window) {
  obThis* C = FN_WndRt(window);
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  FN_CTLDATA* rec = rt ? FN_ActiveFindWnd(C, window) : nullptr;
  if (!rec || !rec->dde_conversations) return;
  std::vector<HWND> partners;
  for (void* item = shlist_get_first(rec->dde_conversations); item; item = shlist_get_next(rec->dde_conversations))
    partners.push_back(static_cast<Conversation*>(item)->partner);
  for (HWND partner : partners) {
    PostMessageA(partner, WM_DDE_TERMINATE, (WPARAM)rt->event_window, 0);
    FN_DdeWaitAck(rt, partner);
  }
}

void OBAPI FN_DdeFreeRecords(obThis* C, FN_CTLDATA* rec) {
  if (!rec) return;
  if (SH_LIST* list = rec->dde_conversations) {
    for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
      free_conversation(C, static_cast<Conversation*>(item));
    shlist_delete(list);
    rec->dde_conversations = nullptr;
  }
  if (SH_LIST* list = rec->dde_servers) {
    for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) free_server(C, static_cast<Server*>(item));
    shlist_delete(list);
    rec->dde_servers = nullptr;
  }
}
