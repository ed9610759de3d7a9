// The server side of the Winsock transport: binds a TCP port, runs the
// accept threads and brings every accepted connection into service, with
// a reader thread of its own or through the socket watch manager.
#ifndef KV_DOB_TRANSPORTS_WINSOCK_LISTENER_H
#define KV_DOB_TRANSPORTS_WINSOCK_LISTENER_H

#include <winsock.h>

#include "dob/api/smi.h"
#include "socket_monitor.h"
#include "transport_options.h"
#include "winsock_object.h"

class DKV_WINSOCK_LISTENER final : public WinsockObject<SMI_TRANSPORT_LISTENER> {
 public:
  explicit DKV_WINSOCK_LISTENER(SMI_OBJECT* context);

  void DeletingDestructor(uint32_t flags) override;
  int32_t SetAcceptSink(SMI_ACCEPT_SINK* sink) override;
  int32_t Listen(const SMI_CONNECT_INFO* info) override;
  int32_t StopListening() override;

  // Accept threads now running, and the watch manager (for the tests).
  int32_t AcceptThreads() const { return acceptThreads_; }
  DKV_SOCKET_MONITOR* Monitor() { return &monitor_; }

 private:
  ~DKV_WINSOCK_LISTENER();
  int32_t BuildLocalAddress(const SMI_CONNECT_INFO* info);
  void AcceptLoop();
  static DWORD WINAPI AcceptThread(LPVOID self);

  SOCKET socket_ = INVALID_SOCKET;
  SOCKADDR_IN local_{};
  TransportOptions options_{};
  const SMI_CONNECT_INFO* params_ = nullptr;
  SMI_ACCEPT_SINK* sink_ = nullptr;
  volatile int32_t stop_ = 0;
  volatile long acceptThreads_ = 0;
  SyncEvent acceptThreadsEnded_{TRUE, TRUE};
  DKV_SOCKET_MONITOR monitor_;
};

#endif
