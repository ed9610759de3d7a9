// The call benchmark's gRPC peer, a 64-bit program of its own:
//   grpcpeer --serve PORT         a synchronous unary server of Calc.F on
//                                 127.0.0.1:PORT (F answers a + 1); prints
//                                 "listening", ends when its input closes.
//   grpcpeer --clients PORT N     N clients, each with a channel (a TCP
//                                 connection) and a thread of its own; prints
//                                 "ready" once every client has called once
//                                 ("failed" if one could not), then for each
//                                 line of input runs one round of calls and
//                                 prints its time in nanoseconds ("failed"
//                                 when a call failed); ends when its input
//                                 closes.
#include <grpcpp/grpcpp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "calc.grpc.pb.h"
#include "call_crowd.h"

namespace {

// The benchmark's string argument, as the proxy calls send it.
constexpr const char* kText = "twelve bytes";

std::string address(const std::string& port) { return "127.0.0.1:" + port; }

class Calc final : public grpcpeer::Calc::Service {
  grpc::Status F(grpc::ServerContext*, const grpcpeer::FRequest* request, grpcpeer::FReply* reply) override {
    reply->set_result(request->a() + 1);
    return grpc::Status::OK;
  }
};

void wait_for_input_end() {
  char ignored;
  while (read(0, &ignored, 1) > 0) {
  }
}

int serve(const std::string& port) {
  Calc service;
  grpc::ServerBuilder builder;
  int bound = 0;
  builder.AddListeningPort(address(port), grpc::InsecureServerCredentials(), &bound);
  builder.RegisterService(&service);
  std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  if (!server || bound == 0) {
    fprintf(stderr, "grpcpeer: cannot listen on %s\n", address(port).c_str());
    return 1;
  }
  printf("listening\n");
  fflush(stdout);
  wait_for_input_end();
  server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
  return 0;
}

// One client: a channel of its own (its own subchannel, so its own TCP
// connection) and a stub.
struct Client {
  std::unique_ptr<grpcpeer::Calc::Stub> stub;
  bool open(const std::string& port) {
    grpc::ChannelArguments args;
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    std::shared_ptr<grpc::Channel> channel =
        grpc::CreateCustomChannel(address(port), grpc::InsecureChannelCredentials(), args);
    if (!channel->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(10))) return false;
    stub = grpcpeer::Calc::NewStub(channel);
    return true;
  }
  // f(n, kText); -1 when the call failed.
  int32_t call(int32_t n) {
    grpc::ClientContext context;
    grpcpeer::FRequest request;
    request.set_a(n);
    request.set_b(kText);
    grpcpeer::FReply reply;
    return stub->F(&context, request, &reply).ok() ? reply.result() : -1;
  }
  void close() { stub.reset(); }
};

int clients(const std::string& port, int count) {
  Crowd<Client> crowd(count, port);
  printf(crowd.ok() ? "ready\n" : "failed\n");
  fflush(stdout);
  char line[64];
  while (crowd.ok() && fgets(line, sizeof line, stdin)) {
    const auto start = std::chrono::steady_clock::now();
    crowd.round();
    const auto took = std::chrono::steady_clock::now() - start;
    if (crowd.ok())
      printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
    else
      printf("failed\n");
    fflush(stdout);
  }
  return crowd.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--serve") == 0) return serve(argv[2]);
  if (argc == 4 && strcmp(argv[1], "--clients") == 0 && atoi(argv[3]) > 0) return clients(argv[2], atoi(argv[3]));
  fprintf(stderr, "usage: grpcpeer --serve PORT | --clients PORT COUNT\n");
  return 2;
}
