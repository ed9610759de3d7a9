// The marshaller's reply companion.
#ifndef KV_DOB_OST_COMPANIONS_H
#define KV_DOB_OST_COMPANIONS_H

#include <new>

#include "dob/api/ostmarshal.h"

// Reaches the marshaller without counting it. The marshaller holds one
// reference; a companion still held when the marshaller ends is detached
// and answers 0x80004005 from then on.
class OstReplySink final : public OST_REPLY_SINK {
 public:
  explicit OstReplySink(OST_MARSHALING* marshaller) : marshaller_(marshaller) {}
  int32_t KVAPI QueryInterface(const void* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  void KVAPI DeletingDestructor(uint32_t flags) override;
  int32_t KVAPI GetStream(OstStream** out) override;
  int32_t KVAPI ReplyReceived(int32_t result, OstStream* stream) override;
  int32_t KVAPI GetMarshaling(OST_MARSHALING** out) override;
  void detach() { marshaller_ = nullptr; }
  // Whether its marshaller holds the only reference.
  bool alone() const { return references_ == 1; }

 private:
  volatile long references_ = 1;
  OST_MARSHALING* marshaller_;
};

#endif
