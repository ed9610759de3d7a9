// Test support of the data pipeline's tests: a pipeline object on the mock
// driver's connection, DBMS type lists, and a driver entry that looks at
// each request before the mock driver answers it.
#ifndef KV_DBI_PIPE_TESTING_H
#define KV_DBI_PIPE_TESTING_H

#include <string.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "dbi_request_codes.h"
#include "dbimock_testing.h"
#include "kvdbipipe.h"
#include "pipe_written_testing.h"
#include "pipeint.h"

struct TypeRow {
  const char* name;
  int32_t native;
  int32_t type;
  int16_t width;
  int16_t scale;
};

// The request hook of the pipeline fixture: called with each request before
// the mock driver sees it.
inline std::function<void(DBI_TRANSACTION*)> g_pipe_hook;
inline DBI_ENTRY g_pipe_mock_entry;
inline int KVAPI pipe_hook_entry(DBI_TRANSACTION* t) {
  if (g_pipe_hook) g_pipe_hook(t);
  return g_pipe_mock_entry(t);
}

class PipeFixture : public MockDriver {
 public:
  void SetUp() override {
    MockDriver::SetUp();
    dest_ = connected();
    g_pipe_mock_entry = dest_->entry;
    dest_->entry = pipe_hook_entry;
    pipe_ = (DP_PIPE*)kvstg_alc(pool_, sizeof(DP_PIPE), nullptr);
    memset(pipe_, 0, sizeof *pipe_);
    pipe_->pool = pool_;
    pipe_->sub = kvstg_new_pool(pool_);
    pipe_->name = kvstg_strdup(pool_, "p1", pipe_->sub);
    pipe_->dest = dest_;
  }
  void TearDown() override {
    g_pipe_hook = nullptr;
    pipe_->dest = nullptr;
    DP_DestroyDPinfo(pipe_);
    kvstg_free_pool(pool_, pipe_->sub);
    DBI_Disconnect(dest_);
    MockDriver::TearDown();
  }
  // Reads a definition in place of the one read before.
  void read_definition(const std::string& text) {
    drop_definition(pipe_);
    DP_TextToBlocks(pipe_, text.c_str(), 0);
  }
  // A DBMS type list of the rows, as request 252 answers it.
  SH_LIST* types(std::initializer_list<TypeRow> rows) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    for (const TypeRow& r : rows) {
      auto* e = (DBI_DBMS_TYPE*)kvstg_alc(pool_, sizeof(DBI_DBMS_TYPE), nullptr);
      memset(e, 0, sizeof *e);
      strcpy(e->name, r.name);
      e->nativetype = r.native, e->type = r.type, e->takeswidth = r.width, e->takesscale = r.scale;
      shlist_insert(list, e);
    }
    return list;
  }
  // The connection delimits every name part in double quotes (request 172).
  void delimit_all() {
    g_pipe_hook = [](DBI_TRANSACTION* t) {
      if (t->request != DBI_REQ_DELIMIT_WORD) return;
      std::string out = "\"" + std::string((const char*)(uintptr_t)t->arga) + "\"";
      strcpy((char*)(uintptr_t)t->argc, out.c_str());
    };
  }
  std::string text(const char* t) const { return t ? t : "(null)"; }
  // A connection of the SQLite driver to the database file, checked.
  DBI_TRANSACTION* sqlite(const std::string& path) {
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t);
    EXPECT_NE(t, nullptr);
    if (!t) return nullptr;
    DBI_Connect(t, path.c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
    return t;
  }

  DBI_TRANSACTION* dest_ = nullptr;
  DP_PIPE* pipe_ = nullptr;
};

#endif
