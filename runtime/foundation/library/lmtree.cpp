// The directory tree of a library: search, placement of new records with
// the room a full node needs, removal of records and emptied nodes, and the
// pre-order listing.
#include <windows.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "kvcrt.h"
#include "lmint.h"

namespace {

using namespace lmlib;

LM_NODE* head(BYTE* img) { return reinterpret_cast<LM_NODE*>(img); }
LM_ENTRY* rec(BYTE* img, DWORD pos) { return reinterpret_cast<LM_ENTRY*>(img + pos); }
DWORD rec_size(const LM_ENTRY* e) { return LM_ENTRY_HEAD + e->name_length; }
// The multibyte comparison of names; where both names are single-byte
// characters up to their first difference that is byte order, without the
// multibyte walk.
int cmp(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  size_t i = 0;
  while (p[i] == q[i] && p[i] && p[i] < 0x80) ++i;
  if (p[i] < 0x80 && q[i] < 0x80) return p[i] < q[i] ? -1 : p[i] > q[i] ? 1 : 0;
  return _mbscmp(p, q);
}

// Most records a node can hold.
constexpr DWORD kMaxRecords = 3072 / (LM_ENTRY_HEAD + 2) + 1;

// Whether a node image is whole: its records, each a tagged record whose
// zero-terminated name fits the record area, fill exactly the bytes its free
// field leaves, no name comes twice, and its lowest and highest fields name
// its lowest and highest record. Every walk over a node's records, and every
// search, insert and removal, relies on this.
bool node_sound(const LMI_LIBRARY* lib, BYTE* img) {
  const LM_NODE* h = head(img);
  if (!tag_is(img, "NOD*") || h->free > lib->record_area) return false;
  const DWORD end = LM_NODE_HEAD + lib->record_area - h->free;
  WORD names[kMaxRecords];
  DWORD pos = LM_NODE_HEAD;
  for (WORD i = 0; i < h->count; ++i) {
    if (pos + LM_ENTRY_HEAD >= end) return false;
    const LM_ENTRY* e = rec(img, pos);
    if (!tag_is(e->tag, "ENT*") || e->name_length < 2 || pos + rec_size(e) > end) return false;
    if (e->name[e->name_length - 1] || memchr(e->name, 0, e->name_length - 1)) return false;
    names[i] = static_cast<WORD>(pos + LM_ENTRY_HEAD);
    pos += rec_size(e);
  }
  if (pos != end) return false;
  if (h->count == 0) return h->lowest == 0 && h->highest == 0;
  auto name = [img](WORD at) { return reinterpret_cast<const char*>(img + at); };
  if (std::find(names, names + h->count, h->lowest) == names + h->count ||
      std::find(names, names + h->count, h->highest) == names + h->count)
    return false;
  for (WORD i = 0; i < h->count; ++i)
    if ((names[i] != h->lowest && cmp(name(names[i]), name(h->lowest)) <= 0) ||
        (names[i] != h->highest && cmp(name(names[i]), name(h->highest)) >= 0))
      return false;
  // A name that comes twice: sorted by length and bytes, its records lie
  // next to each other.
  auto record_length = [img](WORD at) {
    return reinterpret_cast<const LM_ENTRY*>(img + at - LM_ENTRY_HEAD)->name_length;
  };
  std::sort(names, names + h->count, [&](WORD a, WORD b) {
    WORD la = record_length(a), lb = record_length(b);
    return la != lb ? la < lb : memcmp(name(a), name(b), la) < 0;
  });
  for (WORD i = 1; i < h->count; ++i)
    if (record_length(names[i - 1]) == record_length(names[i]) &&
        memcmp(name(names[i - 1]), name(names[i]), record_length(names[i])) == 0)
      return false;
  return true;
}

// Reads a node other than the root from the file: every node image the
// directory uses passes through here once.
int read_node(LMI_LIBRARY* lib, DWORD off, BYTE* img) {
  if (off < lib->lowest_data || (off - lib->start) % 512 || off + lib->node_size > lib->end) return LME_DAMAGED;
  lib->node_reads++;
  int rc = LM_ReadAt(lib, off, img, lib->node_size);
  if (rc) return rc;
  return node_sound(lib, img) ? 0 : LME_DAMAGED;
}

// The image of a node: the root from the header area, another from the node
// cache, read into it when missing.
int node_image(LMI_LIBRARY* lib, DWORD off, BYTE** img) {
  if (off == root_offset(lib)) {
    *img = lib->area + LM_ROOT_OFFSET;
    bool& sound = cache_root_sound(lib);
    if (!sound) sound = node_sound(lib, *img);
    return sound ? 0 : LME_DAMAGED;
  }
  if ((*img = cache_find(lib, off))) return 0;
  if (!(*img = cache_slot(lib, off))) return LME_IO;
  int rc = read_node(lib, off, *img);
  if (rc) cache_forget(lib, off);
  return rc;
}

// Writes a node; its image in the header area or the cache follows, and is
// dropped from the cache when the write failed (the file decides then).
int write_node(LMI_LIBRARY* lib, DWORD off, const BYTE* img) {
  if (lib->damaged || (off != root_offset(lib) && off < lib->lowest_data)) return LME_DAMAGED;
  BYTE* kept = off == root_offset(lib) ? lib->area + LM_ROOT_OFFSET : cache_slot(lib, off);
  if (kept && kept != img) memcpy(kept, img, lib->node_size);
  int rc = LM_WriteAt(lib, off, img, lib->node_size);
  if ((rc || !kept) && off != root_offset(lib)) cache_forget(lib, off);
  return rc;
}

// Lowest and highest names and the free space, from the records.
void recompute(LMI_LIBRARY* lib, BYTE* img) {
  LM_NODE* h = head(img);
  DWORD pos = LM_NODE_HEAD, used = 0;
  h->lowest = h->highest = 0;
  for (WORD i = 0; i < h->count; ++i) {
    LM_ENTRY* e = rec(img, pos);
    WORD name = static_cast<WORD>(pos + LM_ENTRY_HEAD);
    if (!h->lowest || cmp(e->name, reinterpret_cast<char*>(img + h->lowest)) < 0) h->lowest = name;
    if (!h->highest || cmp(e->name, reinterpret_cast<char*>(img + h->highest)) > 0) h->highest = name;
    used += rec_size(e);
    pos += rec_size(e);
  }
  h->free = static_cast<WORD>(lib->record_area - used);
}

// Appends a record behind the node's last one; its offset in the node.
DWORD append(LMI_LIBRARY* lib, BYTE* img, const LM_ENTRY* e) {
  LM_NODE* h = head(img);
  DWORD pos = LM_NODE_HEAD + (lib->record_area - h->free);
  memcpy(img + pos, e, rec_size(e));
  h->count++;
  h->free = static_cast<WORD>(h->free - rec_size(e));
  WORD name = static_cast<WORD>(pos + LM_ENTRY_HEAD);
  if (!h->lowest || cmp(e->name, reinterpret_cast<char*>(img + h->lowest)) < 0) h->lowest = name;
  if (!h->highest || cmp(e->name, reinterpret_cast<char*>(img + h->highest)) > 0) h->highest = name;
  return pos;
}

// Cuts the record at pos out of the node.
void remove_at(LMI_LIBRARY* lib, BYTE* img, DWORD pos) {
  LM_NODE* h = head(img);
  DWORD size = rec_size(rec(img, pos));
  DWORD end = LM_NODE_HEAD + (lib->record_area - h->free);
  memmove(img + pos, img + pos + size, end - pos - size);
  memset(img + end - size, 0, size);
  h->count--;
  recompute(lib, img);
}

// The node images one directory change touches, written together at its end.
class Nodes {
 public:
  explicit Nodes(LMI_LIBRARY* lib) : lib_(lib) {}
  int get(DWORD off, BYTE** img) {
    auto it = nodes_.find(off);
    if (it == nodes_.end()) {
      BYTE* img_in_file;
      int rc = node_image(lib_, off, &img_in_file);
      if (rc) return rc;
      it = nodes_.emplace(off, std::vector<BYTE>(img_in_file, img_in_file + lib_->node_size)).first;
    }
    *img = it->second.data();
    return 0;
  }
  int make(BYTE** img, DWORD* off) {
    DWORD offs[6];
    DWORD n = lib_->node_size / 512;
    int rc = LM_AllocBlocks(lib_, n, 1, offs);
    if (rc) return rc;
    *off = offs[0];
    std::vector<BYTE> buf(lib_->node_size, 0);
    memcpy(buf.data(), "NOD*", 4);
    head(buf.data())->free = static_cast<WORD>(lib_->record_area);
    *img = nodes_.emplace(*off, std::move(buf)).first->second.data();
    created_.push_back(*off);
    return 0;
  }
  void drop(DWORD off) { released_.push_back(off); }
  // New nodes, the changed ones, then the released blocks (the commit of
  // the open brings them to the disk together).
  int commit() {
    for (DWORD off : created_) {
      int rc = write_node(lib_, off, nodes_[off].data());
      if (rc) return rc;
    }
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
      if (is_created(it->first) || is_released(it->first)) continue;
      int rc = write_node(lib_, it->first, it->second.data());
      if (rc) return rc;
    }
    for (DWORD off : released_) {
      cache_forget(lib_, off);
      for (DWORD b = 0; b < lib_->node_size; b += 512) {
        int rc = LM_FreeBlock(lib_, off + b);
        if (rc) return rc;
      }
    }
    return 0;
  }

