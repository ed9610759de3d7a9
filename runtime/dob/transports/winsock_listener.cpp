// The Winsock listener. It binds to "__Location" when that is set and to
// every interface only when it is not.
#include "winsock_listener.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include <kvcrt.h>

#include "winsock_connection.h"
#include "winsock_texts.h"

namespace {

// Tells apart the places that report the same code. The values count up from 0x2201, so a name
// inserted in the middle renumbers those after it.
enum Site : int32_t {
  kSiteNoHandler = 0x2201,
  kSiteParams,
  kSiteSocket,
  kSiteService,
  kSiteHost,
  kSiteBind,
  kSiteListen,
  kSiteAccept,
  kSiteRefused,
};

constexpr int kBacklog = 5;
constexpr DWORD kStopStepMs = 1000;

}  // namespace

DKV_WINSOCK_LISTENER::DKV_WINSOCK_LISTENER(SMI_OBJECT* context) : WinsockObject(context, 9995) {}

DKV_WINSOCK_LISTENER::~DKV_WINSOCK_LISTENER() {
  if (socket_ != INVALID_SOCKET) StopListening();
}

void DKV_WINSOCK_LISTENER::DeletingDestructor(uint32_t flags) {
  this->~DKV_WINSOCK_LISTENER();
  // Bit 0 of flags asks for the memory to be freed as well; without it only the destructor runs.
  if (flags & 1) ::operator delete(this);
}

int32_t DKV_WINSOCK_LISTENER::SetAcceptSink(SMI_ACCEPT_SINK* sink) {
  if (!sink) {
    Report(9964, kSiteNoHandler);
    return 9964;
  }
  sink_ = sink;
  return 0;
}

int32_t DKV_WINSOCK_LISTENER::BuildLocalAddress(const SMI_CONNECT_INFO* info) {
  local_ = SOCKADDR_IN{};
  local_.sin_family = AF_INET;
  local_.sin_addr.s_addr = INADDR_ANY;
  const char* host = info->computerName;
  if (host && host[0]) {
    if (_ismbcalpha(static_cast<unsigned char>(host[0]))) {
      HOSTENT* h = ws_gethostbyname(host);
      if (!h || !h->h_addr_list[0]) {
        Report(9951, host, kSiteHost);
        return 9951;
      }
      memcpy(&local_.sin_addr, h->h_addr_list[0], 4);
    } else {
      local_.sin_addr.s_addr = ws_inet_addr(host);
      if (local_.sin_addr.s_addr == INADDR_NONE) {
        Report(9951, host, kSiteHost);
        return 9951;
      }
    }
  }
  const char* service = info->serviceName;
  if (_ismbcalpha(static_cast<unsigned char>(service[0]))) {
    SERVENT* s = ws_getservbyname(service, "tcp");
    if (!s) {
      Report(9952, service, kSiteService);
      return 9952;
    }
    // s_port is already in network order, so unlike the number below it is not passed through
    // ws_htons.
    local_.sin_port = static_cast<u_short>(s->s_port);
  } else {
    local_.sin_port = ws_htons(static_cast<u_short>(atoi(service)));
  }
  return 0;
}

int32_t DKV_WINSOCK_LISTENER::Listen(const SMI_CONNECT_INFO* info) {
  // AcceptLoop calls the sink without testing it, so listening may not start until one is set.
  if (!sink_) {
    Report(9964, kSiteNoHandler);
    return 9964;
  }
  if (!info || !info->serviceName) {
    Report(9971, kSiteParams);
    return 9971;
  }
  // Only the pointer is kept, and AcceptLoop hands it to each connection, so info has to stay
  // valid while the listener accepts.
  params_ = info;
  transport_read_options(context_, true, &options_);
  socket_ = ws_socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ == INVALID_SOCKET) {
    Report(9967, kSiteSocket);
    return 9967;
  }
  int32_t r = BuildLocalAddress(info);
  if (r) return r;
  if (ws_bind(socket_, reinterpret_cast<SOCKADDR*>(&local_), sizeof local_) != 0) {
    ReportWsa(9955, WSAGetLastError(), kSiteBind);
    return 9955;
  }
  if (ws_listen(socket_, kBacklog) != 0) {
    ReportWsa(9956, WSAGetLastError(), kSiteListen);
    return 9956;
  }
  stop_ = 0;
  const int threads = options_.maxListeningThreads > 1 ? options_.maxListeningThreads : 1;
  for (int i = 0; i < threads; ++i) {
    // Each accept thread owns a reference, so the listener cannot go away under it. AcceptThread
    // releases it, or the lines below do when no thread could be made.
    AddRef();
    if (InterlockedIncrement(&acceptThreads_) == 1) acceptThreadsEnded_.Reset();
    HANDLE h = CreateThread(nullptr, 0, AcceptThread, this, 0, nullptr);
    if (h) {
      CloseHandle(h);
      continue;
    }
    if (InterlockedDecrement(&acceptThreads_) == 0) acceptThreadsEnded_.Set();
    Release();
  }
  return 0;
}

int32_t DKV_WINSOCK_LISTENER::StopListening() {
  // Set before the socket is closed, so that the accept failures this causes end the threads
  // without a report.
  stop_ = 1;
  const SOCKET s = socket_;
  socket_ = INVALID_SOCKET;
  if (s != INVALID_SOCKET) closesocket(s);
  // The accept threads end as their accept fails; waited for in steps.
  for (int step = 0; step < options_.maxListeningThreads && acceptThreads_ != 0; ++step) {
    WaitForSingleObject(acceptThreadsEnded_.GetHandle(), kStopStepMs);
  }
  return 0;
}

DWORD WINAPI DKV_WINSOCK_LISTENER::AcceptThread(LPVOID self) {
  auto* l = static_cast<DKV_WINSOCK_LISTENER*>(self);
  l->AcceptLoop();
  // The event is set before Release, which may destroy the listener and the event with it.
  if (InterlockedDecrement(&l->acceptThreads_) == 0) l->acceptThreadsEnded_.Set();
  l->Release();
  return 0;
}

void DKV_WINSOCK_LISTENER::AcceptLoop() {
  // A copy, because StopListening overwrites socket_ while this loop may still be running.
  const SOCKET listening = socket_;
  while (!stop_) {
    const SOCKET s = ws_accept(listening, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
      if (!stop_) ReportWsa(9957, WSAGetLastError(), kSiteAccept);
      return;
    }
    auto* c = new (std::nothrow) DKV_WINSOCK_CONNECTION(s, context_, params_, options_);
    if (!c) {
      closesocket(s);
      ReportWsa(9961, WSAGetLastError(), kSiteRefused);
      continue;
    }
    // Held while it is offered and brought into service.
    c->AddRef();
    if (sink_->AcceptConnection(c)) {
      // Pooled connections share the monitor; otherwise each gets a reader thread of its own.
      if (options_.threadPooling) {
        monitor_.AddSocket(s, c);
      } else {
        c->StartReader();
      }
    } else {
      ReportWsa(9961, WSAGetLastError(), kSiteRefused);
    }
    c->Release();
  }
}
