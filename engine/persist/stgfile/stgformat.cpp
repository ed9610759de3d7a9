// The storage file's bytes: the writer of a tree and its reader, which
// checks every length, count and the nesting depth against the bytes left
// before it allocates anything.
#include <string.h>

#include <string>
#include <unordered_set>

#include "kvplat_base.h"
#include "stgfile_local.h"

namespace kvstgfile {
namespace {

static_assert(sizeof(KVSTG_MAGIC) == KVSTG_MAGIC_LENGTH + 1, "the magic text has 65 characters");

void put_u32(std::string& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.append(b, 4);
}

void put_name(std::string& out, const char* name) {
  const uint32_t n = static_cast<uint32_t>(strlen(name)) + 1;
  put_u32(out, n);
  out.append(name, n);
}

// The smallest records: a stream (kind, name length, a NUL, data length)
// and a storage (kind, name length, a NUL, sub-storage count).
constexpr uint32_t kLeastRecord = 13;

struct Reader {
  const uint8_t* at;
  uint32_t left;
  const char* fault = nullptr;

  bool u32(uint32_t& v) {
    if (left < 4) return fail("a number runs past the end");
    v = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
        static_cast<uint32_t>(at[3]) << 24;
    at += 4;
    left -= 4;
    return true;
  }
  // A name of n bytes ending in its NUL, none before it.
  bool name(const char*& text, uint32_t& n) {
    if (!u32(n)) return false;
    if (n == 0 || n > left) return fail("a name length exceeds the bytes left");
    if (at[n - 1] != 0 || memchr(at, 0, n - 1)) return fail("a name is not one NUL-ended text");
    text = reinterpret_cast<const char*>(at);
    at += n;
    left -= n;
    return true;
  }
  bool fail(const char* why) {
    if (!fault) fault = why;
    return false;
  }
};

bool read_body(Reader& r, Storage* dir, uint32_t& pending);

bool read_stream(Reader& r, Storage* dir, std::unordered_set<std::u16string>& names) {
  const char* name;
  uint32_t n, length;
  if (!r.name(name, n) || !r.u32(length)) return false;
  if (length > r.left) return r.fail("a stream's data length exceeds the bytes left");
  std::u16string wide = wide_name(name, n - 1);
  if (wide.empty()) return r.fail("a stream's name is empty or not code page 932");
  if (!names.insert(wide).second) return r.fail("two streams of one storage have one name");
  Stream* s = stream_new(dir->tree, dir, name, reinterpret_cast<const OLECHAR*>(wide.c_str()));
  if (!s) return r.fail("no memory for a stream");
  s->refs = 1;  // the tree's reference is the only one
  append_stream(dir, s);
  if (stream_append(s, r.at, length) != S_OK) return r.fail("no memory for a stream's bytes");
  r.at += length;
  r.left -= length;
  return true;
}

// Reads a storage's sub-storage count, its streams and its sub-storages;
// pending is the kind word read after the records, which belongs to what
// follows (a sibling, an ancestor's sibling or the end marker).
bool read_body(Reader& r, Storage* dir, uint32_t& pending) {
  uint32_t count;
  if (!r.u32(count)) return false;
  if (count > r.left / kLeastRecord) return r.fail("a sub-storage count exceeds what the bytes left can hold");
  if (!r.u32(pending)) return false;
  // Names are unique among a storage's streams and among its storages.
  std::unordered_set<std::u16string> streams, storages;
  while (pending == kStreamKind) {
    if (!read_stream(r, dir, streams) || !r.u32(pending)) return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (pending != kStorageKind) return r.fail("a sub-storage record does not start with kind 1");
    if (dir->depth + 1 > kMaxDepth) return r.fail("storages are nested too deep");
    const char* name;
    uint32_t n;
    if (!r.name(name, n)) return false;
    std::u16string wide = wide_name(name, n - 1);
    if (wide.empty()) return r.fail("a storage's name is empty or not code page 932");
    if (!storages.insert(wide).second) return r.fail("two storages of one storage have one name");
    Storage* sub = storage_new(dir->tree, dir, name, reinterpret_cast<const OLECHAR*>(wide.c_str()));
    if (!sub) return r.fail("no memory for a storage");
    sub->refs = 1;
    append_storage(dir, sub);
    if (!read_body(r, sub, pending)) return false;
  }
  return true;
}

// The bytes of a storage's records, its subtree's included; the writer
// takes its room once from it.
size_t storage_bytes(const Storage* s) {
  size_t n = 12 + strlen(s->name) + 1;
  for (const Stream* m = s->first_stream; m; m = m->next) n += 12 + strlen(m->name) + 1 + m->length;
  for (const Storage* c = s->first_sub; c; c = c->next) n += storage_bytes(c);
  return n;
}

// The record fields gather in a small buffer; a stream's data goes to the
// sink as it lies in its blob, after the fields before it.
struct TreeWriter {
  const TreePut& put;
  std::string fields;
  bool ok = true;

