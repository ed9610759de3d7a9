// Rebuilding a definition from a report file, from a storage opened on a
// full-state block, or from any open storage: the image in "object" when
// it reads, else the compiled "source"; then the OLE objects' data and the
// lookup of the child definitions.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzcompile.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "kvrzimage.h"
#include "kvroi.h"
#include "persist/api/rzelements.h"
#include "persist/api/rzreportfile.h"
#include "present/api/rzlayout.h"
#include "reportfile_local.h"

using namespace rzstg;

namespace {

constexpr WORD kPoolPage = 8192;
// The kind Stat gives the root of a storage held in memory.
constexpr DWORD kMemoryRoot = 3;

// The instance a loader hands out: the session bound as the compiler binds
// it, no libraries.
void bind(RZ_INSTANCE* in, obThis* C) {
  in->runtime_context = C;
  in->library_names = nullptr;
  in->library_count = 0;
  in->library_list = nullptr;
}

// Keeps the root's name as the file child definitions are read from,
// unless a name is kept already or the root lives in memory.
void keep_file_name(RZ_INSTANCE* in, RZ_NESTED_DEF_STORE* store, IStorage* root) {
  if (store->file_name) return;
  KVROI_Init();
  STATSTG st = {};
  if (root->lpVtbl->Stat(root, &st, 0) == S_OK && st.pwcsName) {
    if (st.type != kMemoryRoot) {
      size_t n = 0;
      while (st.pwcsName[n]) ++n;
      auto* copy = static_cast<WCHAR*>(kvstg_alc(in->pool, static_cast<DWORD>((n + 1) * sizeof(WCHAR)), in->sub));
      if (copy) {
        memcpy(copy, st.pwcsName, (n + 1) * sizeof(WCHAR));
        store->file_name = copy;
      }
    }
    CoTaskMemFree(st.pwcsName);
  }
  KVROI_Term();
}

// The OLE data and the child-definition lookup of a report file's root.
void load_extras(RZ_INSTANCE* in, IStorage* root) {
  if (rzHasOleObjects(in)) {
    IStorage* ole = open_storage(root, "olestg", kOpenRead);
    if (!ole) return;
    release(ole);
    rzLoadOleObjects(in, root, RZ_TOP_DEFINITION);
  }
  IStorage* children = open_storage(root, "rzstg", kOpenRead);
  if (!children) return;
  if (RZ_NESTED_DEF_STORE* store = rzNestedDefStore(in)) {
    keep_file_name(in, store, root);
    if (IStream* lookup = open_stream(children, "rzlookup", kOpenRead)) {
      if (SH_HASH* hash = rzLoadLookup(lookup, in)) store->lookup = hash;
      release(lookup);
    }
  }
  release(children);
}

}  // namespace

namespace rzrf {

RZ_INSTANCE* read_image(IStream* stream, KVSTG_POOL* pool, obThis* C) {
  rzImageReader r;
  rzImageReaderBegin(&r, pool, nullptr, C);
  RZ_INSTANCE* in = nullptr;
  if (rzImageReadStream(&r, reinterpret_cast<OS_STREAM*>(stream)))
    in = static_cast<RZ_INSTANCE*>(rzImageResolveInstance(&r, 1));
  rzImageFreeTable(&r, in ? 0 : r.count);
  if (!in) return nullptr;
  in->pool = pool;
  in->sub = nullptr;
  rzInstanceRegister(in);
  rzGridColsBuild(in);
  return in;
}

RZ_INSTANCE* load_definition(IStorage* storage, obThis* C, const char* label, uint16_t number) {
  KVSTG_POOL* pool = kvstg_begin_nofast(kPoolPage);
  if (!pool) return nullptr;
  kvstg_set_pool_name(pool, nullptr, label);
  IStream* object = open_stream(storage, element_name("object", number).c_str(), kOpenRead);
  if (!object) {
    kvstg_end(pool);
    return nullptr;
  }
  RZ_INSTANCE* in = read_image(object, pool, C);
  release(object);
  if (!in) {
    // The compiled definition lives in the pool the compiler made.
    in = rzLoadSource(storage, C, pool, nullptr, number);
    kvstg_end(pool);
  }
  if (in) bind(in, C);
  return in;
}

}  // namespace rzrf

extern "C" RZ_INSTANCE* rzLoadSource(IStorage* storage, obThis* C, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                                     uint16_t number) {
  IStream* stream = open_stream(storage, rzrf::element_name("source", number).c_str(), kOpenRead);
  if (!stream) return nullptr;
  RZ_INSTANCE* in = nullptr;
  DWORD length = 0;
  char* text = stream_length(stream, &length) && length < UINT32_MAX
                   ? static_cast<char*>(kvstg_alc(pool, length + 1, sub))
                   : nullptr;
  if (text) {
    Buffered source(stream, false);
    DWORD got = 0;
    // A stream shorter than its length is compiled as far as it goes.
    while (got < length && source.read(text + got, 1)) ++got;
    text[got] = 0;
    if (source.ok() || got > 0) {
      char errors[RZ_COMPILE_ERROR_SIZE] = "";
      in = rzCompile(text, errors, C, 0);
    }
    kvstg_fee(pool, text);
  }
  release(stream);
  return in;
}

extern "C" RZ_NESTED_DEF_STORE* rzNestedDefStore(RZ_INSTANCE* in) {
  if (!in) return nullptr;
  if (!in->report_document) {
    auto* store = static_cast<RZ_NESTED_DEF_STORE*>(kvstg_alc(in->pool, sizeof(RZ_NESTED_DEF_STORE), in->sub));
    if (!store) return nullptr;
    memset(store, 0, sizeof *store);
    in->report_document = store;
  }
  return in->report_document;
}

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadFile(const WCHAR* file, obThis* C) {
  if (!file) return nullptr;
  IStorage* root = nullptr;
  if (KVStgOpenStorage(file, nullptr, kOpenFileRead, nullptr, 0, &root) != S_OK || !root) return nullptr;
  RZ_INSTANCE* in = rzrf::load_definition(root, C, "rzLoadFile", RZ_TOP_DEFINITION);
  if (in) load_extras(in, root);
  release(root);
  return in;
}

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadFileBlob(const void*, DWORD, obThis* C, IStorage* storage) {
  if (!storage) return nullptr;
  RZ_INSTANCE* in = rzrf::load_definition(storage, C, "rzLoadFileBlob", RZ_TOP_DEFINITION);
  if (in) load_extras(in, storage);
  return in;
}

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadStorage(IStorage* storage, obThis* C) {
  return storage ? rzrf::load_definition(storage, C, "rzLoadRZ", RZ_TOP_DEFINITION) : nullptr;
}