 private:
  bool is_created(DWORD off) const {
    for (DWORD c : created_)
      if (c == off) return true;
    return false;
  }
  bool is_released(DWORD off) const {
    for (DWORD c : released_)
      if (c == off) return true;
    return false;
  }
  LMI_LIBRARY* lib_;
  std::map<DWORD, std::vector<BYTE>> nodes_;
  std::vector<DWORD> created_, released_;
};

int search_from(LMI_LIBRARY* lib, DWORD off, const char* name) {
  lib->end_alloc = 0;
  const size_t length = strlen(name) + 1;
  for (DWORD steps = 0; steps < 1u << 22; ++steps) {
    BYTE* img;
    int rc = node_image(lib, off, &img);
    if (rc) return rc;
    LM_NODE* h = head(img);
    lib->search_node = off;
    int r = 0;
    if (h->count == 0) {
      r = LM_IN_NODE;
    } else if (int c = cmp(name, reinterpret_cast<char*>(img + h->lowest)); c < 0) {
      if (h->left) {
        off = h->left;
        continue;
      }
      r = LM_BELOW;
    } else if (c == 0) {
      lib->entry_node = off;
      lib->entry_pos = static_cast<WORD>(h->lowest - LM_ENTRY_HEAD);
      r = LM_FOUND;
    } else if (int d = cmp(name, reinterpret_cast<char*>(img + h->highest)); d > 0) {
      if (h->right) {
        off = h->right;
        continue;
      }
      r = LM_ABOVE;
    } else if (d == 0) {
      lib->entry_node = off;
      lib->entry_pos = static_cast<WORD>(h->highest - LM_ENTRY_HEAD);
      r = LM_FOUND;
    } else {
      // Only equality matters here: the stored length first, then the bytes.
      r = LM_IN_NODE;
      DWORD pos = LM_NODE_HEAD;
      for (WORD i = 0; i < h->count; ++i) {
        LM_ENTRY* e = rec(img, pos);
        if (e->name_length == length && memcmp(name, e->name, length) == 0) {
          lib->entry_node = off;
          lib->entry_pos = static_cast<WORD>(pos);
          r = LM_FOUND;
          break;
        }
        pos += rec_size(e);
      }
    }
    lib->search_result = r;
    return r;
  }
  return LME_DAMAGED;
}

