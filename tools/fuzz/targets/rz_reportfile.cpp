// Any bytes as a report file, read by the report-file loaders from disk
// (rzLoadFile, then rzLoadData into its control and rzLoadRZ of a child
// definition) and as a storage block (rzLoadFileBlob): what loads writes
// its syntax and is freed whole.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvrzentries.h"
#include "kvstgfile.h"

namespace {

// A loaded definition answers Describe and goes.
void describe_and_free(RZ_INSTANCE* in) {
  KVSTG_POOL* out = kvstg_begin(0);
  FuzzWritten(in, out);
  kvstg_end(out);
  rzFree(in);
}

// The child definition the seed's lookup names.
const char kChild[] = "d_child";

// A loaded instance shown in a control that takes the file's rows.
void show(RZ_INSTANCE* in, const WCHAR* file) {
  in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  if (!window) {
    rzFree(in);
    return;
  }
  rzLoadData(file, window);
  if (RZ_INSTANCE* child = rzLoadRZ(in, kChild)) describe_and_free(child);
  DestroyWindow(window);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  char path[] = "/tmp/fuzz_reportfileXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) abort();
  const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (written) {
    WCHAR name[sizeof path];
    for (size_t i = 0; i < sizeof path; ++i) name[i] = static_cast<unsigned char>(path[i]);
    if (RZ_INSTANCE* in = rzLoadFile(name, nullptr)) show(in, name);
  }
  unlink(path);
  IStorage* root = nullptr;
  if (KVStgOpenMemory(data, static_cast<DWORD>(size), nullptr, 0, nullptr, 0, &root) == S_OK && root) {
    if (RZ_INSTANCE* in = rzLoadFileBlob(data, static_cast<DWORD>(size), nullptr, root)) describe_and_free(in);
    root->lpVtbl->Release(root);
  }
  return 0;
}
