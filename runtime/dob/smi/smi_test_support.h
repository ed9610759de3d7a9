// What the message layer's tests share: a temporary folder, file texts, the
// runtime's strings, and a protected session bound to the thread.
#ifndef KV_DOB_SMI_TEST_SUPPORT_H
#define KV_DOB_SMI_TEST_SUPPORT_H

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/obthis.h"
#include "dob/api/smi.h"
#include "foundation/api/rtentry.h"
#include "rtthread.h"

namespace smitest {

inline SMI_SERVICE_MANAGER* Manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

// A listener on "Inproc" and a client connected to it; false when either
// could not be made.
inline bool OpenInproc(SMI_LISTENER** listener, SMI_CONNECTION** client) {
  if (Manager()->CreateLocalListener(listener) != 0) return false;
  (*listener)->SetProperty("__DriverName", "Inproc");
  if ((*listener)->StartListening(0) != 0 || Manager()->CreateLocalConnection(client) != 0) return false;
  (*client)->SetProperty("__DriverName", "Inproc");
  return (*client)->Connect() == 0;
}

// Ends what OpenInproc made and removes the manager's service 0. The
// listener stops first: a connection's last reference, let go later on
// another thread, may keep it alive after its removal, and the process's
// one in-process listener would still take connections.
inline void CloseInproc(SMI_LISTENER* listener, SMI_CONNECTION* client) {
  client->Release();
  listener->StopListening();
  listener->CloseAllConnections();
  Manager()->RemoveListener(listener);
  Manager()->SetService(0, nullptr);
}

// The first long of a message's body, -1 when it has none.
inline int32_t FirstLong(SMIMSG* m) {
  DataIter* it = nullptr;
  int32_t v = -1;
  if (m->GetBodyIterator(&it) != 0) return v;
  shmi_DataIter_GetLong(it, &v);
  shmi_DataIter_Release(it);
  return v;
}

// The whole image of a message: buffer header, routing header and body.
inline std::string MessageImage(SMIMSG* m) {
  DataIter* it = m->GetBlobIterator();
  std::string out(reinterpret_cast<const char*>(shmi_DataIter_GetBlockPointer(it)), shmi_DataIter_GetSize(it));
  shmi_DataIter_Release(it);
  return out;
}

// A received message: the image written by one block write.
inline SMIMSG* Received(const std::string& image) {
  SMIMSG* m = smi_new_message(static_cast<uint32_t>(image.size()));
  m->DoingBlockWrite();
  memcpy(m->GetBlockPointer(static_cast<uint32_t>(image.size())), image.data(), image.size());
  m->Advance(static_cast<uint32_t>(image.size()));
  return m;
}

// A synchronous request of service 0 and its reply's first long; -1 when no
// reply came.
inline int32_t Call(SMI_CONNECTION* c) {
  SMIMSG* m = c->CreateMessage();
  m->InitRequest(0, 0);
  uint32_t number = 0;
  m->GetSequenceNumber(&number);
  int32_t value = -1;
  if (c->Send(m, 1) == 0) {
    SMIMSG* reply = nullptr;
    if (c->WaitForReply(number, &reply) == 0 && reply) {
      value = FirstLong(reply);
      reply->Release();
    }
  }
  m->Release();
  return value;
}

// A new private folder, removed with what it holds when the program ends.
inline std::string TempDir() {
  struct Folders {
    std::vector<std::string> made;
    ~Folders() {
      for (const std::string& d : made) std::filesystem::remove_all(d);
    }
  };
  static Folders folders;
  char pattern[] = "/tmp/smi_test_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return "/nonexistent-folder";
  folders.made.push_back(dir);
  return dir;
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Resource(int id) {
  char text[600] = "";
  LoadStringA(rt_lib_instance(), static_cast<UINT>(id), text, sizeof text);
  return text;
}

// A session record whose protection word is set, bound to the calling
// thread while the object lives.
class ProtectedSession {
 public:
  ProtectedSession() : record_(sizeof(obThis), 0) {
    if (!rt_thread_slots_ready()) rt_alloc_thread_slots();
    ctx()->protected_session = 1;
    rt_move_thread(ctx());
  }
  ~ProtectedSession() { rt_move_thread(nullptr); }
  obThis* ctx() { return reinterpret_cast<obThis*>(record_.data()); }

 private:
  std::vector<uint8_t> record_;
};

}  // namespace smitest

#endif
