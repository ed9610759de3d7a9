// The ORB, its options and initial references, object references and the
// connections they share.
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <vector>

#include "occ_local.h"

using occ::set_status;

namespace occ {

namespace {

// Makes ORBs from command-line options, turns texts into object references and back, and keeps one
// connection for each host and port of an ORB. A text is parsed directly or looked up among the
// ORB's initial references, and the resulting reference points back at its ORB, through which
// calls find their connection. ORBs are owned by a global list and the first one made becomes the
// default. A connection opens its socket only when ensure is called. The log file is separate
// state under its own lock.
struct SysExc {
  int32_t number;
  const char* name;
};
// Both sysexc_number and sysexc_id search this one table, so a number and its name stay in step.
constexpr SysExc kSysExc[] = {
#define OST_SYSEXC(n, name) {n, #name},
#include "ostsysexc.def"
#undef OST_SYSEXC
};

constexpr int32_t kCommFailure = 7;
constexpr int32_t kBadParam = 4;
constexpr int32_t kNoMemory = 20;
constexpr int32_t kTransient = 29;
constexpr int32_t kInvObjref = 15;

std::atomic<OstORB*> g_default{nullptr};
// Every ORB made lives as long as the library: there is no call that ends
// one. They are freed, their connections closed, when the library unloads.
std::mutex g_orbs_mu;
std::vector<std::unique_ptr<OstORB>> g_orbs;
// Guards g_log and keeps the lines of several threads from mixing.
std::mutex g_log_mu;
FILE* g_log = nullptr;

// Connects before the deadline (the time a begun message has).
int connect_to(const std::string& host, uint16_t port, int timeout_ms) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) return -1;
  int fd = -1;
  // Tries the addresses in the order the resolver gave them and ends at the first that connects,
  // as fd is then no longer negative.
  for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking for the connect only, so that the wait happens in poll, which takes a timeout.
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int r = connect(fd, a->ai_addr, a->ai_addrlen);
    if (r < 0 && errno == EINPROGRESS) {
      pollfd pfd{fd, POLLOUT, 0};
      int err = 0;
      socklen_t len = sizeof err;
      // A socket also turns writable when its connect fails, so SO_ERROR has to tell the two
      // apart.
      if (poll(&pfd, 1, timeout_ms) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) r = 0;
    }
    if (r != 0) {
      close(fd);
      fd = -1;
      continue;
    }
    // Puts the blocking mode back for the reads and writes that follow.
    fcntl(fd, F_SETFL, flags);
    const int one = 1;
    // Small requests leave at once instead of waiting to be joined with later data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  freeaddrinfo(list);
  return fd;
}

bool parse_size(const char* text, uint32_t& out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = strtoull(text, &end, 10);
  // Takes a whole decimal number from 1 to 2147483648; an empty text, "0" and "12k" are refused.
  if (errno || !end || *end || end == text || v == 0 || v > (1ull << 31)) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Takes the "-ORB" options the library knows; false for a bad value.
bool take_options(OstORB* orb, int* argc, char** argv) {
  if (!argc || !argv) return true;
  int kept = 0;
  for (int i = 0; i < *argc; ++i) {
    const char* a = argv[i];
    const bool has_value = i + 1 < *argc;
    if (a && strcmp(a, "-ORBInitRef") == 0 && has_value) {
      const char* v = argv[++i];
      const char* eq = v ? strchr(v, '=') : nullptr;
      if (!eq || eq == v) return false;
      orb->init_refs[std::string(v, eq)] = eq + 1;
    } else if (a && strcmp(a, "-ORBgiopMaxMsgSize") == 0 && has_value) {
      uint32_t size = 0;
      if (!parse_size(argv[++i], size) || size < 1024) return false;
      orb->limits.max_message = size;
    } else if (a && strcmp(a, "-ORBclientCallTimeOutPeriod") == 0 && has_value) {
      uint32_t ms = 0;
      if (!parse_size(argv[++i], ms)) return false;
      orb->limits.first_byte_ms = static_cast<int>(ms);
    } else if (a && strcmp(a, "-ORBCodeSet") == 0 && has_value) {
      orb->codeset = argv[++i] ? argv[i] : "";
    } else {
      // Unknown arguments move down in place, which works because kept never passes i. {"prog",
      // "-ORBCodeSet", "x", "-v"} becomes {"prog", "-v"} with a count of 2. A known option that
      // comes last, without a value, is kept too.
      argv[kept++] = argv[i];
    }
  }
  for (int i = kept; i < *argc; ++i) argv[i] = nullptr;
  *argc = kept;
  return true;
}

OstObjectRef* new_ref(OstORB* orb, Ior ior) {
  auto* ref = new (std::nothrow) OstObjectRef;
  if (!ref) return nullptr;
  ref->orb = orb;
  ref->ior = std::move(ior);
  return ref;
}

// A reference from one of the texts string_to_object takes, initial
// references followed once.
bool ref_text(OstORB* orb, const std::string& text, Ior& out, int depth) {
  if (parse_ior_text(text, out) || parse_corbaloc(text, out) || parse_iiop_url(text, out)) return true;
  std::string named;
  {
    // The lock ends with this block, before the function calls itself: the mutex is not recursive
    // and the inner call may take it again.
    std::lock_guard<std::mutex> lock(orb->mu);
    const auto found = orb->init_refs.find(text);
    // At depth 1 a name is no longer followed, so names that point at each other cannot loop.
    if (found == orb->init_refs.end() || depth != 0) return false;
    // Copied, because a registration on another thread may replace the entry after the lock is
    // released.
    named = found->second;
  }
  return ref_text(orb, named, out, depth + 1);
}

}  // namespace

