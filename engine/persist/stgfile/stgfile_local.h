// The objects of one storage-file tree and the operations shared by the
// storage, the stream, the format reader and writer and the entry points.
#ifndef KV_PERSIST_STGFILE_LOCAL_H
#define KV_PERSIST_STGFILE_LOCAL_H

#include <stdint.h>

#include <functional>
#include <string>

#include "kvstgfile.h"
#include "shmi.h"

namespace kvstgfile {

struct Tree;
struct Storage;
struct Stream;

// Deepest nesting of storages below a root, in a tree and in a file.
constexpr uint32_t kMaxDepth = 256;

enum RootKind : uint32_t { kFileRoot = 1, kStorageKind = 1, kStreamKind = 2, kMemoryRoot = 3 };

// One tree: its pool, its root, what it is written to, and how many of its
// objects are still referenced. The tree ends (its pool with every object)
// once its root has been let go of and no object is referenced any more.
struct Tree {
  KVSTG_POOL* pool;
  Storage* root;
  uint32_t kind;          // kFileRoot or kMemoryRoot
  std::string* path;      // file root: the file's name (code page 932)
  bool temporary;         // file root of a nameless file: deleted, not written, at the end
  bool changed;           // file root: the tree is not what the file holds; an unchanged tree is not written back
  bool ended;             // the root was released: elements answer STG_E_REVERTED
  bool walking;           // the tree's references are being dropped
  uint32_t live;          // objects with references
};

struct Storage {
  IStorage iface;
  char* name;              // code page 932, in the pool
  STATSTG stat;            // wide name on the general heap, kind, class
  char tag[12];            // "KV STORAGE"
  volatile long refs;
  Storage* parent;
  Storage* first_sub;
  Storage* next;
  Stream* first_stream;
  uint32_t subs;
  uint32_t streams;
  Tree* tree;
  uint32_t depth;          // 0 for the root
  bool removed;            // replaced in its parent
};

struct Stream {
  IStream iface;
  char* name;
  STATSTG stat;
  char tag[12];            // "KV STREAM"
  volatile long refs;
  Storage* parent;
  Stream* next;
  DataBlob* blob;          // the bytes after the blob's header
  uint32_t length;
  uint32_t read_at;        // read position in the data
  Tree* tree;
  bool removed;
};

// Names: ANSI (code page 932) to wide and back.
std::u16string wide_name(const char* ansi, uint32_t length);
// A pool copy of the wide name in code page 932; null when it cannot be
// converted.
char* ansi_name(Tree* tree, const OLECHAR* name);
bool same_name(const OLECHAR* a, const OLECHAR* b);

// Making objects: each is born with one reference for its creator and one
// for its place in the tree (a root: the one its tree holds).
Tree* tree_new(uint32_t kind);
Storage* storage_new(Tree* tree, Storage* parent, const char* ansi, const OLECHAR* wide);
Stream* stream_new(Tree* tree, Storage* parent, const char* ansi, const OLECHAR* wide);
// Appending to a storage's lists, in creation order.
void append_stream(Storage* dir, Stream* s);
void append_storage(Storage* dir, Storage* sub);
// Drops the references the tree holds on an element and everything below
// it, marking them removed; objects nobody else holds are freed.
void unlink_stream(Storage* dir, Stream* s);
void unlink_storage(Storage* dir, Storage* sub);
// A storage or stream lost its last reference.
void storage_dead(Storage* s);
void stream_dead(Stream* s);
// Ends the tree once the root is let go of: marks it ended, drops the
// tree's references and frees the pool when nothing is held any more.
void tree_end(Tree* tree);
// The root's user let go of it: a file root writes its file (a temporary
// one is deleted instead), then the tree ends.
void root_end(Tree* tree);

// The operation tables.
extern const IStorageVtbl kStorageVtbl;
extern const IStreamVtbl kStreamVtbl;
inline Storage* storage_of(IStorage* s) { return reinterpret_cast<Storage*>(s); }
inline Stream* stream_of(IStream* s) { return reinterpret_cast<Stream*>(s); }
bool is_our_storage(IStorage* s);
// Copies an element's record for Stat with the size given; the name from
// the task allocator unless flag has STATFLAG_NONAME.
HRESULT fill_stat(const STATSTG& stat, uint32_t size, DWORD flag, STATSTG* out);
bool is_iid(const IID* iid, uint32_t data1);

// The format. Serializes the tree of a root, with the magic and the end
// marker, through put in pieces in file order (false once put fails), or
// into one string.
using TreePut = std::function<bool(const void* bytes, size_t n)>;
bool write_tree(Storage* root, const TreePut& put);
std::string write_tree(Storage* root);
// Reads a tree's records into an empty root; S_OK, or E_FAIL for a bad
// magic or a record whose lengths, counts or depth the bytes cannot hold
// (the reason in the debug trace).
HRESULT read_tree(Storage* root, const uint8_t* bytes, uint32_t size);

// The stream's bytes (length of them).
const uint8_t* stream_bytes(Stream* s);
// Appends bytes to a stream; S_OK or STG_E_INSUFFICIENTMEMORY.
HRESULT stream_append(Stream* s, const void* bytes, uint32_t n);

}  // namespace kvstgfile

#endif
