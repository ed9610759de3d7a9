// The SQL instructions over a recording stand-in of the embedded-SQL
// runtime: which operation each calls, with which operands in which order,
// what it leaves on the stack, and the trace events around it.
#include <string>
#include <vector>

#include "asm_run_fixture.h"
#include "core/api/obconpool.h"
#include "core/api/obroutine.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "core/api/rtrunctl.h"
#include "core/api/obtrace.h"
#include "core/api/rtsql.h"
#include "core/api/rtvmstate.h"

namespace {

using asmtest::pointer_of;
using asmtest::word_of;

// One call of an operation, its operands in the order the operation takes.
struct Call {
  // Lets the operations below write a call as a braced list. The fields it does not take are
  // filled in afterwards: the INTO list, text, blob and kind by the operation's own helper, and
  // the targets by record().
  Call(std::string o, std::vector<uint32_t> objs = {}, RT_SQL_STMT* s = nullptr, RT_SQL_STMT* d = nullptr,
       std::vector<OT_DATA_NODE> in = {})
      : op(std::move(o)), objects(std::move(objs)), stmt(s), decl(d), inputs(std::move(in)) {}
  std::string op;
  std::vector<uint32_t> objects;   // transaction, staging area, description area, object
  RT_SQL_STMT* stmt = nullptr;
  RT_SQL_STMT* decl = nullptr;
  std::vector<OT_DATA_NODE> inputs, into;
  // Stays as it is for an operation that takes no text. texted() writes "<null>" for a null
  // pointer, so a case can tell the two apart.
  std::string text = "<none>";
  OT_DATA_NODE blob{};
  std::vector<OT_DATA_NODE*> targets;  // of the INTO packets
  int32_t kind = 0;                    // of FETCH's declaration
};

// The operations are plain functions that get no pointer to the fixture, so they reach its vectors
// through these globals, which SetUp points at the members of the running test.
std::vector<Call>* g_calls = nullptr;
std::vector<std::vector<uint32_t>>* g_events = nullptr;
// What each recorded operation answers to its instruction. SetUp puts it back to 1; the tracing
// case sets it to 0 to stop a routine.
int32_t g_answer = 1;

// The common end of the operations. The call is taken by value so that its targets can be added
// before it is moved into the list. A call without an INTO list skips the loop.
int32_t record(obThis* ctx, Call c) {
  // An INTO entry is a reference packet, which is the operation's to
  // release, or the address of the variable's item.
  for (const OT_DATA_NODE& item : c.into) {
    // The two bits under the mask tell how the entry was passed. Anything but a packet is read as
    // the plain address of the variable's item, and nothing is released for it.
    if ((item.flags & 0x00C0u) != OT_PASS_REFPAK) {
      c.targets.push_back(pointer_of<OT_DATA_NODE>(item.value));
      continue;
    }
    // The target is read first, because the packet must not be used once it is released.
    c.targets.push_back(ot_refpak_target(ctx, pointer_of<OT_REFPAK>(item.value)));
    ot_release_refpak(ctx, pointer_of<OT_REFPAK>(item.value));
  }
  // The recorded INTO items may still hold addresses of packets released above, so cases may count
  // them or compare the targets, but must not follow those addresses.
  g_calls->push_back(std::move(c));
  return g_answer;
}
// Operands are kept as 32-bit words, so that markers such as 0x7001 compare directly with the
// numbers in the cases.
uint32_t w(void* p) { return word_of(p); }
// Copies the items, because the handler frees its array as soon as the instruction ends while the
// cases look at the list after the run. A count of 0 with a null array gives an empty list.
std::vector<OT_DATA_NODE> list(uint32_t n, OT_DATA_NODE* items) { return {items, items + n}; }

int32_t OBAPI start(obThis* c, void* t) { return record(c, {"start", {w(t)}}); }
int32_t OBAPI commit(obThis* c, void* t) { return record(c, {"commit", {w(t)}}); }
int32_t OBAPI rollback(obThis* c, void* t) { return record(c, {"rollback", {w(t)}}); }
int32_t OBAPI stop(obThis* c, void* t) { return record(c, {"stop", {w(t)}}); }
// The statement is null here since the instruction has no statement operand, just the object and
// the declaration it popped.
int32_t OBAPI close(obThis* c, void* o, RT_SQL_STMT* d) { return record(c, {"close", {w(o)}, nullptr, d}); }
// Shared by the operations that take a declaration and a transaction but no statement record.
Call opened(const char* op, uint32_t n, OT_DATA_NODE* in, void* t, RT_SQL_STMT* d) {
  return {op, {w(t)}, nullptr, d, list(n, in)};
}
int32_t OBAPI open(obThis* c, uint32_t n, OT_DATA_NODE* in, void* t, RT_SQL_STMT* d) {
  return record(c, opened("open", n, in, t, d));
}
int32_t OBAPI execute(obThis* c, uint32_t n, OT_DATA_NODE* in, void* t, RT_SQL_STMT* d) {
  return record(c, opened("execute", n, in, t, d));
}
// Shared by the operations with a statement and inputs but no declaration. The last argument is
// whichever object the operation gets: the transaction, or the staging area for executedyn.
Call modified(const char* op, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) {
  return {op, {w(t)}, s, nullptr, list(n, in)};
}
int32_t OBAPI insert(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) {
  return record(c, modified("insert", s, n, in, t));
}
int32_t OBAPI update(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) {
  return record(c, modified("update", s, n, in, t));
}
int32_t OBAPI delete_rows(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) {
  return record(c, modified("delete", s, n, in, t));
}
int32_t OBAPI executedyn(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* sa) {
  return record(c, modified("executedyn", s, n, in, sa));
}
// Shared by the four operations behind on_cursor. The object is the one popped first, which is the
// staging area for opendyn and execdynproc.
Call cursored(const char* op, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return {op, {w(o)}, s, d, list(n, in)};
}
int32_t OBAPI updatewithcurs(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return record(c, cursored("updatewithcurs", s, n, in, o, d));
}
int32_t OBAPI deletewithcurs(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return record(c, cursored("deletewithcurs", s, n, in, o, d));
}
int32_t OBAPI opendyn(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return record(c, cursored("opendyn", s, n, in, o, d));
}
int32_t OBAPI execdynproc(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return record(c, cursored("execdynproc", s, n, in, o, d));
}
// Here n counts the inputs and m the INTO entries. Swapping them would go unnoticed with equal
// counts, which is why the SELECT case uses 2 and 3.
Call selected(const char* op, RT_SQL_STMT* s, uint32_t n, uint32_t m, OT_DATA_NODE* in, OT_DATA_NODE* into,
              void* t) {
  Call call{op, {w(t)}, s, nullptr, list(n, in)};
  call.into = list(m, into);
  return call;
}
int32_t OBAPI select(obThis* c, RT_SQL_STMT* s, uint32_t n, uint32_t m, OT_DATA_NODE* in, OT_DATA_NODE* into,
                     void* t) {
  return record(c, selected("select", s, n, m, in, into, t));
}
int32_t OBAPI selectblob(obThis* c, RT_SQL_STMT* s, uint32_t n, uint32_t m, OT_DATA_NODE* in, OT_DATA_NODE* into,
                         void* t) {
  return record(c, selected("selectblob", s, n, m, in, into, t));
}
// The one operation that receives the kind of its declaration. It has no inputs, so its single
// list goes into the INTO entries and record() resolves their targets.
int32_t OBAPI fetch(obThis* c, RT_SQL_STMT* s, uint32_t m, OT_DATA_NODE* into, void* o, RT_SQL_STMT* d,
                    int32_t kind) {
  Call call{"fetch", {w(o)}, s, d};
  call.kind = kind;
  call.into = list(m, into);
  return record(c, call);
}
// The pointer leads to a local of the handler, so the item itself is copied. The text its value
// word points to is not.
int32_t OBAPI updateblob(obThis* c, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t, OT_DATA_NODE* blob) {
  Call call = modified("updateblob", s, n, in, t);
  call.blob = *blob;
  return record(c, call);
}
// A std::string cannot be made from a null pointer, so a NULL text is recorded under a name of its
// own.
Call texted(const char* op, std::vector<uint32_t> objects, const char* text) {
  Call call{op, std::move(objects)};
  call.text = text ? text : "<null>";
  return call;
}
int32_t OBAPI executeimmed(obThis* c, const char* text, void* t) {
  return record(c, texted("executeimmed", {w(t)}, text));
}
// Records the operation's order, staging area before transaction, although the instruction pops
// the transaction first.
int32_t OBAPI prepare(obThis* c, void* sa, const char* text, void* t) {
  return record(c, texted("prepare", {w(sa), w(t)}, text));
}
int32_t OBAPI describe(obThis* c, void* sa, void* da) { return record(c, {"describe", {w(sa), w(da)}}); }
// Shared by the three operations behind with_descriptor: the staging area is recorded before the
// description area, as they are passed.
Call described(const char* op, RT_SQL_STMT* s, void* sa, void* da, RT_SQL_STMT* d) {
  return {op, {w(sa), w(da)}, s, d};
}
int32_t OBAPI opendynwithdesc(obThis* c, RT_SQL_STMT* s, void* sa, void* da, RT_SQL_STMT* d) {
  return record(c, described("opendynwithdesc", s, sa, da, d));
}
int32_t OBAPI execdynwithdesc(obThis* c, RT_SQL_STMT* s, void* sa, void* da, RT_SQL_STMT* d) {
  return record(c, described("execdynwithdesc", s, sa, da, d));
}
int32_t OBAPI fetchwithdesc(obThis* c, RT_SQL_STMT* s, void* sa, void* da, RT_SQL_STMT* d) {
  return record(c, described("fetchwithdesc", s, sa, da, d));
}

int32_t OBAPI shutdown(obThis* c) { return record(c, {"shutdown"}); }
int32_t OBAPI autocommit(obThis* c, void* t, int32_t value) { return record(c, {"autocommit", {w(t), static_cast<uint32_t>(value)}}); }
int32_t OBAPI settransaction(obThis* c, void* t, DBI_TRANSACTION* b, int32_t value) {
  return record(c, {"settransaction", {w(t), w(b), static_cast<uint32_t>(value)}});
}

// Filled by position, so the order must follow the members of RT_SQL_OPS. Insert, update and
// delete_rows have the same signature and would compile if exchanged; the operation names in the
// cases would show it. The null entries are operations that no case here calls.
const RT_SQL_OPS kRecorder = {start,          commit,          rollback,        stop,        close,
                              open,           execute,         insert,          update,      delete_rows,
                              executedyn,     updatewithcurs,  deletewithcurs,  opendyn,     execdynproc,
                              select,         selectblob,      fetch,           updateblob,  executeimmed,
                              prepare,        describe,        opendynwithdesc, execdynwithdesc, fetchwithdesc,
                              shutdown,       autocommit,      nullptr,         settransaction, nullptr};

// Flattens an event into one row of kind, phase and words, so that a whole trace can be compared
// with a literal table. The text argument is dropped.
int32_t OBAPI sink(obThis*, uint32_t kind, uint32_t phase, const uint32_t* words, uint32_t count, const char*,
                   uint32_t) {
  std::vector<uint32_t> event = {kind, phase};
  event.insert(event.end(), words, words + count);
  g_events->push_back(event);
  return 0;
}

// The statements and declarations the cases name, and marker pushes:
// objects are long constants 0x7000 + n, inputs integer constants 100 + n.
const char* const kStatements =
    "  function long decls()\n"
    "    sql s_ins \"insert into t values (?, ?)\" vars 0,2\n"
    "    sql s_cur \"select a, b from t\" name \"c1\" columns 2 scope 7\n"
    "    sql s_sel \"select a, b, c from t where a = ? and b = ?\" select s_cur vars 0,0,0,1,0\n"
    "    sql s_dyn \"\" name \"dc\" staging direction 2\n"
    "    sql s_proc \"exec p\" name \"p1\"\n"
    "  end\n";
// A routine of that name and body over the same locals.
std::string routine_text(const std::string& name, const std::string& body) {
  // The order of the locals fixes their indexes: li_a, li_b and li_c are 0 to 2 and ls_text is 3.
  // Cases reach them by these numbers through local(), so a new local belongs after them.
  return "  function long " + name + "()\n" +
         "    local integer li_a, li_b, li_c\n"
         "    local string ls_text\n"
         "    cursor c1 s_cur\n"
         "    procedure p1 s_proc\n" +
         body + "\n  end\n";
}

// Runs assembled routines with the recorder and the trace sink installed for the length of one
// test. The operations table and the sink are global to the runtime, so the earlier ones are kept
// and put back.
class SqlInstructions : public asmtest::AsmRun {
 protected:
  void SetUp() override {
    AsmRun::SetUp();
    g_calls = &calls_;
    g_events = &events_;
    g_answer = 1;
    // Both setters answer what was installed before. Cases that later install a null table do not
    // disturb this saved value.
    before_ = rt_set_sql_ops(&kRecorder);
    sink_before_ = ob_set_trace_event_sink(sink);
  }
  // Profiling is switched off while the session still stands, because the tracing case hands over
  // an array on its own stack that is gone by now. Nodes a stopped routine left are cleared for
  // the same reason, before the base class ends the session.
  void TearDown() override {
    rt_set_sql_ops(before_);
    ob_set_trace_event_sink(sink_before_);
    ob_set_profiling(ctx_, nullptr);
    clear_stack();
    AsmRun::TearDown();
  }
  // Assembles routines f0, f1, ... of the bodies.
  void assemble_bodies(const std::vector<std::string>& bodies) {
    // The statements come first so that the cursor and procedure lines of each routine can name
    // them. Body i becomes function fi, the name run_routine(i) uses.
    std::string text = std::string("class u_sql : nonvisualobject\n") + kStatements;
    for (size_t i = 0; i < bodies.size(); ++i) text += routine_text("f" + std::to_string(i), bodies[i]);
    assemble(text + "endclass\n");
  }
  // Runs routine fi; the stack depth it adds.
  uint32_t run_routine(size_t i) {
    // Measured as a difference, so nodes already on the stack do not count. An answer of 0 means
    // the instructions popped exactly as many nodes as the body pushed.
    const uint32_t depth = rt_stack_depth(ctx_);
    run("u_sql.f" + std::to_string(i));
    return rt_stack_depth(ctx_) - depth;
  }
  uint32_t run_body(const std::string& body) {
    // The single body becomes f0, so cases reach its locals as "u_sql.f0".
    assemble_bodies({body});
    return run_routine(0);
  }
  RT_SQL_STMT* record_of(const std::string& id) {
    // Goes through the same pool lookup as the instructions, so a statement operand can be
    // compared by address. An id the assembler did not record makes at() throw.
    return static_cast<RT_SQL_STMT*>(ob_get_const(ctx_, asm_.group, asm_.statements.at(id)));
  }
  std::string text_of(uint32_t offset) {
    // Offset 0 means that the record has no such text.
    return offset ? reinterpret_cast<const char*>(OB_CONST_ADDR(asm_.group->conpool, offset)) : "<none>";
  }

