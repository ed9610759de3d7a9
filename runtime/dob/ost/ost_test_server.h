// Test support: a server of the ORB client library in this process,
// serving one object on a free loopback port from a thread of its own
// until the test ends.
#pragma once

#include <gtest/gtest.h>

#include <thread>

#include "ostocc.h"

namespace osttest {

class Server {
 public:
  // Serves the object of the key and interface through the servant; ref()
  // is null when the server could not start.
  void start(const char* key, const char* repository_id, OstServant servant, void* data) {
    OstStatus st{};
    orb_ = new_OstORB(&st, nullptr, nullptr);
    server_ = new_OstServer(&st, orb_, nullptr, 0);
    if (!server_) return;
    ref_ = OstServer_activate(&st, server_, key, repository_id, servant, data);
    serving_ = std::thread([this] {
      OstStatus s{};
      OstServer_serve(&s, server_, 0);
    });
  }
  ~Server() {
    if (server_) OstServer_stop(server_);
    if (serving_.joinable()) serving_.join();
    OstStatus st{};
    if (ref_) delete_OstObjectRef(&st, ref_);
    delete_OstServer(server_);
  }
  OstObjectRef* ref() const { return ref_; }

 private:
  OstORB* orb_ = nullptr;
  OstServer* server_ = nullptr;
  OstObjectRef* ref_ = nullptr;
  std::thread serving_;
};

}  // namespace osttest
