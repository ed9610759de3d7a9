// Test support: a process serving a script application over the "Winsock"
// transport on a loopback port, for tests and benchmarks that start it in a
// process of its own. It builds the application's library, opens the main
// session over it, listens, prints "listening" and serves until its
// standard input ends. A program using it links the assembler
// (kv_test_pasm) and depends on the runtime library target (kvvm70j).
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "app_library.h"
#include "core/api/obliblist.h"
#include "core/api/oblocalsession.h"
#include "core/api/obprocmgr.h"
#include "core/api/rtvmstate.h"
#include "dob/api/dkvlistener.h"
#include "winsock.h"

namespace kvtest {

// Serves the application class of the source, its library written at the
// path, on the port ("ThreadPooling" as given); "" after the input ended,
// else the reason it could not serve.
inline std::string serve_app_until_input_ends(const std::string& library, const std::string& application,
                                              const std::string& source, const std::string& port,
                                              const char* pooling = "0") {
  std::string error = build_app_library(library, application, source);
  if (!error.empty()) return error;
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  {
    obtest::Session main(KV_BIN_DIR "/kvvm70j.dll");
    obThis* ctx = main.ctx();
    const char* names[] = {library.c_str()};
    ob_set_liblist(ctx, names, 1);
    ob_open_system_type_group(ctx);
    ob_set_default_appl(ctx, library.c_str(), application.c_str());
    rt_vm_state(ctx)->error_no_box = 1;
    ob_register_main_session(ctx);
    DKV_LISTENER* listener = DKV_LISTENER::Create(ob_get_local_session(ctx));
    if (!listener) {
      error = "no listener";
    } else {
      listener->SetProperty("__DriverName", "Winsock");
      listener->SetProperty("__Location", "127.0.0.1");
      listener->SetProperty("__ApplicationName", port.c_str());
      listener->SetProperty("ThreadPooling", pooling);
      if (listener->Listen() != 0) {
        error = listener->GetErrorText();
      } else {
        printf("listening\n");
        fflush(stdout);
        char ignored;
        while (read(0, &ignored, 1) > 0) {
        }
        listener->StopListening();
      }
      listener->Release();
    }
    OB_PROCESS_MGR* manager = nullptr;
    if (ob_get_process_mgr(&manager) >= 0 && manager) manager->ShutdownSessions();
    ob_free_process_mgr();
    ob_detach_local_session(ctx);
  }
  WSACleanup();
  return error;
}

}  // namespace kvtest