  std::vector<Call> calls_;
  std::vector<std::vector<uint32_t>> events_;
  const RT_SQL_OPS* before_ = nullptr;
  OB_TRACE_EVENT_FN sink_before_ = nullptr;
};

// Inputs are pushed as integers, whose value is the low 16 bits of the word. The upper half is
// masked off so that it cannot affect the comparison.
std::vector<uint32_t> values(const std::vector<OT_DATA_NODE>& items) {
  std::vector<uint32_t> out;
  for (const OT_DATA_NODE& item : items) out.push_back(item.value & 0xFFFF);
  return out;
}

// Each body pushes its operands in the reverse of the order the handler pops them. For "dbopen 2"
// the handler takes 102 and 101 and fills its list from the end, giving {101, 102}, then takes the
// transaction 0x7001 and last the declaration c1.
TEST_F(SqlInstructions, EachInstructionPopsItsOperandsAndCallsItsOperation) {
  const struct {
    const char* body;
    const char* op;
    std::vector<uint32_t> objects;  // in the operation's order
    const char* stmt;               // id of the statement operand, "" none
    const char* decl;               // id of the declaration, "" none
    std::vector<uint32_t> inputs;   // low words of the input values, in source order
  } cases[] = {
      {"push_const_long 0x7001\n dbstart", "start", {0x7001}, "", "", {}},
      {"push_const_long 0x7001\n dbcommit", "commit", {0x7001}, "", "", {}},
      {"push_const_long 0x7001\n dbrollback", "rollback", {0x7001}, "", "", {}},
      {"push_const_long 0x7001\n dbstop", "stop", {0x7001}, "", "", {}},
      {"push_local_var c1\n push_const_long 0x7002\n dbclose", "close", {0x7002}, "", "s_cur", {}},
      {"push_local_var c1\n push_const_long 0x7001\n push_const_int 101\n push_const_int 102\n dbopen 2", "open",
       {0x7001}, "", "s_cur", {101, 102}},
      {"push_local_var p1\n push_const_long 0x7001\n push_const_int 101\n dbexecute 1", "execute", {0x7001}, "",
       "s_proc", {101}},
      {"push_const_int 101\n push_const_int 102\n push_const_long 0x7001\n dbinsert s_ins, 2", "insert", {0x7001},
       "s_ins", "", {101, 102}},
      {"push_const_int 101\n push_const_long 0x7001\n dbupdate s_ins, 1", "update", {0x7001}, "s_ins", "", {101}},
      {"push_const_long 0x7001\n dbdelete s_ins, 0", "delete", {0x7001}, "s_ins", "", {}},
      {"push_const_long 0x7003\n push_const_int 101\n push_const_int 102\n dbexecutedyn s_ins, 2", "executedyn",
       {0x7003}, "s_ins", "", {101, 102}},
      {"push_const_int 101\n push_local_var c1\n push_const_long 0x7002\n dbupdatewithcurs s_ins, 1",
       "updatewithcurs", {0x7002}, "s_ins", "s_cur", {101}},
      {"push_local_var c1\n push_const_long 0x7002\n dbdeletewithcurs s_ins, 0", "deletewithcurs", {0x7002}, "s_ins",
       "s_cur", {}},
      {"push_const_int 101\n push_const_int 102\n push_local_var c1\n push_const_long 0x7003\n dbopendyn s_dyn, 2",
       "opendyn", {0x7003}, "s_dyn", "s_cur", {101, 102}},
      {"push_local_var p1\n push_const_long 0x7003\n dbexecdynproc s_dyn, 0", "execdynproc", {0x7003}, "s_dyn",
       "s_proc", {}},
      {"push_const_long 0x7003\n push_const_long 0x7004\n dbdescribe", "describe", {0x7003, 0x7004}, "", "", {}},
      {"push_const_long 0x7004\n push_local_var c1\n push_const_long 0x7003\n dbopendynwithdesc s_dyn",
       "opendynwithdesc", {0x7003, 0x7004}, "s_dyn", "s_cur", {}},
      {"push_const_long 0x7004\n push_local_var p1\n push_const_long 0x7003\n dbexecdynwithdesc s_dyn",
       "execdynwithdesc", {0x7003, 0x7004}, "s_dyn", "s_proc", {}},
      {"push_const_long 0x7004\n push_local_var c1\n push_const_long 0x7003\n dbfetchwithdesc s_dyn",
       "fetchwithdesc", {0x7003, 0x7004}, "s_dyn", "s_cur", {}},
  };
  std::vector<std::string> bodies;
  for (const auto& c : cases) bodies.push_back(std::string("    ") + c.body);
  // All bodies are assembled together, one routine each, and then run by index; the recorded calls
  // are cleared between them so that each run must add exactly one.
  assemble_bodies(bodies);
  for (size_t i = 0; i < bodies.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.body);
    calls_.clear();
    EXPECT_EQ(run_routine(i), 0u);
    ASSERT_EQ(calls_.size(), 1u);
    const Call& call = calls_[0];
    EXPECT_EQ(call.op, c.op);
    EXPECT_EQ(call.objects, c.objects);
    // The same record in the pool is expected, so the address is compared, and null where the
    // instruction has no statement.
    EXPECT_EQ(call.stmt, *c.stmt ? record_of(c.stmt) : nullptr);
    if (*c.stmt) {
      // The handler marks the record with the current group before the call. The unary plus passes
      // the field's value rather than a reference to it.
      EXPECT_EQ(+call.stmt->group, asm_.group_id);
    }
    // An ASSERT, because the next check follows the pointer.
    ASSERT_EQ(call.decl != nullptr, *c.decl != 0);
    if (*c.decl) {
      // Compared by text and not by address, since a declaration variable may hold a copy of its
      // record outside the pool.
      EXPECT_EQ(text_of(call.decl->sql_text), text_of(record_of(c.decl)->sql_text));
    }
    EXPECT_EQ(values(call.inputs), c.inputs);
    EXPECT_EQ(+ctx_->rt_error_id, 0);
  }
}

