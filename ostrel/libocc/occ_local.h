// The library's records behind its handles.
#pragma once

#include <stdint.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "giop.h"
#include "ior.h"
#include "ostocc.h"

namespace occ {

// One connection to a server's address, shared by the references to it;
// calls on it take turns.
struct Connection {
  std::mutex mu;
  std::string host;
  uint16_t port = 0;
  int fd = -1;
  uint32_t next_id = 1;
  ReadAhead ahead;  // what the socket gave beyond the last reply
  ~Connection();
  // Connected (again, when the last one closed); false with the status.
  bool ensure(const ReadLimits& limits, int32_t& status);
  // Closed, with the bytes it held.
  void drop();
};

// The number of a system exception's repository identifier; 30 (UNKNOWN)
// for one not in the table.
int32_t sysexc_number(const std::string& repository_id);
// The repository identifier of a status number (2 to 30).
std::string sysexc_id(int32_t number);

// A stream's values: written into `out`, read from `in`; which of the two
// it takes now, and whether it is a server's (whose reply is written while
// a system exception is pending). References read from it belong to
// refs_orb, or to the default ORB when it has none.
struct ValueStream : OstStream {
  OstORB* refs_orb = nullptr;
  CdrOut out;
  CdrIn in{nullptr, 0, false};
  bool can_read = false;
  bool can_write = false;
  bool server = false;
};
// The typed operations of every stream; the client's end of request,
// exception, invoke and release.
extern const OstStreamOps kValueOps;

// Sets the status record.
inline void set_status(OstStatus* st, int32_t error) {
  if (st) {
    st->error = error;
    st->minor = 0;
    st->completed = error ? 1 : 0;
  }
}

}  // namespace occ

struct OstORB {
  occ::ReadLimits limits;
  std::map<std::string, std::string> init_refs;  // under mu once the ORB is made
  std::string codeset;
  std::mutex mu;
  // By host and port; a connection, once made, stays.
  std::map<std::pair<std::string, uint16_t>, std::shared_ptr<occ::Connection>> connections;
  std::shared_ptr<occ::Connection> connection(const std::string& host, uint16_t port);
  // A released request stream kept for the next one, with its buffers.
  std::atomic<OstStream*> spare_stream{nullptr};
  ~OstORB();  // frees the kept stream
};

struct OstObjectRef {
  OstORB* orb = nullptr;
  occ::Ior ior;
};