int32_t sysexc_number(const std::string& id) {
  static const char kPrefix[] = "IDL:omg.org/CORBA/";
  const size_t n = sizeof kPrefix - 1;
  if (id.compare(0, n, kPrefix) == 0) {
    const size_t colon = id.find(':', n);
    // The name lies between the prefix and the next colon: "IDL:omg.org/CORBA/UNKNOWN:1.0" gives
    // "UNKNOWN". Without a colon it is the whole rest.
    const std::string name = id.substr(n, colon == std::string::npos ? std::string::npos : colon - n);
    for (const SysExc& e : kSysExc)
      if (name == e.name) return e.number;
  }
  return 30;
}

std::string sysexc_id(int32_t number) {
  for (const SysExc& e : kSysExc)
    if (e.number == number) return std::string("IDL:omg.org/CORBA/") + e.name + ":1.0";
  return "IDL:omg.org/CORBA/UNKNOWN:1.0";
}

Connection::~Connection() { drop(); }

// May be called on a connection that is already closed. The bytes read ahead go with the socket,
// as they would otherwise be taken for the start of the next connection's first message.
void Connection::drop() {
  if (fd >= 0) close(fd);
  fd = -1;
  ahead.clear();
}

// Writes status only on failure. The caller holds mu, as the request exchange does, since fd is
// changed here without a lock.
bool Connection::ensure(const ReadLimits& limits, int32_t& status) {
  if (fd >= 0) return true;
  fd = connect_to(host, port, limits.complete_ms);
  if (fd < 0) status = kTransient;
  return fd >= 0;
}

}  // namespace occ

std::shared_ptr<occ::Connection> OstORB::connection(const std::string& host, uint16_t port) {
  std::lock_guard<std::mutex> lock(mu);
  // A new pair gets an empty pointer here, filled under the same lock, so two threads asking for
  // one address share one connection. No socket is opened yet.
  std::shared_ptr<occ::Connection>& c = connections[{host, port}];
  if (!c) {
    c = std::make_shared<occ::Connection>();
    c->host = host;
    c->port = port;
  }
  return c;
}