// 1 + 2 + 3 nodes: the INTO list holds the packets of the three locals in
// source order, the inputs their values in source order.
TEST_F(SqlInstructions, SelectWithTwoInputsAndThreeIntoPopsSixNodes) {
  // Seven nodes are pushed and the statement pops six: the transaction, two inputs and three INTO
  // entries. One is left.
  EXPECT_EQ(run_body("    push_const_int 900\n"  // stays below the statement's operands
                     "    push_local_var_lv li_a\n    push_local_var_lv li_b\n    push_local_var_lv li_c\n"
                     "    push_const_int 101\n    push_const_int 102\n    push_const_long 0x7001\n"
                     "    dbselect s_sel, 2, 3\n"),
            1u);
  // The node left over is the marker 900 pushed first, which shows that the six popped nodes were
  // the right ones.
  EXPECT_EQ(rt_stack_node(ctx_, 1)->item.value & 0xFFFF, 900u);
  ASSERT_EQ(calls_.size(), 1u);
  const Call& call = calls_[0];
  EXPECT_EQ(call.op, "select");
  EXPECT_EQ(call.stmt, record_of("s_sel"));
  EXPECT_EQ(values(call.inputs), (std::vector<uint32_t>{101, 102}));
  // The targets are the items of the locals themselves, so an operation storing through them
  // changes the variables. Their order shows that the list was filled from the end while popping.
  EXPECT_EQ(call.targets, (std::vector<OT_DATA_NODE*>{&local("u_sql.f0", 0), &local("u_sql.f0", 1),
                                                      &local("u_sql.f0", 2)}));
}

