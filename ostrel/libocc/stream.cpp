// Request streams: the arguments written into the body, the request sent
// on the target's connection, the reply read back and its body read.
#include <string.h>

#include <new>

#include "occ_local.h"

using occ::set_status;

namespace {

constexpr int32_t kCommFailure = 7;
constexpr int32_t kMarshal = 18;
constexpr int32_t kBadInvOrder = 3;
constexpr int32_t kNoMemory = 20;
constexpr int kMaxForwards = 5;
// The body's first room: a call's arguments mostly fit, so the body is
// not grown piece by piece.
constexpr size_t kFirstBodyRoom = 256;
// The largest buffers a released stream keeps for the next request.
constexpr size_t kKeptRoom = 64 * 1024;

// GIOP reply statuses.
constexpr uint32_t kNoException = 0;
constexpr uint32_t kUserException = 1;
constexpr uint32_t kSystemException = 2;
constexpr uint32_t kLocationForward = 3;
constexpr uint32_t kLocationForwardPerm = 4;

struct ClientStream : occ::ValueStream {
  occ::Ior target;  // its address and key only
  std::string operation;
  bool oneway = false;
  std::vector<uint8_t> request;  // the request message as sent
  occ::GiopMessage reply;
  std::shared_ptr<occ::Connection> connection;  // the target's, once found
};

ClientStream* self(OstStream* s) { return static_cast<ClientStream*>(s); }
occ::ValueStream* value(OstStream* s) { return static_cast<occ::ValueStream*>(s); }

// Reads fail once the stream holds a status, or before there is a body to
// read; writes once the request has gone.
bool readable(occ::ValueStream* s) { return s->can_read && s->status == 0; }
bool writable(occ::ValueStream* s) { return s->can_write && (s->status == 0 || s->server); }

template <typename T, typename Get>
int32_t read_with(OstStream* os, T* v, Get get) {
  occ::ValueStream* s = value(os);
  if (!v || !readable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  if (!get(s->in, *v)) s->status = kMarshal;
  return s->status;
}

int32_t s_end_request(OstStream* s) { return s->status; }

int32_t s_read_objref(OstStream* os, OstObjectRef** ref) {
  occ::ValueStream* s = value(os);
  if (!ref || !readable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  *ref = nullptr;
  occ::Ior ior;
  if (!occ::read_ior(s->in, ior)) return s->status = kMarshal;
  if (ior.nil()) return 0;
  auto* r = new (std::nothrow) OstObjectRef;
  if (!r) return s->status = kNoMemory;
  r->orb = s->refs_orb ? s->refs_orb : default_OstORB(nullptr);
  r->ior = std::move(ior);
  *ref = r;
  return 0;
}

int32_t s_write_objref(OstStream* os, OstObjectRef* const* ref) {
  occ::ValueStream* s = value(os);
  if (!ref || !writable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  occ::write_ior(s->out, *ref ? (*ref)->ior : occ::Ior{});
  return 0;
}

#define OCC_SCALAR(name, T, put, get)                                                        \
  int32_t s_write_##name(OstStream* os, const T* v) {                                       \
    occ::ValueStream* s = value(os);                                                        \
    if (!v || !writable(s)) return s->status ? s->status : (s->status = kBadInvOrder);      \
    s->out.put(*v);                                                                        \
    return 0;                                                                               \
  }                                                                                         \
  int32_t s_read_##name(OstStream* os, T* v) {                                              \
    return read_with(os, v, [](occ::CdrIn& in, T& out) { return in.get(out); });            \
  }

OCC_SCALAR(ushort, uint16_t, ushort, ushort)
OCC_SCALAR(ulong, uint32_t, ulong, ulong)
OCC_SCALAR(float, float, float32, float32)
OCC_SCALAR(double, double, float64, float64)
#undef OCC_SCALAR

// The signed forms through their unsigned twins.
template <typename S, typename U, int32_t (*write)(OstStream*, const U*)>
int32_t write_signed(OstStream* os, const S* v) {
  if (!v) return write(os, nullptr);
  const U u = static_cast<U>(*v);
  return write(os, &u);
}
template <typename S, typename U, int32_t (*read)(OstStream*, U*)>
int32_t read_signed(OstStream* os, S* v) {
  U u = 0;
  const int32_t r = read(os, v ? &u : nullptr);
  if (v && !r) *v = static_cast<S>(u);
  return r;
}

int32_t s_write_boolean(OstStream* os, const uint8_t* v) {
  occ::ValueStream* s = value(os);
  if (!v || !writable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  s->out.octet(*v ? 1 : 0);
  return 0;
}
int32_t s_read_boolean(OstStream* os, uint8_t* v) {
  return read_with(os, v, [](occ::CdrIn& in, uint8_t& out) { return in.octet(out) && out <= 1; });
}
int32_t s_write_char(OstStream* os, const char* v) {
  occ::ValueStream* s = value(os);
  if (!v || !writable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  s->out.octet(static_cast<uint8_t>(*v));
  return 0;
}
int32_t s_read_char(OstStream* os, char* v) {
  return read_with(os, v, [](occ::CdrIn& in, char& out) {
    uint8_t b = 0;
    if (!in.octet(b)) return false;
    out = static_cast<char>(b);
    return true;
  });
}

int32_t s_write_octets(OstStream* os, const uint8_t* const* data, const uint32_t* length) {
  occ::ValueStream* s = value(os);
  if (!data || !length || (!*data && *length) || !writable(s))
    return s->status ? s->status : (s->status = kBadInvOrder);
  s->out.octets(*data, *length);
  return 0;
}

// Bytes handed out in library memory, with a zero after them.
int32_t hand_out(occ::ValueStream* s, const uint8_t* p, uint32_t n, uint8_t** data, uint32_t* length) {
  char* copy = OstString_alloc(n);
  if (!copy) return s->status = kNoMemory;
  if (n) memcpy(copy, p, n);
  *data = reinterpret_cast<uint8_t*>(copy);
  if (length) *length = n;
  return 0;
}

int32_t s_read_octets(OstStream* os, uint8_t** data, uint32_t* length) {
  occ::ValueStream* s = value(os);
  if (!data || !readable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  const uint8_t* p;
  uint32_t n;
  if (!s->in.octets_view(p, n)) return s->status = kMarshal;
  return hand_out(s, p, n, data, length);
}

int32_t s_write_string(OstStream* os, const char* const* text, const uint32_t* length) {
  occ::ValueStream* s = value(os);
  if (!text || !*text || !writable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  const size_t n = length ? *length : strlen(*text);
  if (memchr(*text, 0, n)) return s->status = kMarshal;  // a string holds no zero byte
  s->out.string(*text, n);
  return 0;
}

int32_t s_read_string(OstStream* os, char** text, uint32_t* length) {
  occ::ValueStream* s = value(os);
  if (!text || !readable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  std::string v;
  if (!s->in.string(v)) return s->status = kMarshal;
  uint8_t* out = nullptr;
  const int32_t r = hand_out(s, reinterpret_cast<const uint8_t*>(v.data()), static_cast<uint32_t>(v.size()), &out,
                             length);
  *text = reinterpret_cast<char*>(out);
  return r;
}

// A client's stream has no reply of its own to write an exception on.
int32_t s_begin_user_exception(OstStream* os) { return os->status = kBadInvOrder; }

// Sends the request on the target's connection and, unless one-way,
// reads messages into the stream's reply until the reply to it: its header
// in h, the stream's reader at its body. False with the status when the
// connection fails (a request the server never saw is sent once more on a
// new connection).
bool exchange(ClientStream* s, const std::vector<uint8_t>& body, occ::ReplyHeader& h, int32_t& status) {
  // A reused stream keeps the connection of its last target.
  if (!s->connection || s->connection->port != s->target.port || s->connection->host != s->target.host)
    s->connection = s->orb->connection(s->target.host, s->target.port);
  occ::Connection* c = s->connection.get();
  std::lock_guard<std::mutex> lock(c->mu);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!c->ensure(s->orb->limits, status)) return false;
    const uint32_t id = c->next_id++;
    std::vector<uint8_t>& m = s->request;
    occ::request_message(id, !s->oneway, s->target.key, s->operation, body, m);
    if (!occ::write_all(c->fd, m.data(), m.size())) {
      c->drop();
      continue;
    }
    if (s->oneway) return true;
    // Messages are read into the reply, whose buffer a reused stream keeps.
    for (;;) {
      occ::GiopMessage& in = s->reply;
      const occ::ReadResult r = occ::read_message(c->fd, c->ahead, s->orb->limits, in, true);
      if (r != occ::ReadResult::kOk) {
        c->drop();
        status = r == occ::ReadResult::kTooLarge || r == occ::ReadResult::kBadHeader ? kMarshal : kCommFailure;
        return false;
      }
      if (in.type == occ::kCloseConnection) {
        // The server closed before it took the request: once more.
        c->drop();
        break;
      }
      if (in.type == occ::kMessageError) {
        c->drop();
        status = kCommFailure;
        return false;
      }
      if (in.type != occ::kReply) continue;
      s->in = in.reader();
      if (!occ::read_reply_header(s->in, h)) {
        c->drop();
        status = kMarshal;
        return false;
      }
      if (h.request_id != id) continue;
      return true;
    }
  }
  status = kCommFailure;
  return false;
}

int32_t s_invoke(OstStream* os) {
  ClientStream* s = self(os);
  if (!writable(s)) return s->status ? s->status : (s->status = kBadInvOrder);
  s->can_write = false;
  const std::vector<uint8_t>& body = s->out.bytes();
  for (int forwards = 0;; ++forwards) {
    int32_t status = 0;
    occ::ReplyHeader h;
    if (!exchange(s, body, h, status)) return s->status = status;
    if (s->oneway) return s->reply_status = 0, s->status = 0;
    s->can_read = true;
    s->reply_status = static_cast<int32_t>(h.status);
    switch (h.status) {
      case kNoException:
        return s->status = 0;
      case kUserException:
        return s->status = OST_STATUS_USER_EXCEPTION;
      case kSystemException: {
        // The body stays at the exception's identifier, which the caller reads.
        occ::CdrIn peek = s->in;
        std::string id;
        return s->status = peek.string(id) ? occ::sysexc_number(id) : kMarshal;
      }
      case kLocationForward:
      case kLocationForwardPerm: {
        occ::Ior next;
        if (forwards == kMaxForwards || !occ::read_ior(s->in, next) || next.nil()) return s->status = kCommFailure;
        s->target = std::move(next);
        continue;
      }
      default:
        return s->status = kMarshal;
    }
  }
}

// The ORB keeps one released stream for its next request, unless a large
// request or reply grew its buffers.
void s_release(OstStream* os) {
  ClientStream* s = self(os);
  const bool small = s->out.bytes().capacity() <= kKeptRoom && s->request.capacity() <= kKeptRoom &&
                     s->reply.bytes.capacity() <= kKeptRoom;
  OstStream* empty = nullptr;
  if (!small || !s->orb || !s->orb->spare_stream.compare_exchange_strong(empty, s)) delete s;
}

}  // namespace

OstORB::~OstORB() { delete self(spare_stream.exchange(nullptr)); }

const OstStreamOps occ::kValueOps = {
    .end_request = s_end_request,
    .read_objref = s_read_objref,
    .write_objref = s_write_objref,
    .read_short = read_signed<int16_t, uint16_t, s_read_ushort>,
    .write_short = write_signed<int16_t, uint16_t, s_write_ushort>,
    .read_ushort = s_read_ushort,
    .write_ushort = s_write_ushort,
    .read_long = read_signed<int32_t, uint32_t, s_read_ulong>,
    .write_long = write_signed<int32_t, uint32_t, s_write_ulong>,
    .read_ulong = s_read_ulong,
    .write_ulong = s_write_ulong,
    .read_float = s_read_float,
    .write_float = s_write_float,
    .read_double = s_read_double,
    .write_double = s_write_double,
    .read_boolean = s_read_boolean,
    .write_boolean = s_write_boolean,
    .read_octets = s_read_octets,
    .write_octets = s_write_octets,
    .read_char = s_read_char,
    .write_char = s_write_char,
    .read_string = s_read_string,
    .write_string = s_write_string,
    .begin_user_exception = s_begin_user_exception,
    .invoke = s_invoke,
    .release = s_release,
};

extern "C" OSTEXPORT OstStream* new_OstStream(OstStatus* st, OstObjectRef* ref, int32_t oneway, const char* operation) {
  if (!ref || ref->ior.nil() || !operation || !*operation) return set_status(st, 15), nullptr;
  // The ORB's released stream, its buffers emptied, or a new one.
  auto* s = ref->orb ? static_cast<ClientStream*>(ref->orb->spare_stream.exchange(nullptr)) : nullptr;
  if (s) {
    s->out.bytes().clear();
    s->in = occ::CdrIn(nullptr, 0, false);
    s->can_read = false;
    s->reply.bytes.clear();
    s->target.type_id.clear();
    s->target.components.clear();
  } else {
    s = new (std::nothrow) ClientStream;
    if (!s) return set_status(st, kNoMemory), nullptr;
    s->out.bytes().reserve(kFirstBodyRoom);
  }
  s->ops = &occ::kValueOps;
  s->can_write = true;
  s->status = 0;
  s->reply_status = 0;
  s->orb = ref->orb;
  s->refs_orb = ref->orb;
  // What the request is sent by: the profile's address, version and key
  // (neither the type nor the tagged components are sent).
  s->target.major = ref->ior.major;
  s->target.minor = ref->ior.minor;
  s->target.host = ref->ior.host;
  s->target.port = ref->ior.port;
  s->target.key = ref->ior.key;
  s->operation = operation;
  s->oneway = oneway != 0;
  set_status(st, 0);
  return s;
}