extern "C" {

OSTEXPORT OstORB* new_OstORB(OstStatus* st, int* argc, char** argv) {
  // Without an argument vector the process's ORB, once there is one; a
  // vector, even an empty one, makes an ORB of its own (its own
  // connections, so that its calls do not wait for another's).
  if (!argc) {
    if (OstORB* made = occ::g_default.load()) return set_status(st, 0), made;
  }
  auto* orb = new (std::nothrow) OstORB;
  if (!orb) return set_status(st, occ::kNoMemory), nullptr;
  // Options are read before the ORB joins the list, so one with a bad value can still be deleted
  // here.
  if (!occ::take_options(orb, argc, argv)) {
    delete orb;
    return set_status(st, occ::kBadParam), nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(occ::g_orbs_mu);
    // From here the list owns the ORB; callers hold a plain pointer and must not delete it.
    occ::g_orbs.emplace_back(orb);
  }
  OstORB* none = nullptr;
  // Takes effect only while there is no default, so later ORBs leave the first in place.
  occ::g_default.compare_exchange_strong(none, orb);
  set_status(st, 0);
  return orb;
}

OSTEXPORT OstORB* default_OstORB(OstStatus* st) {
  OstORB* orb = occ::g_default.load();
  return orb ? (set_status(st, 0), orb) : new_OstORB(st, nullptr, nullptr);
}

OSTEXPORT OstObjectRef* OstORB_string_to_object(OstStatus* st, OstORB* orb, const char* text) {
  if (!orb || !text) return set_status(st, occ::kBadParam), nullptr;
  occ::Ior ior;
  if (!occ::ref_text(orb, text, ior, 0)) return set_status(st, occ::kBadParam), nullptr;
  OstObjectRef* ref = occ::new_ref(orb, std::move(ior));
  set_status(st, ref ? 0 : occ::kNoMemory);
  return ref;
}

// Keeps the reference as text, not as a pointer, so the caller may delete its object afterwards. A
// name registered before gets the new text.
OSTEXPORT int32_t OstORB_register_initial_reference(OstStatus* st, OstORB* orb, const char* name,
                                                    OstObjectRef* ref) {
  if (!orb || !name || !*name || !ref || ref->ior.nil()) return set_status(st, occ::kBadParam), -1;
  std::string text;
  // Keeps an allocation failure from leaving a C function as an exception.
  try {
    text = occ::ior_text(ref->ior);
    std::lock_guard<std::mutex> lock(orb->mu);
    orb->init_refs[name] = std::move(text);
  } catch (const std::bad_alloc&) {
    return set_status(st, occ::kNoMemory), -1;
  }
  set_status(st, 0);
  return 0;
}

OSTEXPORT char* OstORB_object_to_string(OstStatus* st, OstORB*, OstObjectRef* ref) {
  if (!ref) return set_status(st, occ::kInvObjref), nullptr;
  // The text is hex after its prefix, so no zero byte cuts it short. The copy is library memory,
  // which the caller gives back with OstMemory__free.
  char* text = OstString_dup(occ::ior_text(ref->ior).c_str());
  set_status(st, text ? 0 : occ::kNoMemory);
  return text;
}

OSTEXPORT void OstORB_log(const char* format, ...) {
  if (!format) return;
  std::lock_guard<std::mutex> lock(occ::g_log_mu);
  FILE* out = occ::g_log ? occ::g_log : stderr;
  va_list ap;
  va_start(ap, format);
  vfprintf(out, format, ap);
  va_end(ap);
  // The line end is added here, so formats need none of their own.
  fputc('\n', out);
  fflush(out);
}

OSTEXPORT int32_t OstORB_initLogFile(OstStatus* st, const char* path) {
  if (!path) return set_status(st, occ::kBadParam), -1;
  // Appended to, never through a symbolic link, readable by the user only.
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  FILE* f = fd >= 0 ? fdopen(fd, "a") : nullptr;
  if (!f) {
    if (fd >= 0) close(fd);
    return set_status(st, occ::kBadParam), -1;
  }
  // The new file is already open at this point, so a failed open leaves the current log in use.
  std::lock_guard<std::mutex> lock(occ::g_log_mu);
  if (occ::g_log) fclose(occ::g_log);
  occ::g_log = f;
  set_status(st, 0);
  return 0;
}

OSTEXPORT OstObjectRef* OstObjectRef_dup(OstStatus* st, OstObjectRef* ref) {
  if (!ref) return set_status(st, occ::kInvObjref), nullptr;
  OstObjectRef* copy = occ::new_ref(ref->orb, ref->ior);
  set_status(st, copy ? 0 : occ::kNoMemory);
  return copy;
}

OSTEXPORT void delete_OstObjectRef(OstStatus* st, OstObjectRef* ref) {
  delete ref;
  set_status(st, 0);
}

// The text belongs to the reference and ends with it; the caller does not free it.
OSTEXPORT const char* OstObjectRef_str(OstStatus* st, OstObjectRef* ref) {
  if (!ref) return set_status(st, occ::kInvObjref), nullptr;
  set_status(st, 0);
  return ref->ior.type_id.c_str();
}

// Answers from the reference's own identifier when it matches and asks the server only otherwise,
// so a call may block on the network. A result of 0 means either "no" or a failure; the status
// tells which.
OSTEXPORT int32_t OstObjectRef_isa(OstStatus* st, OstObjectRef* ref, const char* repository_id) {
  if (!ref || !repository_id) return set_status(st, occ::kBadParam), 0;
  if (ref->ior.type_id == repository_id) return set_status(st, 0), 1;
  OstStream* s = new_OstStream(st, ref, 0, "_is_a");
  if (!s) return 0;
  const char* id = repository_id;
  uint8_t answer = 0;
  int32_t status = s->ops->write_string(s, &id, nullptr);
  if (!status) status = s->ops->invoke(s);
  if (!status && s->reply_status == 0) status = s->ops->read_boolean(s, &answer);
  else if (!status) status = s->status ? s->status : occ::kCommFailure;
  // The stream goes back on every path that made it, and nothing reads it afterwards: what is
  // needed is in status and answer.
  s->ops->release(s);
  set_status(st, status);
  return !status && answer;
}

OSTEXPORT OstObjectRef* OstObjectRef_narrow(OstStatus* st, OstObjectRef* ref, const char* repository_id) {
  if (!OstObjectRef_isa(st, ref, repository_id)) return nullptr;
  OstObjectRef* narrowed = OstObjectRef_dup(st, ref);
  // Only the copy takes the new identifier, so asking it again for the same interface needs no
  // call.
  if (narrowed) narrowed->ior.type_id = repository_id;
  return narrowed;
}

}  // extern "C"