// FETCH tells a procedure's declaration from a cursor's by the local's type.
TEST_F(SqlInstructions, FetchPassesTheKindOfItsDeclaration) {
  // Both fetches name the same statement, s_cur, and differ in the declaration alone, so a
  // difference in kind can come from nothing but the type of the local.
  run_body("    push_local_var_lv li_a\n    push_local_var c1\n    push_const_long 0x7001\n    dbfetch s_cur, 1\n"
           "    push_local_var_lv li_a\n    push_local_var p1\n    push_const_long 0x7001\n    dbfetch s_cur, 1\n");
  ASSERT_EQ(calls_.size(), 2u);
  ASSERT_NE(calls_[0].decl, nullptr);
  EXPECT_EQ(text_of(calls_[0].decl->sql_text), "select a, b from t");
  EXPECT_EQ(calls_[0].kind, RT_SQL_DECL_CURSOR);
  ASSERT_NE(calls_[1].decl, nullptr);
  EXPECT_EQ(text_of(calls_[1].decl->sql_text), "exec p");
  EXPECT_EQ(calls_[1].kind, RT_SQL_DECL_PROCEDURE);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(SqlInstructions, BlobStatementsPassTheirListsAndTheBlob) {
  // The blob is pushed first and so popped last, after the transaction and the inputs 102 and 101.
  // Both statements share one routine, so the second runs only if the first answered nonzero.
  run_body("    push_local_var_lv ls_text\n    push_const_int 101\n    push_const_long 0x7001\n"
           "    dbselectblob s_sel, 1, 1\n"
           "    push_const_string \"blob\"\n    push_const_int 101\n    push_const_int 102\n"
           "    push_const_long 0x7001\n    dbupdateblob s_ins, 2\n");
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].op, "selectblob");
  EXPECT_EQ(values(calls_[0].inputs), (std::vector<uint32_t>{101}));
  EXPECT_EQ(calls_[0].into.size(), 1u);
  EXPECT_EQ(calls_[1].op, "updateblob");
  EXPECT_EQ(values(calls_[1].inputs), (std::vector<uint32_t>{101, 102}));
  // The recorded item is a copy, but its value word still points to the constant's text, which can
  // be read after the run.
  EXPECT_STREQ(pointer_of<const char>(calls_[1].blob.value), "blob");
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(SqlInstructions, TheSqlTextComesFromAConstantOrAVariable) {
  // Four statements cover the sources of a text: a constant, a variable under each of the two
  // instructions, and a NULL value. The text is pushed just below the transaction in each.
  assemble_bodies({"    push_const_long 0x7003\n    push_const_string \"select 1\"\n    push_const_long 0x7001\n"
                   "    dbprepare\n"
                   "    push_const_long 0x7003\n    push_local_var ls_text\n    push_const_long 0x7001\n"
                   "    dbprepare\n"
                   "    push_local_var ls_text\n    push_const_long 0x7001\n    dbexecuteimmed\n"
                   "    push_null 6\n    push_const_long 0x7001\n    dbexecuteimmed\n"});
  // Index 3 is ls_text. It is filled after assembling, when the routine's locals exist, and before
  // the run that reads it.
  local("u_sql.f0", 3) = text_item("delete from t");
  run_routine(0);
  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_[0].op, "prepare");
  EXPECT_EQ(calls_[0].text, "select 1");
  EXPECT_EQ(calls_[0].objects, (std::vector<uint32_t>{0x7003, 0x7001}));
  EXPECT_EQ(calls_[1].text, "delete from t");
  EXPECT_EQ(calls_[2].op, "executeimmed");
  EXPECT_EQ(calls_[2].text, "delete from t");
  // The NULL flag is tested before the value word is used, so the operation receives a null
  // pointer.
  EXPECT_EQ(calls_[3].text, "<null>");
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  // The case put this text into the local itself, so it releases it as well.
  ot_free_val_ptr(ctx_, &local("u_sql.f0", 3));
}

