// The base of the window layer's own queued requests: asynchronous, posted
// by the session to itself, holding no objects and doing nothing when
// thrown away unless a request says otherwise.
#ifndef KV_REQUEST_LOCAL_H
#define KV_REQUEST_LOCAL_H

#include "core/api/obreqqueue.h"

class FnLocalRequest : public OB_REQUEST {
 public:
  int32_t KVAPI Abort(obThis*) override { return 0; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 0; }
  int KVAPI IsLocal() override { return 1; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}
};

#endif
