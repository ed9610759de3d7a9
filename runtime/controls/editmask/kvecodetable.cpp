// The code table of a field: display texts shown for stored data texts,
// read from the text form "/display<tab>data/...".
#include <string.h>

#include <string>

#include "kvefield.h"

namespace {

constexpr short kGrowth = 51;
constexpr char kNullData[] = "null!";

bool add_pair(KVE_FIELD* f, KVE_CODETABLE* t, const std::string& display, const std::string* data) {
  if (t->count == t->capacity) {
    short capacity = (short)(t->capacity + kGrowth);
    auto* pairs = (KVE_CODEPAIR*)kvstg_realc(f->pool, t->pairs, (DWORD)(capacity * sizeof(KVE_CODEPAIR)), f->subpool);
    if (!pairs) return false;
    t->pairs = pairs;
    t->capacity = capacity;
  }
  KVE_CODEPAIR& p = t->pairs[t->count++];
  p.display = kveDup(f, display.c_str());
  p.data = data ? kveDup(f, data->c_str()) : nullptr;
  return true;
}

// Walks the list from its first entry to the pair whose data (or display)
// text equals the text; the list stays at it, or past the end.
const KVE_CODEPAIR* find(KVE_FIELD* f, const char* text, bool by_data) {
  KVE_CODETABLE* t = f->code_table;
  if (!t || !t->list) return nullptr;
  for (auto* p = (KVE_CODEPAIR*)shlist_get_first(t->list); p; p = (KVE_CODEPAIR*)shlist_get_next(t->list)) {
    const char* key = by_data ? p->data : p->display;
    if (key && strcmp(key, text) == 0) return p;
  }
  return nullptr;
}

// The first pair from the list's current entry on whose display text starts
// with the byte.
KVE_CODEPAIR* starting_with(SH_LIST* list, void* from, int ch) {
  for (auto* p = (KVE_CODEPAIR*)from; p; p = (KVE_CODEPAIR*)shlist_get_next(list))
    if (p->display && (unsigned char)p->display[0] == (unsigned char)ch) return p;
  return nullptr;
}

}  // namespace

void kveParseCodeTable(KVE_FIELD* f, const char* text) {
  auto* t = (KVE_CODETABLE*)kvstg_alc(f->pool, sizeof(KVE_CODETABLE), f->subpool);
  if (!t) return;
  memset(t, 0, sizeof *t);
  f->code_table = t;
  const char* p = text;
  if (*p == '/') ++p;
  std::string current, display;
  bool tab = false;
  while (*p) {
    if (p[0] == '/' && p[1] == '/') {
      current += '/';
      p += 2;
    } else if (*p == '\t') {
      display = current;
      current.clear();
      tab = true;
      ++p;
    } else if (*p == '/') {
      if (!add_pair(f, t, tab ? display : current, tab ? &current : nullptr)) break;
      current.clear();
      tab = false;
      ++p;
    } else {
      int n = kveCharBytes(p);
      current.append(p, (size_t)n);
      p += n;
    }
  }
  if (!current.empty() || tab) add_pair(f, t, tab ? display : current, tab ? &current : nullptr);
  t->list = shlist_new(f->pool, f->subpool);
  if (!t->list) return;
  for (short i = 0; i < t->count; ++i)
    if (t->pairs[i].data) shlist_insert(t->list, &t->pairs[i]);
}

void kveFreeCodeTable(KVE_FIELD* f) {
  KVE_CODETABLE* t = f->code_table;
  if (!t) return;
  for (short i = 0; i < t->count; ++i) {
    kveFree(f, t->pairs[i].display);
    kveFree(f, t->pairs[i].data);
  }
  kveFree(f, t->pairs);
  if (t->list) shlist_delete(t->list);
  kveFree(f, t);
  f->code_table = nullptr;
}

const char* kveCodeToDisplay(KVE_FIELD* f, const char* data) {
  const KVE_CODEPAIR* p = find(f, data ? data : kNullData, true);
  return p ? p->display : nullptr;
}

const char* kveDisplayToCode(KVE_FIELD* f, const char* display) {
  const KVE_CODEPAIR* p = find(f, display, false);
  return p ? p->data : nullptr;
}

void kveSelectCodeByKey(KVE_FIELD* f, int ch) {
  KVE_CODETABLE* t = f->code_table;
  if (!t || !t->list) return;
  SH_LIST_NODE* remembered = nullptr;
  KVE_CODEPAIR* match = nullptr;
  bool shown = (f->state & kveCodeShown) != 0;
  if (shown) {
    remembered = shlist_get_handle(t->list);
    match = starting_with(t->list, shlist_get_next(t->list), ch);
  }
  if (!match) match = starting_with(t->list, shlist_get_first(t->list), ch);
  if (match) {
    kveSetWindowText(f, match->display);
    f->state |= kveCodeShown;
  } else if (shown && remembered) {
    shlist_set_current(t->list, remembered);
  }
}
