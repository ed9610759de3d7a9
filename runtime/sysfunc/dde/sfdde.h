// What the DDE functions share: the conversation, server and item records
// of a window, the process-wide state of a conversation request, the names
// of atoms, and the initiate broadcast.
#ifndef KV_SFDDE_H
#define KV_SFDDE_H

#include <stdint.h>

#include <string>

#include "shell/api/fnctldata.h"
#include "shell/api/fnrtctx.h"
#include "shlist.h"
#include "windows.h"

namespace sfdde {

constexpr size_t kNameSize = 256;  // an atom's name: 255 characters and the end

// A conversation with a partner window (session pool).
struct Conversation {
  HWND partner;
  char* application;
  char* topic;
  SH_LIST* items;  // item names (session pool), null without hot links
};
// A window's service (session pool): its items, an empty list accepting all.
struct Server {
  char* application;
  char* topic;
  SH_LIST* items;
};

// The process-wide state of a conversation request in progress.
struct Request {
  bool initiating;
  HWND found;
  bool existed;
};
Request& request();

// The name of an atom; empty when it has none.
std::string atom_name(ATOM atom);
// Names compared without regard to case, double-byte aware.
bool same_name(const char* a, const char* b);

// The conversation of the partner in the window's list; null when none.
Conversation* find_conversation(FN_CTLDATA* rec, HWND partner);
// The conversation's hot-link item of that name (any item for null).
char* find_item(Conversation* conversation, const char* name);
// Records made and freed in the session pool of C.
Conversation* new_conversation(obThis* C, HWND partner, const char* application, const char* topic);
void free_conversation(obThis* C, Conversation* conversation);
void free_server(obThis* C, Server* server);
// Appends the item to the list, making the list when it is null.
void list_add(obThis* C, SH_LIST** list, void* item);
// Removes the item from the list (the list deleted and set to null when
// it is left empty).
void list_remove(SH_LIST** list, void* item);

// The initiate broadcast from the sender window: the server that answered
// last, or null when none did.
HWND find_server(HWND sender, const char* application, const char* topic);

// SetDataDDE(data, application, topic, item): the data posted to every
// client holding a hot link on the item; the handler's answer.
int32_t push_hot_links(obThis* ctx);

// A data block of the text (shared memory): release bit set, format 1, the
// response bit when asked; null without memory.
HGLOBAL data_block(const char* text, bool response);

}  // namespace sfdde

#endif