int list_node(LMI_LIBRARY* lib, DWORD off, LM_LIST_CALLBACK cb, void* arg, DWORD depth) {
  if (depth > (lib->end - lib->start) / lib->node_size + 1) return LME_DAMAGED;
  if (off != root_offset(lib) && off + lib->node_size > lib->end) return 0;  // beyond the end: branch ends
  // A copy: the children's reads may replace cached images.
  BYTE* cached;
  int rc = node_image(lib, off, &cached);
  if (rc) return rc;
  std::vector<BYTE> buf(cached, cached + lib->node_size);
  BYTE* img = buf.data();
  DWORD pos = LM_NODE_HEAD;
  for (WORD i = 0; i < head(img)->count; ++i) {
    LM_ENTRY* e = rec(img, pos);
    cb(lib, e, arg);
    pos += rec_size(e);
  }
  DWORD left = head(img)->left, right = head(img)->right;
  if (left && (rc = list_node(lib, left, cb, arg, depth + 1))) return rc;
  if (right && (rc = list_node(lib, right, cb, arg, depth + 1))) return rc;
  return 0;
}

void set_parent(BYTE* img, DWORD parent) { head(img)->parent = parent; }

// The node at `off` (empty, two children) is replaced by the rightmost node
// of its left subtree; answers the offset of the node that now holds its place.
int replace_by_rightmost(LMI_LIBRARY* lib, Nodes& nodes, DWORD off, BYTE* img, DWORD* taker) {
  DWORD l = head(img)->left, r = head(img)->right;
  DWORD b = l;
  BYTE* bimg;
  int rc = nodes.get(b, &bimg);
  for (DWORD steps = 0; !rc && head(bimg)->right; ++steps) {
    if (steps > (lib->end - lib->start) / 512) return LME_DAMAGED;
    b = head(bimg)->right;
    rc = nodes.get(b, &bimg);
  }
  if (rc) return rc;
  if (b != l) {
    BYTE* bp;
    if ((rc = nodes.get(head(bimg)->parent, &bp))) return rc;
    head(bp)->right = head(bimg)->left;
    if (head(bimg)->left) {
      BYTE* bl;
      if ((rc = nodes.get(head(bimg)->left, &bl))) return rc;
      set_parent(bl, head(bimg)->parent);
    }
    head(bimg)->left = l;
    BYTE* limg;
    if ((rc = nodes.get(l, &limg))) return rc;
    set_parent(limg, b);
  }
  head(bimg)->right = r;
  BYTE* rimg;
  if ((rc = nodes.get(r, &rimg))) return rc;
  set_parent(rimg, b);
  *taker = b;
  return 0;
}

