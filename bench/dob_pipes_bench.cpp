// Round trips of 100-byte messages through the "NamedPipes" transport: a
// service-manager connection's request to a listener's echo service and
// its reply, over 1 and over 64 connections at once; against a C++ peer
// that moves the same frames (a 24-byte header write and a 100-byte body
// write each way) over the same pipes, one echo thread per connection.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dob/api/smi.h"
#include "ratio_reporter.h"
#include "windows.h"

namespace {

constexpr uint32_t kMessage = 100;
constexpr int kMostClients = 64;

SMI_SERVICE_MANAGER* manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

// The counted-object slots the service and its instances share.
template <typename Base>
class Counted : public Base {
 public:
  int32_t QueryInterface(const void*, void** out) override {
    *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(++references_); }
  uint32_t Release() override {
    if (--references_ == 0) DeletingDestructor(1);
    return 0;
  }
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  virtual ~Counted() = default;

 private:
  std::atomic<long> references_{1};
};

// The echo service: each request gets a reply of the same size.
class EchoInstance final : public Counted<SMI_SERVICE_INSTANCE> {
 public:
  explicit EchoInstance(SMI_CONNECTION* c) : connection_(c) {}
  int32_t HandleRequest(SMIMSG* request) override {
    uint32_t number = 0;
    request->GetSequenceNumber(&number);
    SMIMSG* reply = connection_->CreateMessage();
    reply->InitReply(0, 1, number, 0);
    fill(reply, request->GetSize());
    connection_->Send(reply, 0);
    reply->Release();
    return 0;
  }
  void ConnectionLost(int32_t) override { Let(); }
  void ForceDisconnect(const char*) override { Let(); }
  int32_t MayTimeOut(int32_t) override { return 1; }
  // A listener hands its trace to the connections it attaches: a server
  // connection is kept until it ends, as the session service keeps it.
  void SetTrace(SMI_TRACE*) override {
    if (held_.exchange(true)) return;
    connection_->AddRef();
  }

  // A text that brings the message to `size` bytes.
  static void fill(SMIMSG* m, uint32_t size) {
    static const uint32_t cost = [] {
      SMIMSG* probe = smi_new_message(0);
      probe->InitRequest(0, 0);
      const uint32_t bare = probe->GetSize();
      shmi_DataBlob_addString(probe->Blob(), "x");
      const uint32_t c = probe->GetSize() - bare - 1;
      probe->Release();
      return c;
    }();
    const uint32_t now = m->GetSize();
    shmi_DataBlob_addString(m->Blob(), std::string(size - now - cost, 'e').c_str());
  }

 private:
  void Let() {
    if (held_.exchange(false)) connection_->Release();
  }