TEST_F(SqlInstructions, StatementRecordsHoldWhatTheAssemblerWasGiven) {
  // An empty body is enough: the records are made by assembling, and no SQL instruction has to
  // run.
  run_body("");
  const RT_SQL_STMT* sel = record_of("s_sel");
  EXPECT_EQ(text_of(sel->sql_text), "select a, b, c from t where a = ? and b = ?");
  // The link to the other statement is kept as its offset in the pool, not as an address.
  EXPECT_EQ(+sel->select_decl, asm_.statements.at("s_cur"));
  const auto* flags = reinterpret_cast<const uint16_t*>(OB_CONST_ADDR(asm_.group->conpool, sel->hostvar_flags));
  // Five flags for the two inputs and three INTO variables of s_sel, as given by "vars 0,0,0,1,0";
  // the 1 marks the fourth as an indicator.
  EXPECT_EQ(std::vector<uint16_t>(flags, flags + 5), (std::vector<uint16_t>{0, 0, 0, RT_SQL_HV_INDICATOR, 0}));
  const RT_SQL_STMT* cur = record_of("s_cur");
  EXPECT_EQ(text_of(cur->name), "c1");
  EXPECT_EQ(+cur->columns, 2u);
  EXPECT_EQ(+cur->scope_key, 7u);
  EXPECT_EQ(+cur->dynamic, 0u);
  const RT_SQL_STMT* dyn = record_of("s_dyn");
  // The word "staging" in the source sets this field, which is 0 for s_cur above, and "direction
  // 2" becomes the fetch direction checked next.
  EXPECT_EQ(+dyn->dynamic, RT_SQL_ON_STAGING_AREA);
  EXPECT_EQ(+dyn->direction, RT_SQL_FETCH_FIRST);
  EXPECT_EQ(text_of(dyn->sql_text), "");
}

