// The queued reply: carries a received reply message of the session
// protocol through the waiting caller's request queue to the caller.
#ifndef KV_DOB_DKVQUEUED_H
#define KV_DOB_DKVQUEUED_H

#include <stdint.h>

#include "core/api/obreqqueue.h"
#include "dob/api/smi.h"

// The identifier the queued reply answers with itself.
extern const uint8_t DKV_IID_QUEUED_REPLY[16];

class DKV_QUEUED_REPLY final : public OB_REQUEST {
 public:
  // Holds the message (counted); the sequence number is a fresh one until
  // SetSequenceNumber gives it that of the request answered.
  explicit DKV_QUEUED_REPLY(SMIMSG* message);
  int32_t KVAPI QueryInterface(const void* iid, void** out) override;
  int32_t KVAPI Execute(struct obThis* session) override;
  int32_t KVAPI Abort(struct obThis* session) override;
  int32_t KVAPI Cancel(struct obThis* session) override;
  int KVAPI IsSynchronous() override;
  int KVAPI IsLocal() override;
  int KVAPI IsReply() override;
  void KVAPI MarkObjects(struct obThis* session) override;
  ~DKV_QUEUED_REPLY() override;

  // The held message with a new reference (null once released); 0.
  int32_t GetMessage(SMIMSG** out);
  // Lets the held message go; 0.
  int32_t ReleaseMessage();

 private:
  SMIMSG* message_;
};

#endif