  bool flush() {
    if (ok && !fields.empty()) ok = put(fields.data(), fields.size());
    fields.clear();
    return ok;
  }
  void data(const uint8_t* bytes, size_t n) {
    if (flush() && n) ok = put(bytes, n);
  }
};

void write_storage(TreeWriter& w, Storage* s, uint32_t kind) {
  put_u32(w.fields, kind);
  put_name(w.fields, s->name);
  put_u32(w.fields, s->subs);
  for (Stream* m = s->first_stream; m; m = m->next) {
    put_u32(w.fields, kStreamKind);
    put_name(w.fields, m->name);
    put_u32(w.fields, m->length);
    w.data(stream_bytes(m), m->length);
  }
  for (Storage* c = s->first_sub; c; c = c->next) write_storage(w, c, kStorageKind);
}

}  // namespace

bool write_tree(Storage* root, const TreePut& put) {
  TreeWriter w{put, {}};
  put_u32(w.fields, KVSTG_MAGIC_LENGTH);
  w.fields.append(KVSTG_MAGIC, KVSTG_MAGIC_LENGTH);
  write_storage(w, root, root->tree->kind == kMemoryRoot ? kMemoryRoot : kStorageKind);
  put_u32(w.fields, KVSTG_END_MARKER);
  return w.flush();
}

std::string write_tree(Storage* root) {
  std::string out;
  out.reserve(4 + KVSTG_MAGIC_LENGTH + storage_bytes(root) + 4);
  write_tree(root, [&out](const void* bytes, size_t n) {
    out.append(static_cast<const char*>(bytes), n);
    return true;
  });
  return out;
}

HRESULT read_tree(Storage* root, const uint8_t* bytes, uint32_t size) {
  Reader r{bytes, size};
  uint32_t magic = 0, kind = 0, pending = 0;
  const char* name;
  uint32_t n;
  bool ok = r.u32(magic) && (magic == KVSTG_MAGIC_LENGTH || r.fail("the magic length is not 65")) &&
            (r.left >= KVSTG_MAGIC_LENGTH || r.fail("the magic runs past the end")) &&
            (memcmp(r.at, KVSTG_MAGIC, KVSTG_MAGIC_LENGTH) == 0 || r.fail("the magic text differs"));
  if (ok) {
    r.at += KVSTG_MAGIC_LENGTH;
    r.left -= KVSTG_MAGIC_LENGTH;
    // The root keeps the name it was opened with.
    ok = r.u32(kind) && (kind == kStorageKind || kind == kMemoryRoot || r.fail("the root's kind is not 1 or 3")) &&
         r.name(name, n) && read_body(r, root, pending) &&
         (pending == KVSTG_END_MARKER || r.fail("the records do not end with the end marker")) &&
         (r.left == 0 || r.fail("bytes follow the end marker"));
  }
  if (ok) return S_OK;
  std::string trace = std::string("storage file refused: ") + (r.fault ? r.fault : "a read failed") + "\n";
  OutputDebugStringA(trace.c_str());
  return E_FAIL;
}

}  // namespace kvstgfile
