// What the transports' tests and fuzz targets share: an owner that records
// the reports of its driver object, a receive sink that keeps what arrives,
// and a stepped clock.
#ifndef KV_DOB_TRANSPORTS_TRANSPORT_TEST_SUPPORT_H
#define KV_DOB_TRANSPORTS_TRANSPORT_TEST_SUPPORT_H

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <winsock.h>

#include "dob/api/smi.h"
#include "kvplat_clock.h"
#include "dob/smi/smi_refcount.h"
#include "winsock_texts.h"

namespace transporttest {

// Named pipes in a folder of their own (0700) while the object lives: test
// programs of one user running at once would otherwise meet under one pipe
// name. Children started meanwhile inherit the setting.
class PrivatePipeFolder {
 public:
  PrivatePipeFolder() {
    char pattern[] = "/tmp/kvpipes_test_XXXXXX";
    if (const char* made = mkdtemp(pattern)) dir_ = made;
    const char* old = getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    if (old) old_ = old;
    if (!dir_.empty()) setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  ~PrivatePipeFolder() {
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  PrivatePipeFolder(const PrivatePipeFolder&) = delete;
  PrivatePipeFolder& operator=(const PrivatePipeFolder&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, old_;
  bool had_ = false;
};

// The process's service manager.
inline SMI_SERVICE_MANAGER* Manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

// A message's body (what follows its header) as text.
inline std::string BodyOf(SMIMSG* m) {
  DataIter* body = nullptr;
  m->GetBodyIterator(&body);
  const uint32_t n = shmi_DataIter_GetSize(body) - shmi_DataIter_GetCurrentPosition(body);
  std::string text(reinterpret_cast<const char*>(shmi_DataIter_GetBlockPointer(body)), n);
  shmi_DataIter_Release(body);
  return text;
}

// The body of the reply the connection waits for, or "failed <code>".
inline std::string ReplyText(SMI_CONNECTION* c, uint32_t number) {
  SMIMSG* reply = nullptr;
  const int32_t r = c->WaitForReply(number, &reply);
  if (r != 0 || !reply) return "failed " + std::to_string(r);
  const std::string body = BodyOf(reply);
  reply->Release();
  return body;
}

// Appends the text to the message's body.
inline void Put(SMIMSG* m, const std::string& text) {
  for (char ch : text) shmi_DataBlob_addByte(m->Blob(), static_cast<uint8_t>(ch));
}

// Spins (no sleep) until the condition holds; false when it never did.
// Without a count of rounds the condition is given a minute of wall time: a
// thread of a loaded machine (a sanitizer build under parallel tests) may
// need far more than any fixed count of yields to finish.
template <class Condition>
bool Eventually(Condition condition, int rounds = -1) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; rounds < 0 || i < rounds; ++i) {
    if (condition()) return true;
    if (rounds < 0 && std::chrono::steady_clock::now() > give_up) break;
    std::this_thread::yield();
  }
  return condition();
}

// A loopback port of this process's own: a stream socket bound to it, not
// listening, holds it for the rest of the process, so that no port the host
// hands out meanwhile (a bind to port 0, an outgoing connection's port, in
// any process) is this one, as it could be between a socket closed and a
// listener binding the port. The listener binds beside the hold (the
// platform binds streams with SO_REUSEADDR, as the peers the tests start
// do), and a connection to the port is refused while nothing listens.
inline std::string FreePort() {
  static std::mutex held_lock;
  static std::vector<SOCKET> held;
  SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  int n = sizeof a;
  if (s == INVALID_SOCKET || ws_bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0 ||
      ws_getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &n) != 0) {
    if (s != INVALID_SOCKET) closesocket(s);
    return "0";
  }
  const std::lock_guard<std::mutex> hold(held_lock);
  held.push_back(s);
  return std::to_string(ws_ntohs(a.sin_port));
}

// A listener of the manager on the Winsock driver at a free loopback port
// (*port), not listening yet: 0, or the creation's failure.
inline int32_t LoopbackListener(SMI_SERVICE_MANAGER* manager, std::string* port, SMI_LISTENER** out) {
  *port = FreePort();
  const int32_t r = manager->CreateLocalListener(out);
  if (r != 0) return r;
  (*out)->SetProperty("__DriverName", "Winsock");
  (*out)->SetProperty("__Location", "127.0.0.1");
  (*out)->SetProperty("__ApplicationName", port->c_str());
  return 0;
}

// A Winsock listener in the thread-pooling mode ("0", "1") listening on a
// free loopback port, and a local connection connected to it; 0, or the
// failing step's answer.
inline int32_t ListenAndConnect(const char* pooling, std::string* port, SMI_LISTENER** listener,
                                SMI_CONNECTION** client) {
  SMI_SERVICE_MANAGER* manager = Manager();
  int32_t r = LoopbackListener(manager, port, listener);
  if (r != 0) return r;
  (*listener)->SetProperty("ThreadPooling", pooling);
  if ((r = (*listener)->StartListening(0)) != 0) return r;
  if ((r = manager->CreateLocalConnection(client)) != 0) return r;
  (*client)->SetProperty("__DriverName", "Winsock");
  (*client)->SetProperty("__Location", "127.0.0.1");
  (*client)->SetProperty("__ApplicationName", port->c_str());
  return (*client)->Connect();
}

// One report: the driver's id and the text it was formatted to.
struct Report {
  int32_t id;
  std::string text;
};

// The owner of a Winsock driver object: properties from a map, every
// report kept with its text filled in as the service manager fills it from
// the driver's texts.
class Owner : public SMI_CONNECTION {
 public:
  Owner() { trace_ = smi_new_trace(); }
  virtual ~Owner() { trace_->Release(); }
  void Set(const std::string& name, const std::string& value) { properties_[name] = value; }
  std::vector<Report> Reports() {
    std::lock_guard<std::mutex> g(mutex_);
    return reports_;
  }
  bool HasReport(int32_t id, const std::string& part = "") {
    for (const Report& r : Reports()) {
      if (r.id == id && r.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  long references() const { return references_; }

  int32_t QueryInterface(const void*, void** out) override {
    *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(++references_); }
  uint32_t Release() override { return static_cast<uint32_t>(--references_); }
  void DeletingDestructor(uint32_t) override {}
  SMI_TRACE* GetTrace() override { return trace_; }
  SMI_STATISTICS* GetStatistics() override { return nullptr; }
  const char* GetProperty(const char* name, const char* defaultValue) override {
    auto it = properties_.find(name);
    return it == properties_.end() ? defaultValue : it->second.c_str();
  }
  int32_t GetLongProperty(const char*, int32_t d) override { return d; }
  void SetTransportError(int32_t kind, ...) override {
    va_list args;
    va_start(args, kind);
    char format[160] = "";
    char text[512] = "";
    if (kind == 2) {
      snprintf(text, sizeof text, "%s", va_arg(args, const char*));
    } else if (kind > 5 && winsock_text(kind, format, sizeof format)) {
      vsnprintf(text, sizeof text, format, args);
    }
    va_end(args);
    std::lock_guard<std::mutex> g(mutex_);
    reports_.push_back({kind, text});
  }
  int32_t SetProperty(const char*, const char*) override { return 0; }
  int32_t SetCompoundProperty(const char*, const char*) override { return 0; }
  int32_t SetTraceOptions(const char*) override { return 0; }
  const char* GetTraceOptions() override { return ""; }
  void SetError(int32_t, ...) override {}
  void SetErrorV(int32_t, va_list) override {}
  const char* GetErrorText() override { return ""; }
  int32_t GetErrorCode() override { return 0; }
  int32_t GetErrorNumber() override { return 0; }
  uint32_t GetId() override { return 1; }
  void Lock() override {}
  void Unlock() override {}
  // The connection slots a driver does not call.
  SMIMSG* CreateMessage() override { return nullptr; }
  int32_t Send(SMIMSG*, int32_t) override { return 0; }
  int32_t WaitForReply(uint32_t, SMIMSG**) override { return 0; }
  int32_t SetReplyQueue(SMI_REPLY_QUEUE*) override { return 0; }
  int32_t GetReplyQueue(SMI_REPLY_QUEUE**) override { return 0; }
  int32_t Disconnect() override { return 0; }
  int32_t WaitForDisconnect() override { return 0; }
  int32_t Close() override { return 0; }
  int32_t ForceDisconnect(const char*) override { return 0; }
  int32_t Connect() override { return 0; }
  int32_t SetService(uint8_t, SMI_SERVICE_INSTANCE*) override { return 0; }
  int32_t GetService(uint8_t, SMI_SERVICE_INSTANCE**) override { return 0; }
  int32_t GetListener(SMI_LISTENER**) override { return 0; }
  int32_t GetOwner(void**) override { return 0; }
  void Init(void*, SMI_ERROR_INFO*, SMI_PROPERTY_LIST*, SMI_TRACE*) override {}
  void SetTransport(SMI_TRANSPORT*) override {}
  void SetTrace(SMI_TRACE*) override {}
  void SetErrorRecord(const RT_ERROR_STRUCT*) override {}
  void GetErrorRecord(RT_ERROR_STRUCT*) override {}
  void AddObject(IUnknown*) override {}
  void RemoveObject(IUnknown*) override {}
  void ReleaseObjects() override {}
  int32_t AttachTransport(SMI_TRANSPORT*, SMI_LISTENER*) override { return 0; }
  void StopAccepting() override {}
  int32_t IsAccepting() override { return 1; }
  int32_t HandleIncoming(SMIMSG*) override { return 0; }
  void ConnectionLost() override {}
  int32_t DeliverReply(SMIMSG*, int32_t, int32_t) override { return 0; }
  int32_t CheckIdle(int32_t, int32_t*) override { return 0; }

 private:
  std::atomic<long> references_{1};
  SMI_TRACE* trace_ = nullptr;
  std::map<std::string, std::string> properties_;
  std::mutex mutex_;
  std::vector<Report> reports_;
};

// The bytes of a message as they travel; of a received one, the bytes that
// arrived (an image shorter than a routing header has none).
inline std::string Bytes(SMIMSG* m, bool received = false) {
  DataIter* it = m->GetBlobIterator();
  std::string s(reinterpret_cast<const char*>(shmi_DataIter_GetBlockPointer(it)),
                received ? m->received : m->GetSize());
  shmi_DataIter_Release(it);
  return s;
}

// A receive sink that keeps the bytes of every message; optionally it
// sends each one back over the transport it was given (an echo).
class Sink : public SMI_RECEIVE_SINK {
 public:
  SMIMSG* CreateMessage(uint32_t initialSize) override {
    ++created;
    return smi_new_message(initialSize);
  }
  int32_t MessageReceived(SMIMSG* m) override {
    if (gate && Bytes(m, true).rfind("hold", 0) == 0) {
      // A request that blocks the thread reading it until the gate opens.
      ++*held;
      WaitForSingleObject(gate, INFINITE);
    }
    if (keep) {
      std::lock_guard<std::mutex> g(mutex_);
      messages_.push_back(Bytes(m, true));
    }
    if (echo) echo->Send(m);
    ++received;
    return answer;
  }
  void ConnectionLost() override { ++lost; }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> g(mutex_);
    return messages_;
  }
  std::atomic<int> created{0}, received{0}, lost{0};
  std::atomic<int32_t> answer{0};
  SMI_TRANSPORT* echo = nullptr;
  // Whether the bytes of each message are kept.
  bool keep = true;
  // When set, a message whose body begins with "hold" waits for this event
  // first, counted in *held.
  HANDLE gate = nullptr;
  std::atomic<int>* held = nullptr;

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

// Takes every accepted connection (or refuses them) and echoes what each
// receives.
class Acceptor : public SMI_ACCEPT_SINK {
 public:
  // The sinks stay until the acceptor goes: a connection whose reader is
  // still running uses its sink after its release.
  ~Acceptor() { ReleaseConnections(); }
  void ReleaseConnections() {
    std::lock_guard<std::mutex> g(mutex_);
    for (SMI_TRANSPORT* t : held_) t->Release();
    held_.clear();
  }
  int32_t AcceptConnection(SMI_TRANSPORT* t) override {
    std::lock_guard<std::mutex> g(mutex_);
    ++offered;
    if (refuse) return 0;
    t->AddRef();
    held_.push_back(t);
    sinks_.push_back(std::make_unique<Sink>());
    sinks_.back()->echo = t;
    sinks_.back()->keep = keepMessages;
    sinks_.back()->gate = gate;
    sinks_.back()->held = &held;
    t->SetReceiveSink(sinks_.back().get());
    return 1;
  }
  int Lost() {
    std::lock_guard<std::mutex> g(mutex_);
    int n = 0;
    for (auto& s : sinks_) n += s->lost;
    return n;
  }
  int Received() {
    std::lock_guard<std::mutex> g(mutex_);
    int n = 0;
    for (auto& s : sinks_) n += s->received;
    return n;
  }
  std::atomic<int> offered{0};
  bool refuse = false;
  bool keepMessages = true;
  // Given to every sink (see Sink::gate); the requests held so far.
  HANDLE gate = nullptr;
  std::atomic<int> held{0};

 private:
  std::mutex mutex_;
  std::vector<SMI_TRANSPORT*> held_;
  std::vector<std::unique_ptr<Sink>> sinks_;
};


// The service id of the echo service.
constexpr uint8_t kEchoService = 9;

// Answers each request with its body, or, for the body "fail", with a
// failure that the connection turns into an error reply.
class EchoInstance final : public SmiRefCounted<SMI_SERVICE_INSTANCE> {
 public:
  explicit EchoInstance(SMI_CONNECTION* c) : connection_(c) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t HandleRequest(SMIMSG* request) override {
    uint32_t number = 0;
    request->GetSequenceNumber(&number);
    DataIter* body = nullptr;
    request->GetBodyIterator(&body);
    const uint32_t n = shmi_DataIter_GetSize(body) - shmi_DataIter_GetCurrentPosition(body);
    const uint8_t* text = shmi_DataIter_GetBlockPointer(body);
    if (n == 4 && memcmp(text, "fail", 4) == 0) {
      shmi_DataIter_Release(body);
      connection_->SetError(SMI_E_BUSY, "echo", 0);
      return SMI_E_BUSY;
    }
    // The body goes back as one block.
    SMIMSG* reply = connection_->CreateMessage();
    reply->InitReply(kEchoService, 1, number, 0);
    if (n) {
      memcpy(shmi_DataBlob_GetBlockPointer(reply->Blob(), n), text, n);
      shmi_DataBlob_Advance(reply->Blob(), n);
    }
    shmi_DataIter_Release(body);
    connection_->Send(reply, 0);
    reply->Release();
    return 0;
  }
  void ConnectionLost(int32_t) override {}
  void ForceDisconnect(const char*) override {}
  int32_t MayTimeOut(int32_t) override { return 1; }
  void SetTrace(SMI_TRACE*) override {}

 private:
  SMI_CONNECTION* connection_;
};

class EchoService final : public SmiRefCounted<SMI_SERVICE> {
 public:
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t CreateInstance(SMI_CONNECTION* c, SMI_SERVICE_INSTANCE** out) override {
    *out = new EchoInstance(c);
    return 0;
  }
};

// The platform's virtual clock (the time-outs of waits) on for a scope.
class VirtualClock {
 public:
  VirtualClock() { kvplat_clock_set_virtual(1); }
  ~VirtualClock() { kvplat_clock_set_virtual(0); }
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;
};

// The layer's clock, moved only by Advance.
class SteppedClock {
 public:
  SteppedClock() {
    now_ = 1000;
    smi_set_time_source(&source_);
  }
  ~SteppedClock() { smi_set_time_source(nullptr); }
  static void Advance(uint32_t ms) { now_ += ms; }

 private:
  static uint32_t Now() { return now_; }
  static uint32_t Wait(HANDLE event, uint32_t ms) { return WaitForSingleObject(event, ms); }
  static inline std::atomic<uint32_t> now_{0};
  SMI_TIME_SOURCE source_{Now, Wait};
};

}  // namespace transporttest

#endif
