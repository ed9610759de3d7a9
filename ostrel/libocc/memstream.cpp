// Streams over bytes in memory: the values written are kept, and the
// stream turns to reading them back from the start, while what is written
// next makes the body the following rewind reads: a request read and its
// reply written, as a server's stream, for a server that is no ORB peer.
#include <new>
#include <vector>

#include "occ_local.h"

using occ::set_status;

namespace {

constexpr int32_t kBadInvOrder = 3;
constexpr int32_t kNoMemory = 20;

struct MemoryStream : occ::ValueStream {
  std::vector<uint8_t> held;
};

MemoryStream* self(OstStream* s) { return static_cast<MemoryStream*>(s); }

const OstStreamOps kMemoryOps = [] {
  OstStreamOps ops = occ::kValueOps;
  // What follows is a user exception: the reader sees reply status 1.
  ops.begin_user_exception = [](OstStream* s) {
    s->reply_status = 1;
    return s->status;
  };
  // Nothing to send a memory stream's request to.
  ops.invoke = [](OstStream* s) { return s->status = kBadInvOrder; };
  ops.release = [](OstStream* s) { delete self(s); };
  return ops;
}();

}  // namespace

extern "C" {

OSTEXPORT OstStream* new_OstMemoryStream(OstStatus* st) {
  auto* s = new (std::nothrow) MemoryStream;
  if (!s) return set_status(st, kNoMemory), nullptr;
  s->ops = &kMemoryOps;
  s->status = 0;
  s->reply_status = 0;
  s->orb = nullptr;
  s->can_write = true;
  set_status(st, 0);
  return s;
}

OSTEXPORT int32_t OstMemoryStream_rewind(OstStream* os) {
  if (!os || os->ops != &kMemoryOps) return kBadInvOrder;
  MemoryStream* s = self(os);
  // What was written since the last rewind becomes what is read; with
  // nothing written the same values are read again.
  if (!s->out.bytes().empty()) {
    s->held.swap(s->out.bytes());
    s->out.bytes().clear();
  }
  s->in = occ::CdrIn(s->held.data(), s->held.size(), false);
  s->can_read = true;
  s->status = 0;
  return 0;
}

OSTEXPORT uint32_t OstMemoryStream_size(OstStream* os) {
  if (!os || os->ops != &kMemoryOps) return 0;
  MemoryStream* s = self(os);
  return static_cast<uint32_t>(s->out.bytes().empty() ? s->held.size() : s->out.bytes().size());
}

}  // extern "C"
