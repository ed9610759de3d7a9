// Blocks whose driver entry is the test's own, and the one that answers the
// SQL text parser's questions (names refused, word lists, the columns of a
// table, the driver's own column list and WHERE parse), counting them.
#ifndef KV_DBI_DBIENTRY_TESTING_H
#define KV_DBI_DBIENTRY_TESTING_H

#include <ctype.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbimock_testing.h"
#include "kvdbisql.h"

// A connected block (user id "user") whose entry is Self::entry, which
// finds the running test in current_.
template <typename Self>
class OwnEntry : public MockDriver {
 protected:
  void SetUp() override {
    MockDriver::SetUp();
    t_ = connected();
    t_->entry = &Self::entry;
    current_ = static_cast<Self*>(this);
  }
  void TearDown() override {
    DBI_Disconnect(t_);
    current_ = nullptr;
    MockDriver::TearDown();
  }
  static inline Self* current_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
};

class ParserDriver : public OwnEntry<ParserDriver> {
 protected:
  // The block's entry point, called by the interface.
 public:
  static int KVAPI entry(DBI_TRANSACTION* t) {
    ParserDriver* d = current_;
    const int code = t->request;  // the block is packed: no reference into it
    ++d->asked_[code];
    t->error = 0;
    switch (t->request) {
      case 19: {
        // Refused: the listed words, and parts with other characters than
        // letters, digits and "_".
        const std::string part = (const char*)(uintptr_t)t->argc;
        bool plain = !d->refused_.count(part);
        for (char c : part) plain = plain && (isalnum((unsigned char)c) || c == '_');
        t->error = plain ? 0 : 1;
        break;
      }
      case 184: t->result = (DWORD)(uintptr_t)kClauseEnds; break;
      case 185: t->result = (DWORD)(uintptr_t)kHints; break;
      case 186: t->result = (DWORD)(uintptr_t)kBefore; break;
      case 9: {
        const auto* table = (const DBI_TABLE_ENTRY*)(uintptr_t)t->arga;
        d->exploded_.push_back(std::string((const char*)(uintptr_t)t->owner) + "." + table->name);
        auto it = d->columns_.find(table->name);
        t->result = 0;
        if (it == d->columns_.end()) break;
        SH_LIST* list = shlist_new(t->pool, nullptr);
        for (const std::string& name : it->second) {
          auto* c = (DBI_COLUMN*)kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr);
          memset(c, 0, sizeof *c);
          c->name = kvstg_strdup(t->pool, name.c_str(), nullptr);
          c->nativetypetext = kvstg_strdup(t->pool, "int", nullptr);
          shlist_insert(list, c);
        }
        t->result = (DWORD)(uintptr_t)list;
        break;
      }
      case 190: t->result = d->own_columns_; break;
      case 238:
        t->result = d->own_where_;
        t->argb = 4, t->argc = 9;
        break;
      default: t->result = 0;
    }
    return 0;
  }

 protected:

  static constexpr const char* kClauseEnds[] = {"limit", ""};
  static constexpr const char* kHints[] = {"holdlock", "nolock", ""};
  static constexpr const char* kBefore[] = {"only", ""};
  std::map<int, int> asked_;
  std::set<std::string> refused_{"select", "bad", "where"};
  std::map<std::string, std::vector<std::string>> columns_{{"t", {"c1", "c2"}}, {"u", {"u1"}}};
  std::vector<std::string> exploded_;
  DWORD own_columns_ = 0, own_where_ = 0;
};

#endif