// Puts the subtree at `child` in the place of the node at `off`.
int take_place(LMI_LIBRARY* lib, Nodes& nodes, DWORD off, BYTE* img, DWORD child) {
  BYTE* cimg;
  int rc = nodes.get(child, &cimg);
  if (rc) return rc;
  if (off == root_offset(lib)) {
    // The root never moves: it takes the child's content.
    memcpy(img, cimg, lib->node_size);
    head(img)->parent = 0;
    for (DWORD c : {head(img)->left, head(img)->right}) {
      if (!c) continue;
      BYTE* g;
      if ((rc = nodes.get(c, &g))) return rc;
      set_parent(g, off);
    }
    nodes.drop(child);
    return 0;
  }
  DWORD parent = head(img)->parent;
  BYTE* pimg;
  if ((rc = nodes.get(parent, &pimg))) return rc;
  if (head(pimg)->left == off)
    head(pimg)->left = child;
  else
    head(pimg)->right = child;
  set_parent(cimg, parent);
  nodes.drop(off);
  return 0;
}

// Whether the name sorts above at least half of the node's records.
bool in_upper_half(BYTE* img, const char* name) {
  DWORD pos = LM_NODE_HEAD, below = 0;
  for (WORD i = 0; i < head(img)->count; ++i) {
    LM_ENTRY* r = rec(img, pos);
    below += cmp(r->name, name) < 0;
    pos += rec_size(r);
  }
  return 2 * below >= head(img)->count;
}

// Room in the full node at `off` for the record e, whose name lies within the
// node's range: a new node is put between the node and its left subtree
// (the name in the lower half of the node's records) or its right subtree,
// and takes the node's lowest (highest) records, half of its bytes, or the
// new record when it sorts below (above) the next record to move. Moving half,
// not just the room the new record needs, keeps the nodes full and the tree
// shallow; choosing the side by the name keeps it from leaning one way.
int split(LMI_LIBRARY* lib, Nodes& nodes, DWORD off, const LM_ENTRY* e, DWORD* place, DWORD* pos) {
  BYTE *img, *x;
  DWORD xoff;
  int rc = nodes.make(&x, &xoff);
  if (!rc) rc = nodes.get(off, &img);
  if (rc) return rc;
  const bool up = in_upper_half(img, e->name);
  DWORD& link = up ? head(img)->right : head(img)->left;
  set_parent(x, off);
  if (link) {
    BYTE* sub;
    if ((rc = nodes.get(link, &sub))) return rc;
    set_parent(sub, xoff);
  }
  (up ? head(x)->right : head(x)->left) = link;
  link = xoff;
  // Once half has moved the node has room: its records then fill at most
  // half of the area, and a record fills at most half of it.
  DWORD half = (lib->record_area - head(img)->free) / 2, moved = 0;
  for (;;) {
    if (moved >= half && head(img)->free >= rec_size(e)) {
      *place = off;
      *pos = append(lib, img, e);
      return 0;
    }
    DWORD at = (up ? head(img)->highest : head(img)->lowest) - LM_ENTRY_HEAD;
    LM_ENTRY* next = rec(img, at);
    int c = cmp(e->name, next->name);
    if (up ? c > 0 : c < 0) {
      *place = xoff;
      *pos = append(lib, x, e);
      return 0;
    }
    std::vector<BYTE> copy(reinterpret_cast<BYTE*>(next), reinterpret_cast<BYTE*>(next) + rec_size(next));
    moved += rec_size(next);
    remove_at(lib, img, at);
    append(lib, x, reinterpret_cast<LM_ENTRY*>(copy.data()));
  }
}

