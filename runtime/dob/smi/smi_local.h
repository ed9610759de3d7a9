// Helpers the message layer's files share.
#ifndef KV_DOB_SMI_LOCAL_H
#define KV_DOB_SMI_LOCAL_H

#include <stdint.h>

// Names equal without regard to the case of single-byte letters; a
// double-byte character matches only itself.
bool smi_names_equal(const char* a, const char* b);
// The first '@' that is a character of its own (not a trail byte), or null.
const char* smi_find_at(const char* text);
// A property whose value is a secret: "__Password" and every name holding
// "password" in any case.
bool smi_is_secret(const char* name);
// Frees a general-heap text, its bytes overwritten first.
void smi_free_wiped(char* text);

#endif

struct SMI_SERVICE_MANAGER;
struct SMI_CONNECTION;
struct SMI_LISTENER;
struct SMI_TRANSPORT;
struct SMI_TRANSPORT_LISTENER;

// The objects the manager makes, each holding one reference.
SMI_CONNECTION* smi_new_connection(SMI_SERVICE_MANAGER* manager);
SMI_LISTENER* smi_new_listener(SMI_SERVICE_MANAGER* manager);

// The built-in drivers' entry points.
SMI_TRANSPORT* smi_local_get_connection(SMI_CONNECTION* owner);
SMI_TRANSPORT* winsock_get_connection(SMI_CONNECTION* owner);
SMI_TRANSPORT_LISTENER* winsock_get_listener(SMI_LISTENER* owner);
SMI_TRANSPORT* namedpipes_get_connection(SMI_CONNECTION* owner);
SMI_TRANSPORT_LISTENER* namedpipes_get_listener(SMI_LISTENER* owner);
SMI_TRANSPORT* smi_inproc_get_connection(SMI_CONNECTION* owner);
SMI_TRANSPORT_LISTENER* smi_inproc_get_listener(SMI_LISTENER* owner);

// A doubly linked list of items {next, previous, item}, appended at the
// tail and unlinked in place.
struct SmiList {
  struct Node {
    Node* next;
    Node* previous;
    void* item;
  };
  Node* head = nullptr;
  Node* tail = nullptr;
  void Append(void* item);
  // Unlinks the first node holding the item; false when there is none.
  bool Unlink(void* item);
  bool Holds(void* item) const;
};

struct SMI_REPLY_QUEUE;
// The default reply queue, holding one reference.
SMI_REPLY_QUEUE* smi_new_reply_queue();
