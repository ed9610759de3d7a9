// A pipeline run seen from a script: an object of a descendant of the
// pipeline class whose pipestart, pipemeter and pipeend events are scripts
// (assembled p-code) copies a SQLite table into another; each meter event
// reads the object's rowsread, rowswritten and rowsinerror as the run left
// them for that block.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "foundation/api/fdhooks.h"
#include "kvdbipipe.h"
#include "kvstg.h"
#include "kvsysslots.h"
#include "shell/windows/window_layer_fixture.h"
#include "sqlite_file.h"
#include "sysfunc/api/sfpipe.h"

namespace {

// this.<field> = this.<field> + this.<counter>: each event adds the
// counter's value at that moment to the field.
std::string record(const std::string& field, const std::string& counter) {
  const std::string target = "    push_this\n    push_const_ref member u_pipe." + field + "\n";
  return target + "    dot_lv 1\n" + target + "    dot 0\n    push_this\n    push_const_ref member " + counter +
         "\n    dot 0\n    add_long\n    assign_long 2\n";
}
// this.<field> = this.<field> + 1
std::string count(const std::string& field) {
  const std::string target = "    push_this\n    push_const_ref member u_pipe." + field + "\n";
  return target + "    dot_lv 1\n" + target + "    dot 0\n    push_const_long 1\n    add_long\n    assign_long 2\n";
}

std::string event(const std::string& name, const std::string& body) {
  return "  event long " + name + "()\n" + body + "    push_const_long 0\n    return 1, 0\n  end\n";
}

std::string classes(const std::string& library) {
  return "group \"" + library + "\" \"u_pipe.udo\"\n"
         "class u_pipe : pipeline\n"
         "  field long il_starts\n  field long il_meters\n  field long il_read\n  field long il_written\n"
         "  field long il_errors\n  field long il_ends\n" +
         event("pipestart", count("il_starts") + record("il_read", "u_pipe.rowsread")) +
         event("pipemeter", count("il_meters") + record("il_read", "u_pipe.rowsread") +
                                record("il_written", "u_pipe.rowswritten") + record("il_errors", "u_pipe.rowsinerror")) +
         event("pipeend", count("il_ends") + record("il_written", "u_pipe.rowswritten")) + "endclass\n";
}

// A session firing events, in which the class is assembled.
class PipelineScript : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(classes, "pipes.kvl");
    if (HasFatalFailure()) return;
    pipeline_ = make("u_pipe");
    ASSERT_NE(pipeline_, nullptr);
    own_ = ob_get_no_fields(C, pipeline_) - 6;
  }
  void TearDown() override {
    for (DBI_TRANSACTION* t : {source_, dest_})
      if (t) DBI_Disconnect(t);
    if (pipeline_) ob_destroy_obinst(C, pipeline_);
    ScriptedAppTest::TearDown();
  }
  DBI_TRANSACTION* connect(const std::string& path) {
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(C->pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, path.c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
    return t;
  }
  int32_t own(int i) { return ob_get_long_field(C, pipeline_, own_ + (uint32_t)i); }

  OB_OBJECT* pipeline_ = nullptr;
  uint32_t own_ = 0;
  kvtest::SqliteFile src_{"source.db"};
  kvtest::SqliteFile dst_{"dest.db"};
  DBI_TRANSACTION* source_ = nullptr;
  DBI_TRANSACTION* dest_ = nullptr;
};

// 250 rows in blocks of 100 (commit interval 100): each meter event of a
// block sees the rows read so far, then the rows written and in error after
// the block's rows went. (A refused row would make the error grid, which
// needs the engine library this test program cannot load.)
TEST_F(PipelineScript, TheMeterEventsSeeTheCountersOfEachBlock) {
  ASSERT_EQ(src_.python("c.execute('create table t(k integer, v integer)')\n"
                        "c.executemany('insert into t values(?,?)', [(i, i) for i in range(1, 251)])\n"
                        "c.commit()"),
            "");
  ASSERT_EQ(dst_.python("c.execute('create table w(k integer not null, v integer not null)')\n"
                        "c.commit()"),
            "");
  source_ = connect(src_.path());
  dest_ = connect(dst_.path());
  DBI_StartTran(dest_);
  DP_PIPE* pipe = DP_RTCreatePipe(C, FN_PipelineNotify);
  ASSERT_NE(pipe, nullptr);
  auto* note = static_cast<FN_PIPENOTE*>(kvstg_alc(C->pool, sizeof(FN_PIPENOTE), nullptr));
  *note = FN_PIPENOTE{C, pipeline_, nullptr, nullptr, nullptr};
  pipe->data = static_cast<DWORD>(reinterpret_cast<uintptr_t>(note));
  pipe->source = source_;
  pipe->dest = dest_;
  const std::string columns =
      "COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
      "COLUMN(type=long,name=\"v\",dbtype=\"integer\",nulls_allowed=no)";
  const std::string definition = "PIPELINE(source_connect=s,destination_connect=d,type=append,commit=100,errors=10)"
                                 "SOURCE(name=\"t\"," + columns + ")RETRIEVE(statement=\"select k, v from t order by k\")"
                                 "DESTINATION(name=\"w\"," + columns + ")";
  EXPECT_EQ(DP_RTRunPipe(pipe, definition.c_str()), 0) << (pipe->status->dbtext ? pipe->status->dbtext : "");
  enum { kStarts, kMeters, kRead, kWritten, kErrors, kEnds };
  EXPECT_EQ(own(kStarts), 1);
  EXPECT_EQ(own(kEnds), 1);
  // Per block a meter event after the fetch and one after the write: rows
  // read 100, 100, 200, 200, 250, 250; written 0, 100, 100, 200, 200, 250
  // (and 250 at the end); none in error. The start event saw no row read.
  EXPECT_EQ(own(kMeters), 6);
  EXPECT_EQ(own(kRead), 1100);
  EXPECT_EQ(own(kWritten), 850 + 250);
  EXPECT_EQ(own(kErrors), 0);
  EXPECT_EQ(ob_get_long_field(C, pipeline_, KV_SYSFIELD_PIPELINE_ROWSREAD), 250);
  EXPECT_EQ(ob_get_long_field(C, pipeline_, KV_SYSFIELD_PIPELINE_ROWSWRITTEN), 250);
  EXPECT_EQ(ob_get_long_field(C, pipeline_, KV_SYSFIELD_PIPELINE_ROWSINERROR), 0);
  EXPECT_EQ(dst_.rows("select count(*) from w"), "250\n");
  pipe->source = pipe->dest = nullptr;
  EXPECT_EQ(DP_RTClosePipe(pipe), 0);
  kvstg_fee(C->pool, pipe);
}

}  // namespace