TEST_F(SqlInstructions, TracingWritesOneBeginAndOneEndPerStatement) {
  // The options' words: begun, and the enabled kinds (bit k for kind k).
  uint32_t profiling[2] = {1, 1u << OB_ACT_ESQL};
  // The array is handed over once and its words are changed in place further down, so it must
  // outlive the runs.
  ob_set_profiling(ctx_, profiling);
  assemble_bodies({"    push_const_long 0x7001\n    dbcommit\n    push_const_long 0x7001\n    dbdelete s_ins, 0\n",
                   "    push_const_long 0x7001\n    dbcommit\n"});
  run_routine(0);
  // The third word of each row is the opcode, which the handler takes from the instruction itself.
  // The pairs do not nest: each statement ends before the next begins.
  const std::vector<std::vector<uint32_t>> want = {
      {OB_ACT_ESQL, OB_ACT_ENTRY, SM_DBCOMMIT}, {OB_ACT_ESQL, OB_ACT_EXIT, SM_DBCOMMIT},
      {OB_ACT_ESQL, OB_ACT_ENTRY, SM_DBDELETE}, {OB_ACT_ESQL, OB_ACT_EXIT, SM_DBDELETE}};
  EXPECT_EQ(events_, want);
  // A statement whose operation stops the block is traced the same.
  events_.clear();
  // With 0 as the operation's answer the instruction stops the block, yet its end event is still
  // written, since the trace call comes after the operation whatever it answered.
  g_answer = 0;
  clear_stack();
  run_routine(1);
  // The second routine holds just the commit, so its trace equals the first two rows of the table.
  EXPECT_EQ(events_, std::vector<std::vector<uint32_t>>(want.begin(), want.begin() + 2));

  // Profiling without the SQL kind (the line kind is bit 2, 0x4, whose
  // records the line changes write), or not running, writes no SQL record.
  g_answer = 1;
  const uint32_t sql = 1u << OB_ACT_ESQL;
  // The first round has profiling running with other kinds enabled; the second enables the SQL
  // kind alone but marks profiling as not begun. Either condition by itself must keep SQL events
  // out.
  for (uint32_t options : {0x1u | 0x2u | 0x4u | 0x8u | 0x100u, sql}) {
    events_.clear();
    profiling[0] = options == sql ? 0 : 1;
    profiling[1] = options;
    clear_stack();
    run_routine(1);
    // Events of other kinds are allowed here, so the rows are checked one by one instead of
    // expecting an empty list.
    for (const auto& event : events_) EXPECT_NE(event[0], static_cast<uint32_t>(OB_ACT_ESQL)) << options;
  }
}

