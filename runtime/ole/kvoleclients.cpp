// The record of the thread's live automation client objects, kept beside
// the OLE state (not in its pool) so that it can be read without reading a
// client object that may have gone.
#include <new>
#include <unordered_set>
#include <vector>

#include "ole/kvoleclients_local.h"

struct KvOleLiveClients {
  std::unordered_set<const KvOleDispatcher*> alive;
};

int32_t KVOLE_LiveClientAdd(KVROIAPPLICATION* app, const KvOleDispatcher* client) {
  try {
    if (app->live_clients == nullptr) app->live_clients = new KvOleLiveClients;
    app->live_clients->alive.insert(client);
  } catch (const std::bad_alloc&) {
    return -6096;
  }
  return 0;
}

void KVOLE_LiveClientRemove(KVROIAPPLICATION* app, const KvOleDispatcher* client) {
  if (app != nullptr && app->live_clients != nullptr) app->live_clients->alive.erase(client);
}

bool KVOLE_LiveClientHeld(const KVROIAPPLICATION* app, const KvOleDispatcher* client) {
  return app != nullptr && app->live_clients != nullptr && app->live_clients->alive.count(client) != 0;
}

void KVOLE_LiveClientsEnd(KVROIAPPLICATION* app, void (*destroy)(KvOleDispatcher*)) {
  KvOleLiveClients* clients = app->live_clients;
  if (clients == nullptr) return;
  // Releasing a server object may free other client objects: each is taken
  // from a copy only while the record still holds it.
  const std::vector<const KvOleDispatcher*> held(clients->alive.begin(), clients->alive.end());
  for (const KvOleDispatcher* client : held)
    if (clients->alive.count(client) != 0) destroy(const_cast<KvOleDispatcher*>(client));
  app->live_clients = nullptr;
  delete clients;
}
