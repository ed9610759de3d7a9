// Compound files: the input opened as a compound file, every storage and
// stream listed and read, its tree copied into a new file that must open
// again, and one change written back through a read-write open (create,
// rename, destroy), which the next open must read again.
#include <string>

#include "../fuzz_target.h"
#include "objidl.h"

namespace {

void walk(IStorage* stg, int depth) {
  IEnumSTATSTG* e = nullptr;
  if (stg->lpVtbl->EnumElements(stg, 0, nullptr, 0, &e) != S_OK) return;
  STATSTG st;
  ULONG got = 0;
  while (e->lpVtbl->Next(e, 1, &st, &got) == S_OK && got == 1) {
    if (st.type == STGTY_STORAGE && depth < 8) {
      IStorage* sub = nullptr;
      if (stg->lpVtbl->OpenStorage(stg, st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub) == S_OK) {
        walk(sub, depth + 1);
        sub->lpVtbl->Release(sub);
      }
    } else if (st.type == STGTY_STREAM) {
      IStream* s = nullptr;
      if (stg->lpVtbl->OpenStream(stg, st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
        char buf[1024];
        ULONG n = 0;
        while (s->lpVtbl->Read(s, buf, sizeof buf, &n) == S_OK && n > 0) {
        }
        s->lpVtbl->Release(s);
      }
    }
    CoTaskMemFree(st.pwcsName);
  }
  e->lpVtbl->Release(e);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile scratch("fuzz.cfb");
  const char* file = scratch.write(data, size);
  std::u16string name(file, file + strlen(file));
  IStorage* root = nullptr;
  if (StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root) != S_OK) return 0;
  walk(root, 0);
  static const FuzzScratchFile copy_scratch("copy.cfb");
  const std::u16string copy_name(copy_scratch.path(), copy_scratch.path() + strlen(copy_scratch.path()));
  IStorage* copy = nullptr;
  if (StgCreateDocfile(copy_name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy) != S_OK) abort();
  root->lpVtbl->CopyTo(root, 0, nullptr, nullptr, copy);
  copy->lpVtbl->Release(copy);
  root->lpVtbl->Release(root);
  if (StgOpenStorage(copy_name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &copy) != S_OK) abort();
  walk(copy, 0);
  copy->lpVtbl->Release(copy);
  if (StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root) != S_OK) abort();
  IStream* s = nullptr;
  if (root->lpVtbl->CreateStream(root, u"fuzz", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s) == S_OK) {
    ULONG n = 0;
    s->lpVtbl->Write(s, data, static_cast<ULONG>(size < 5000 ? size : 5000), &n);
    s->lpVtbl->Release(s);
  }
  root->lpVtbl->RenameElement(root, u"fuzz", u"fuzzed");
  root->lpVtbl->DestroyElement(root, u"fuzzed");
  root->lpVtbl->Release(root);
  // What was written is a compound file again.
  if (StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root) != S_OK) abort();
  walk(root, 0);
  root->lpVtbl->Release(root);
  return 0;
}