TEST_F(SqlInstructions, WithoutTheRuntimeAnInstructionStopsWithTheInternalError) {
  // The handler looks for the operations before it pops anything, so the first instruction raises
  // the error and answers 0, and the rollback is not reached.
  rt_set_sql_ops(nullptr);
  run_body("    push_const_long 0x7001\n    dbcommit\n    push_const_long 0x7001\n    dbrollback\n");
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL);
}

TEST_F(SqlInstructions, TheEndOfARunAndTheAutocommitSwitchReachTheRuntime) {
  // Ending the run calls shutdown on the installed operations exactly once.
  EXPECT_EQ(rt_stop_run(ctx_), 1);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].op, "shutdown");
  // The addresses are mere markers: the recorder turns them into words and never follows them, so
  // they need not point to anything.
  EXPECT_EQ(rt_sql_autocommit(ctx_, reinterpret_cast<void*>(0x7001), 1), 1);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].op, "autocommit");
  EXPECT_EQ(calls_[1].objects, (std::vector<uint32_t>{0x7001, 1}));
  EXPECT_EQ(rt_sql_set_transaction(ctx_, reinterpret_cast<void*>(0x7001), reinterpret_cast<DBI_TRANSACTION*>(0x7100), 0),
            1);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[2].op, "settransaction");
  EXPECT_EQ(calls_[2].objects, (std::vector<uint32_t>{0x7001, 0x7100, 0}));
  rt_set_sql_ops(nullptr);
  // Without a runtime, shutting down and switching autocommit have nothing to do and count as
  // done, with 1, while taking over a transaction answers 0.
  EXPECT_EQ(rt_sql_shutdown(ctx_), 1);
  EXPECT_EQ(rt_sql_autocommit(ctx_, nullptr, 1), 1);
  EXPECT_EQ(rt_sql_set_transaction(ctx_, nullptr, nullptr, 1), 0) << "no connection is taken without the runtime";
}

