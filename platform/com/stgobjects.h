// The objects behind the storage, stream and enumerator interfaces of one
// open compound file. The file's elements live in memory; the file is written
// whole when a change is committed and when its last interface is released.
#ifndef KVPLAT_STGOBJECTS_H
#define KVPLAT_STGOBJECTS_H

#include <string>

#include "cfb_tree.h"
#include "objidl.h"

namespace stg {

struct Doc {
  ULONG refs = 1;
  std::string host_path;  // empty when the file lives in `bytes`
  ILockBytes* bytes = nullptr;  // held; the file's bytes are written through it
  bool delete_on_release = false;  // the file goes with the last interface
  std::u16string name;  // as the caller gave it (the root's Stat name)
  bool writable = false;
  bool dirty = false;
  cfb::Tree tree;
};

void doc_add_ref(Doc* d);
void doc_release(Doc* d);
// Writes the file when it has changed; S_OK or STG_E_WRITEFAULT/STG_E_MEDIUMFULL.
HRESULT doc_flush(Doc* d);
// The byte image of `d` written whole through its byte array.
HRESULT doc_flush_bytes(Doc* d, const std::vector<uint8_t>& image);

// A new interface on an element; each holds a reference to its file.
IStorage* new_storage(Doc* d, cfb::Node* n, DWORD mode);
IStream* new_stream(Doc* d, cfb::Node* n, DWORD mode);

// Element names: 1 to 31 code units, none of '/', '\\', ':', '!'.
HRESULT check_name(LPCOLESTR name, std::u16string& out);
// S_OK, STG_E_INVALIDFLAG for a bad access value, STG_E_INVALIDFUNCTION for
// the modes not served (transacted, delete on release).
HRESULT check_mode(DWORD mode);
inline bool mode_writes(DWORD mode) { return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE; }
// Fills a STATSTG for an element (the name from the task allocator unless
// STATFLAG_NONAME).
HRESULT fill_stat(const cfb::Node* n, const std::u16string& name, DWORD mode, DWORD flag, STATSTG* out);
bool is_iid(const IID* iid, DWORD data1);

}  // namespace stg

#endif
