// An incoming message as it reaches the connection of a session: its
// header record, the object it is meant for, and the request it carries,
// which the connection queues to its session.
#ifndef KV_DOB_DKVINCOMING_H
#define KV_DOB_DKVINCOMING_H

#include <stdint.h>

#include "kvapi.h"

class OB_REQUEST;

// The header record of an incoming message. The connection reads the
// second and the fourth word only.
struct DKV_INCOMING_HEADER {
  uint32_t first;
  // Told that the message is being delivered to its target.
  void(KVAPI* delivering)(DKV_INCOMING_HEADER* header);
  uint32_t third;
  uint32_t reply_expected;  // 0: a one-way message
};

// The object a message is meant for: reference counted, with its one-way
// word, which the connection sets for the message being delivered.
class DKV_INCOMING_TARGET {
 public:
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t KVAPI AddRef() = 0;
  virtual uint32_t KVAPI Release() = 0;

  uint32_t oneway = 0;

 protected:
  ~DKV_INCOMING_TARGET() = default;
};

// The message interface an incoming message answers for the identifier
// KVDOB_GUID_INCOMINGMESSAGE.
class DKV_INCOMING_MESSAGE {
 public:
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t KVAPI AddRef() = 0;
  virtual uint32_t KVAPI Release() = 0;
  // 0 and the header (the message's), or a negative code.
  virtual int32_t KVAPI GetHeader(DKV_INCOMING_HEADER** out) = 0;
  // 0 and the target with a reference for the caller, or a negative code.
  virtual int32_t KVAPI GetTarget(DKV_INCOMING_TARGET** out) = 0;
  // The request the message carries (not counted; the holder that queues
  // it takes its own reference).
  virtual OB_REQUEST* KVAPI GetPayload() = 0;

 protected:
  ~DKV_INCOMING_MESSAGE() = default;
};

#endif