  std::atomic<bool> held_{false};
  SMI_CONNECTION* connection_;
};

class Echo final : public Counted<SMI_SERVICE> {
 public:
  int32_t CreateInstance(SMI_CONNECTION* connection, SMI_SERVICE_INSTANCE** out) override {
    *out = new EchoInstance(connection);
    return 0;
  }

};

// A private pipe directory, the echo service, a listener and the clients,
// made once for the run.
struct Transport {
  SMI_LISTENER* listener = nullptr;
  std::vector<SMI_CONNECTION*> clients;
  bool ok = false;
};

void private_pipe_dir() {
  static std::once_flag once;
  std::call_once(once, [] {
    static char dir[] = "/tmp/kvbench-pipes-XXXXXX";
    if (mkdtemp(dir)) setenv("XDG_RUNTIME_DIR", dir, 1);
  });
}

Transport& transport() {
  static Transport t = [] {
    Transport x;
    private_pipe_dir();
    auto* echo = new Echo;
    manager()->SetService(0, echo);
    echo->Release();
    if (manager()->CreateLocalListener(&x.listener) != 0) return x;
    x.listener->SetProperty("__DriverName", "NamedPipes");
    x.listener->SetProperty("__ApplicationName", "bench");
    if (x.listener->StartListening(0) != 0) return x;
    for (int i = 0; i < kMostClients; ++i) {
      SMI_CONNECTION* c = nullptr;
      if (manager()->CreateLocalConnection(&c) != 0) return x;
      c->SetProperty("__DriverName", "NamedPipes");
      c->SetProperty("__ApplicationName", "bench");
      if (c->Connect() != 0) return x;
      x.clients.push_back(c);
    }
    x.ok = true;
    return x;
  }();
  return t;
}

bool round_trip(SMI_CONNECTION* c) {
  SMIMSG* m = c->CreateMessage();
  m->InitRequest(0, 0);
  EchoInstance::fill(m, kMessage);
  uint32_t number = 0;
  m->GetSequenceNumber(&number);
  bool ok = false;
  if (c->Send(m, 1) == 0) {
    SMIMSG* reply = nullptr;
    ok = c->WaitForReply(number, &reply) == 0 && reply && reply->GetSize() == kMessage;
    if (reply) reply->Release();
  }
  m->Release();
  return ok;
}

void BM_NamedPipesTransport(benchmark::State& state) {
  Transport& t = transport();
  if (!t.ok) {
    state.SkipWithError("the transport did not connect");
    return;
  }
  SMI_CONNECTION* c = t.clients[state.thread_index()];
  for (auto _ : state)
    if (!round_trip(c)) {
      state.SkipWithError("a round trip failed");
      break;
    }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NamedPipesTransport)->Threads(1)->Threads(kMostClients)->UseRealTime();

// The peer: the same frames over the same pipes, echoed by one thread per
// connection.
struct Frames {
  uint32_t header[6] = {kMessage, 1, 0, 0, 0, 0};
  char body[kMessage] = {};
};

bool read_all(HANDLE p, void* to, DWORD n) {
  DWORD got = 0;
  while (got < n) {
    DWORD k = 0;
    if (!ReadFile(p, static_cast<char*>(to) + got, n - got, &k, nullptr) && GetLastError() != ERROR_MORE_DATA)
      return false;
    got += k;
  }
  return true;
}

bool exchange(HANDLE p, Frames& f, bool send_first) {
  DWORD n = 0;
  auto out = [&] { return WriteFile(p, f.header, sizeof f.header, &n, nullptr) && WriteFile(p, f.body, kMessage, &n, nullptr); };
  auto in = [&] { return read_all(p, f.header, sizeof f.header) && read_all(p, f.body, f.header[0]); };
  return send_first ? out() && in() : in() && out();
}

std::vector<HANDLE>& peer_clients() {
  static std::vector<HANDLE> clients = [] {
    std::vector<HANDLE> v;
    private_pipe_dir();
    const char* name = "\\\\.\\PIPE\\benchpeer";
    for (int i = 0; i < kMostClients; ++i) {
      HANDLE s = CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                  PIPE_UNLIMITED_INSTANCES, 512, 512, 1000, nullptr);
      if (s == INVALID_HANDLE_VALUE) return v;
      std::thread([s] {
        if (!ConnectNamedPipe(s, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        Frames f;
        while (exchange(s, f, false)) {
        }
        CloseHandle(s);
      }).detach();
      HANDLE c = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (c == INVALID_HANDLE_VALUE) return v;
      v.push_back(c);
    }
    return v;
  }();
  return clients;
}

void BM_PipeEchoPeer(benchmark::State& state) {
  std::vector<HANDLE>& clients = peer_clients();
  if ((int)clients.size() < kMostClients) {
    state.SkipWithError("the peer's pipes did not open");
    return;
  }
  HANDLE c = clients[state.thread_index()];
  Frames f;
  for (auto _ : state)
    if (!exchange(c, f, true)) {
      state.SkipWithError("a round trip failed");
      break;
    }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PipeEchoPeer)->Threads(1)->Threads(kMostClients)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_NamedPipesTransport/real_time/threads:1", "BM_PipeEchoPeer/real_time/threads:1");
  reporter.print_ratio("BM_NamedPipesTransport/real_time/threads:64", "BM_PipeEchoPeer/real_time/threads:64");
  benchmark::Shutdown();
  return 0;
}