// A directory operation of a read-only open holds the commit lock, so that
// no commit writes in place while it reads nodes.
class Reading {
 public:
  explicit Reading(LMI_LIBRARY* lib) : lib_(lib), held_(!lib->locked) {
    rc_ = held_ ? commit_lock(lib) : 0;
    held_ = held_ && !rc_;
    if (!rc_) rc_ = cache_validate(lib);
  }
  ~Reading() {
    if (held_) commit_unlock(lib_);
  }
  int rc() const { return rc_; }

 private:
  LMI_LIBRARY* lib_;
  bool held_;
  int rc_;
};

int search_tolerant(LMI_LIBRARY* lib, const char* name) {
  int r = search_from(lib, root_offset(lib), name);
  if (r != LM_IN_NODE || lib->search_node != root_offset(lib)) return r;
  LM_NODE* root = reinterpret_cast<LM_NODE*>(lib->area + LM_ROOT_OFFSET);
  DWORD left = root->left, right = root->right;
  if (left) r = search_from(lib, left, name);
  if (r == LM_IN_NODE && right) r = search_from(lib, right, name);
  return r;
}

}  // namespace

namespace lmlib {

int tree_each_node(LMI_LIBRARY* lib, int (*visit)(LMI_LIBRARY*, DWORD, const BYTE*, void*), void* arg) {
  return kv_guarded(LME_IO, [&] {
    // A node still to visit, with its parent and the names its own lie
    // between (none on a side that is open).
    struct Pending {
      DWORD off, parent;
      std::string above, below;
      bool has_above, has_below;
    };
    std::vector<Pending> stack;
    stack.push_back({root_offset(lib), 0, {}, {}, false, false});
    for (DWORD visited = 0; !stack.empty(); ++visited) {
      if (visited > (lib->end - lib->start) / lib->node_size) return LME_DAMAGED;
      Pending p = std::move(stack.back());
      stack.pop_back();
      BYTE* img;
      int rc = node_image(lib, p.off, &img);
      if (rc) return rc;
      const LM_NODE h = *head(img);
      if (p.off != root_offset(lib) && h.parent != p.parent) return LME_DAMAGED;
      if (h.count == 0) {
        if (h.left || h.right) return LME_DAMAGED;
      } else {
        std::string lowest = reinterpret_cast<char*>(img + h.lowest), highest = reinterpret_cast<char*>(img + h.highest);
        if ((p.has_above && cmp(lowest.c_str(), p.above.c_str()) <= 0) ||
            (p.has_below && cmp(highest.c_str(), p.below.c_str()) >= 0))
          return LME_DAMAGED;
        if (h.right) stack.push_back({h.right, p.off, highest, p.below, true, p.has_below});
        if (h.left) stack.push_back({h.left, p.off, p.above, lowest, p.has_above, true});
      }
      if ((rc = visit(lib, p.off, img, arg))) return rc;
    }
    return 0;
  });
}

}  // namespace lmlib

KVEXPORT int KVAPI LM_DirSearch(LMI_LIBRARY* lib, const char* name) {
  if (!name) return LME_BADNAME;
  Reading reading(lib);
  return reading.rc() ? reading.rc() : search_from(lib, root_offset(lib), name);
}

KVEXPORT int KVAPI LM_DirSearchTolerant(LMI_LIBRARY* lib, const char* name) {
  if (!name) return LME_BADNAME;
  Reading reading(lib);
  return reading.rc() ? reading.rc() : search_tolerant(lib, name);
}

