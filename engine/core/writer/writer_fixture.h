// A hand-built instance for the writer's tests: a pool, a zeroed instance
// with the settings a compiled head leaves when it names nothing, and
// statements, bands and groups made as the compiler makes them.
#ifndef KV_WRITER_FIXTURE_H
#define KV_WRITER_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"

class WriterFixture : public ::testing::Test {
 public:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    in_ = alloc<RZ_INSTANCE>();
    memcpy(in_->tag, RZ_INSTANCE_TAG, 4);
    in_->pool = pool_;
    in_->rows_per_detail = 1;
    in_->print.columns = 1;
    in_->header_bands = band(0);
    in_->detail_band = band(0);
    in_->footer_band = band(0);
    in_->summary_band = band(0);
  }
  void TearDown() override { kvstg_end(pool_); }

  template <typename T>
  T* alloc(size_t size = sizeof(T)) {
    return (T*)memset(kvstg_alc(pool_, (DWORD)size, nullptr), 0, size);
  }
  char* text(const char* s) { return kvstg_strdup(pool_, s, nullptr); }

  // A statement of the kind holding its source text; unresolved marks the
  // placeholder of a text that needs the parser.
  RZ_STATEMENT* statement(const char* source, uint16_t kind = RZX_STMT_STR, bool unresolved = false) {
    RZ_STATEMENT* s = alloc<RZ_STATEMENT>(sizeof(RZ_STMT_POINTER_T));
    s->kind = kind;
    s->flags = unresolved ? RZ_STMTF_UNRESOLVED : 0;
    s->source = text(source);
    return s;
  }
  RZ_BAND* band(int32_t height) {
    RZ_BAND* b = alloc<RZ_BAND>();
    b->height = height;
    return b;
  }
  RZ_SORT_KEYS* sortKeys(std::initializer_list<std::pair<const char*, bool>> keys, bool unresolved = false) {
    RZ_SORT_KEYS* k = alloc<RZ_SORT_KEYS>(sizeof(RZ_SORT_KEYS) + keys.size() * sizeof(RZ_SORT_KEY));
    for (const auto& [source, descending] : keys) {
      k->keys[k->count].statement = statement(source, RZX_STMT_STR, unresolved);
      k->keys[k->count++].descending = descending;
    }
    return k;
  }
  // A group appended to the instance's list.
  RZ_GROUP* group(std::initializer_list<const char*> by) {
    RZ_GROUP* g = alloc<RZ_GROUP>(sizeof(RZ_GROUP) + by.size() * sizeof(RZ_STATEMENT*));
    for (const char* b : by) g->by[g->by_count++] = statement(b, RZX_STMT_ANY, true);
    g->header = band(0);
    g->trailer = band(0);
    RZ_GROUP** link = &in_->groups;
    while (*link) {
      g->previous = *link;
      link = &(*link)->next;
    }
    *link = g;
    in_->group_count++;
    return g;
  }

  // The whole syntax written into a fresh output.
  std::string write() {
    RZ_SYNTAX_WRITER w = writer();
    rzWriteSyntax(&w);
    return std::string(w.text, w.length);
  }
  RZ_SYNTAX_WRITER writer() {
    RZ_SYNTAX_WRITER w = {};
    w.temp_pool = pool_;
    w.instance = in_;
    w.out_pool = pool_;
    return w;
  }
  // The lines of the written syntax that begin with the prefix.
  std::string lines(const std::string& prefix) {
    std::string all = write(), found;
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find("\r\n", at);
      end = end == std::string::npos ? all.size() : end + 2;
      if (all.compare(at, prefix.size(), prefix) == 0) found += all.substr(at, end - at);
      at = end;
    }
    return found;
  }

  KVSTG_POOL* pool_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
};

#endif