TEST_F(SqlInstructions, TheAssemblerRefusesMalformedStatementsWithTheirLine) {
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {"    sql s1\n", "line 4: a statement is: sql <id>"},
      {"    sql s1 \"a\" columns x\n", "line 4: bad 'columns'"},
      {"    sql s1 \"a\" vars 1,,2\n", "line 4: bad host-variable flags"},
      {"    sql s1 \"a\"\n    sql s1 \"b\"\n", "line 5: statement 's1' declared twice"},
      {"    sql s1 \"a\" select s9\n", "line 4: unknown statement 's9'"},
      {"    cursor c1 s9\n", "line 4: unknown statement 's9'"},
      {"    cursor c1\n", "line 4: cursor takes a local's name and a statement id"},
      {"    dbinsert s9, 0\n", "line 4: unknown sql statement 's9'"},
  };
  int serial = 0;
  for (const auto& c : cases) {
    std::string error;
    const std::string entry = "bad" + std::to_string(++serial) + ".udo";
    obtest::Assembly a = pasm_assemble(ctx_,
                                       "group \"" + scratch_.file("bad.kvl") + "\" \"" + entry +
                                           "\"\nclass u_bad : nonvisualobject\n  function long f()\n" + c.body +
                                           "  end\nendclass\n",
                                       &error);
    EXPECT_FALSE(a.ok) << c.body;
    // Finding the text at position 0 is a test for a prefix, so a message may go on after the
    // expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// Needs no session: with the sink removed the call must answer OB_TRACE_NONE even for a null one.
// The previous sink is put back by hand because this test has no fixture.
TEST(TraceEvent, WithoutASinkNothingIsWritten) {
  OB_TRACE_EVENT_FN before = ob_set_trace_event_sink(nullptr);
  EXPECT_EQ(ob_trace_event(nullptr, OB_ACT_ESQL, OB_ACT_ENTRY, 4), OB_TRACE_NONE);
  ob_set_trace_event_sink(before);
}

}  // namespace