KVEXPORT int KVAPI LM_DirPlace(LMI_LIBRARY* lib, const char* name) {
  return kv_guarded(LME_IO, [&] {
    if (!name || !*name) return LME_BADNAME;
    size_t len = strlen(name) + 1;
    DWORD size = static_cast<DWORD>(LM_ENTRY_HEAD + len);
    // A record must fit twice into a node, so that a split always finds room.
    if (size > lib->record_area / 2) return LME_BADNAME;
    lib->end_alloc = 0;
    std::vector<BYTE> rbuf(size, 0);
    LM_ENTRY* e = reinterpret_cast<LM_ENTRY*>(rbuf.data());
    memcpy(e->tag, "ENT*", 4);
    memcpy(e->version, LM_VERSION, 4);
    e->time = static_cast<DWORD>(time(nullptr));
    e->name_length = static_cast<WORD>(len);
    memcpy(e->name, name, len);

    Nodes nodes(lib);
    DWORD off = lib->search_node, place = 0, pos = 0;
    BYTE* img;
    int rc = nodes.get(off, &img);
    if (rc) return rc;
    if (head(img)->free >= size) {
      place = off;
      pos = append(lib, img, e);
    } else if (lib->search_result == LM_ABOVE || lib->search_result == LM_BELOW) {
      BYTE* x;
      if ((rc = nodes.make(&x, &place))) return rc;
      if ((rc = nodes.get(off, &img))) return rc;
      set_parent(x, off);
      if (lib->search_result == LM_ABOVE)
        head(img)->right = place;
      else
        head(img)->left = place;
      pos = append(lib, x, e);
    } else {
      rc = split(lib, nodes, off, e, &place, &pos);
      if (rc) return rc;
    }
    if ((rc = nodes.commit())) return rc;
    lib->entry_node = place;
    lib->entry_pos = static_cast<WORD>(pos);
    lib->search_result = LM_FOUND;
    return 0;
  });
}

KVEXPORT LM_ENTRY* KVAPI LM_DirRecord(LMI_LIBRARY* lib) {
  if (!lib->entry_node) return nullptr;
  BYTE* img;
  if (node_image(lib, lib->entry_node, &img)) return nullptr;
  return rec(img, lib->entry_pos);
}

KVEXPORT int KVAPI LM_DirWriteRecord(LMI_LIBRARY* lib) {
  BYTE* img;
  int rc = node_image(lib, lib->entry_node, &img);
  return rc ? rc : write_node(lib, lib->entry_node, img);
}

KVEXPORT int KVAPI LM_DirRemove(LMI_LIBRARY* lib) {
  return kv_guarded(LME_IO, [&] {
    if (!lib->entry_node) return LME_NOTFOUND;
    lib->end_alloc = 0;
    Nodes nodes(lib);
    DWORD off = lib->entry_node;
    BYTE* img;
    int rc = nodes.get(off, &img);
    if (rc) return rc;
    remove_at(lib, img, lib->entry_pos);
    lib->entry_node = 0;
    if (head(img)->count == 0) {
      DWORD l = head(img)->left, r = head(img)->right;
      if (l && r) {
        DWORD taker;
        if ((rc = replace_by_rightmost(lib, nodes, off, img, &taker))) return rc;
        if ((rc = nodes.get(off, &img))) return rc;
        rc = take_place(lib, nodes, off, img, taker);
      } else if (l || r) {
        rc = take_place(lib, nodes, off, img, l ? l : r);
      } else if (off != root_offset(lib)) {
        BYTE* p;
        if ((rc = nodes.get(head(img)->parent, &p))) return rc;
        if (head(p)->left == off)
          head(p)->left = 0;
        else
          head(p)->right = 0;
        nodes.drop(off);
      }
      if (rc) return rc;
    }
    return nodes.commit();
  });
}

KVEXPORT int KVAPI LM_DirList(LMI_LIBRARY* lib, LM_LIST_CALLBACK callback, void* arg) {
  return kv_guarded(LME_IO, [&] {
    if (!callback) return LME_BADNAME;
    Reading reading(lib);
    return reading.rc() ? reading.rc() : list_node(lib, root_offset(lib), callback, arg, 0);
  });
}
