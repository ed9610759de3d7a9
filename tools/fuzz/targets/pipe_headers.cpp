// What a named-pipe peer sends: the input goes, after the open request, as
// the raw bytes of the pipe's socket (records of a u32 length and bytes) to
// a listener's server instance, which reads the transport's headers and
// bodies and hands whole messages to the service manager. The end of the
// input closes the pipe.
#include <sys/socket.h>
#include <sys/un.h>

#include <string>

#include <windows.h>

#include "../fuzz_target.h"
#include "dob/api/smi.h"

namespace {

std::string g_socket;

void listen_once() {
  static bool done = [] {
    char dir[] = "/tmp/kvfuzz-pipes-XXXXXX";
    if (!mkdtemp(dir)) abort();
    setenv("XDG_RUNTIME_DIR", dir, 1);
    g_socket = std::string(dir) + "/kvpipe/fuzz";
    SMI_SERVICE_MANAGER* manager = nullptr;
    smi_get_service_manager(&manager);
    SMI_LISTENER* l = nullptr;
    if (manager->CreateLocalListener(&l) != 0) abort();
    l->SetProperty("__DriverName", "NamedPipes");
    l->SetProperty("__ApplicationName", "fuzz");
    l->SetProperty("MaxMessageSize", "65536");
    if (int32_t r = l->StartListening(0)) {
      fprintf(stderr, "pipe_headers: listening failed (%08X) %s\n", (unsigned)r, l->GetErrorText());
      abort();
    }
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  listen_once();
  // Every instance may be taken for a moment: the listener makes the next
  // one when a client arrives.
  if (!WaitNamedPipeA("\\\\.\\PIPE\\fuzz", NMPWAIT_WAIT_FOREVER)) {
    fprintf(stderr, "pipe_headers: no instance (%lu)\n", (unsigned long)GetLastError());
    abort();
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  memcpy(a.sun_path, g_socket.c_str(), g_socket.size() + 1);
  if (fd < 0 || connect(fd, (sockaddr*)&a, sizeof a) != 0) abort();
  const char open = 'C';
  uint8_t status = 0xFF;
  if (send(fd, &open, 1, MSG_NOSIGNAL) != 1 || recv(fd, &status, 1, 0) != 1) abort();
  if (status == 0 && size) send(fd, data, size, MSG_NOSIGNAL);
  close(fd);
  return 0;
}
