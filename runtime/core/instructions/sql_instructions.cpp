// The SQL instructions: each pops its operands, builds its item lists,
// calls one operation of the embedded-SQL runtime between the begin and end
// events of the SQL trace, and frees the lists it built.
#include <string.h>

#include "kvstg.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "core/api/obtrace.h"
#include "core/api/rtsql.h"
#include "core/api/smopcode.h"

namespace {

const RT_SQL_OPS* g_ops = nullptr;

uint32_t word32(const uint16_t* instruction, int at) {
  return instruction[at] | (static_cast<uint32_t>(instruction[at + 1]) << 16);
}

template <typename T>
T* pointer_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// The statement record at the offset of the current group's pool, marked
// with the group; null when the pool has no such constant.
RT_SQL_STMT* pooled_record(obThis* ctx, uint32_t offset) {
  auto* record = static_cast<RT_SQL_STMT*>(ob_get_const(ctx, ctx->current_group, offset));
  if (record && ctx->current_group) record->group = ctx->current_group->group_id;
  return record;
}

// The statement record W1-W2 refers to.
RT_SQL_STMT* statement(obThis* ctx, const uint16_t* instruction) { return pooled_record(ctx, word32(instruction, 1)); }

// An object operand: the popped value word is its address.
void* address(obThis* ctx) { return pointer_of<void>(rt_stack_pop(ctx)->item.value); }

// A declaration operand: the address of its record, or a constant of the
// current group that a variable not yet copied out of the pool still holds.
// The variable's type tells a procedure from a cursor.
RT_SQL_STMT* declaration(obThis* ctx, int32_t* kind = nullptr) {
  const OT_DATA_NODE& item = rt_stack_pop(ctx)->item;
  if (kind) *kind = item.type == OT_DBPROC ? RT_SQL_DECL_PROCEDURE : RT_SQL_DECL_CURSOR;
  return OT_STYLE(item.flags) == OT_STYLE_CONST ? pooled_record(ctx, item.value) : pointer_of<RT_SQL_STMT>(item.value);
}

// An SQL text operand: a constant of the current group when its style says
// so, else the value word is the text's address (null for a NULL text).
const char* text(obThis* ctx) {
  const OT_DATA_NODE& item = rt_stack_pop(ctx)->item;
  if (item.flags & OT_FLAG_NULL) return nullptr;
  if (OT_STYLE(item.flags) == OT_STYLE_CONST)
    return static_cast<const char*>(ob_get_const(ctx, ctx->current_group, item.value));
  return pointer_of<const char>(item.value);
}

// n popped nodes as an array of their value items in source order (the
// first popped is the last element); null for none.
class ItemList {
 public:
  ItemList(obThis* ctx, uint32_t n) : ctx_(ctx), n_(n) {
    if (!n) return;
    items_ = static_cast<OT_DATA_NODE*>(
        kvstg_alc(ob_pool(ctx), n * sizeof(OT_DATA_NODE), ctx->value_subpool));
    for (uint32_t i = n; i-- > 0;) {
      const OT_DATA_NODE& item = rt_stack_pop(ctx)->item;
      if (items_) items_[i] = item;
    }
  }
  ~ItemList() {
    if (items_) kvstg_fee(ob_pool(ctx_), items_);
  }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  OT_DATA_NODE* items() const { return items_; }
  uint32_t count() const { return n_; }
  // A list that could not be built (no memory) stops the statement.
  bool failed() const { return n_ && !items_; }

 private:
  obThis* ctx_;
  uint32_t n_;
  OT_DATA_NODE* items_ = nullptr;
};

// Runs the operation between the trace's begin and end events.
template <typename Call>
int32_t traced(obThis* ctx, const uint16_t* instruction, Call call) {
  const bool on = ob_trace_wants(ctx, OB_ACT_ESQL);
  if (on) ob_trace_event(ctx, OB_ACT_ESQL, OB_ACT_ENTRY, instruction[0]);
  const int32_t answer = call();
  if (on) ob_trace_event(ctx, OB_ACT_ESQL, OB_ACT_EXIT, instruction[0]);
  return answer;
}

// The operations, or the internal error when no runtime installed them.
const RT_SQL_OPS* ops(obThis* ctx) {
  if (!g_ops) rt_error(ctx, RT_ERR_INTERNAL);
  return g_ops;
}

// What a list that could not be built answers.
int32_t no_memory(obThis* ctx) { return rt_error(ctx, RT_ERR_INTERNAL); }

int32_t transaction_only(obThis* ctx, const uint16_t* instruction, RT_SQL_TRANS_FN RT_SQL_OPS::*which) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  void* trans = address(ctx);
  return traced(ctx, instruction, [&] { return (o->*which)(ctx, trans); });
}

// W1-W2 statement, W3 inputs; pops the transaction, then the inputs.
int32_t modify(obThis* ctx, const uint16_t* instruction, RT_SQL_MODIFY_FN RT_SQL_OPS::*which) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  void* trans = address(ctx);
  ItemList inputs(ctx, instruction[3]);
  if (inputs.failed()) return no_memory(ctx);
  return traced(ctx, instruction, [&] { return (o->*which)(ctx, stmt, inputs.count(), inputs.items(), trans); });
}

// W1 inputs; pops the inputs, the transaction, the declaration.
int32_t open_declared(obThis* ctx, const uint16_t* instruction, RT_SQL_OPEN_FN RT_SQL_OPS::*which) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  ItemList inputs(ctx, instruction[1]);
  void* trans = address(ctx);
  RT_SQL_STMT* decl = declaration(ctx);
  if (inputs.failed()) return no_memory(ctx);
  return traced(ctx, instruction, [&] { return (o->*which)(ctx, inputs.count(), inputs.items(), trans, decl); });
}

// W1-W2 statement, W3 inputs; pops the object, the declaration, the
// inputs (positioned statements) or the staging area, the declaration, the
// inputs (format 3).
int32_t on_cursor(obThis* ctx, const uint16_t* instruction, RT_SQL_CURSOR_FN RT_SQL_OPS::*which) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  void* object = address(ctx);
  RT_SQL_STMT* decl = declaration(ctx);
  ItemList inputs(ctx, instruction[3]);
  if (inputs.failed()) return no_memory(ctx);
  return traced(ctx, instruction,
                [&] { return (o->*which)(ctx, stmt, inputs.count(), inputs.items(), object, decl); });
}

// W1-W2 statement, W3 inputs, W4 into; pops the transaction, the inputs,
// the INTO list. Answers 1 exactly when the operation answered nonzero.
int32_t select_into(obThis* ctx, const uint16_t* instruction, RT_SQL_SELECT_FN RT_SQL_OPS::*which) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  void* trans = address(ctx);
  ItemList inputs(ctx, instruction[3]);
  ItemList into(ctx, instruction[4]);
  if (inputs.failed() || into.failed()) return no_memory(ctx);
  return traced(ctx, instruction, [&] {
    return (o->*which)(ctx, stmt, inputs.count(), into.count(), inputs.items(), into.items(), trans);
  }) != 0;
}

// W1-W2 statement; pops the staging area, the declaration, the
// description area.
int32_t with_descriptor(obThis* ctx, const uint16_t* instruction, RT_SQL_DESC_FN RT_SQL_OPS::*which) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  void* staging = address(ctx);
  RT_SQL_STMT* decl = declaration(ctx);
  void* description = address(ctx);
  return traced(ctx, instruction, [&] { return (o->*which)(ctx, stmt, staging, description, decl); });
}

}  // namespace

extern "C" {

OBEXPORT const RT_SQL_OPS* OBAPI rt_set_sql_ops(const RT_SQL_OPS* ops) {
  const RT_SQL_OPS* before = g_ops;
  g_ops = ops;
  return before;
}

OBEXPORT int32_t OBAPI rt_sql_shutdown(obThis* ctx) { return g_ops ? g_ops->shutdown(ctx) : 1; }

OBEXPORT int32_t OBAPI rt_sql_autocommit(obThis* ctx, void* trans, int32_t value) {
  return g_ops ? g_ops->autocommit(ctx, trans, value) : 1;
}

OBEXPORT int32_t OBAPI rt_sql_set_transaction(obThis* ctx, void* trans, DBI_TRANSACTION* block, int32_t autocommit) {
  return g_ops && g_ops->settransaction ? g_ops->settransaction(ctx, trans, block, autocommit) : 0;
}

OBEXPORT int32_t OBAPI rt_sql_dbparm(obThis* ctx, void* trans, const char* dbparm) {
  return g_ops && g_ops->dbparm ? g_ops->dbparm(ctx, trans, dbparm) : 1;
}

OBEXPORT int32_t OBAPI ot_run_rpcfunccall(obThis* ctx, void* trans, OB_GROUP* declaring, void*,
                                          const char* name, OT_DATA_NODE* args, uint16_t arg_count,
                                          OB_PROTO_ENTRY* routine, const char* procedure) {
  return g_ops && g_ops->rpccall ? g_ops->rpccall(ctx, trans, declaring, name, args, arg_count, routine, procedure) : 0;
}

SM_HANDLER(sm_dbstart) { return transaction_only(ctx, instruction, &RT_SQL_OPS::start); }
SM_HANDLER(sm_dbcommit) { return transaction_only(ctx, instruction, &RT_SQL_OPS::commit); }
SM_HANDLER(sm_dbrollback) { return transaction_only(ctx, instruction, &RT_SQL_OPS::rollback); }
SM_HANDLER(sm_dbstop) { return transaction_only(ctx, instruction, &RT_SQL_OPS::stop); }

// Pops the object, then the declaration.
SM_HANDLER(sm_dbclose) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  void* object = address(ctx);
  RT_SQL_STMT* decl = declaration(ctx);
  return traced(ctx, instruction, [&] { return o->close(ctx, object, decl); });
}

SM_HANDLER(sm_dbopen) { return open_declared(ctx, instruction, &RT_SQL_OPS::open); }
SM_HANDLER(sm_dbexecute) { return open_declared(ctx, instruction, &RT_SQL_OPS::execute); }
SM_HANDLER(sm_dbdelete) { return modify(ctx, instruction, &RT_SQL_OPS::delete_rows); }
SM_HANDLER(sm_dbupdate) { return modify(ctx, instruction, &RT_SQL_OPS::update); }
SM_HANDLER(sm_dbinsert) { return modify(ctx, instruction, &RT_SQL_OPS::insert); }

// W1-W2 statement, W3 into; pops the object, the declaration, the INTO list.
SM_HANDLER(sm_dbfetch) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  void* object = address(ctx);
  int32_t kind = RT_SQL_DECL_CURSOR;
  RT_SQL_STMT* decl = declaration(ctx, &kind);
  ItemList into(ctx, instruction[3]);
  if (into.failed()) return no_memory(ctx);
  return traced(ctx, instruction,
                [&] { return o->fetch(ctx, stmt, into.count(), into.items(), object, decl, kind); });
}

SM_HANDLER(sm_dbselect) { return select_into(ctx, instruction, &RT_SQL_OPS::select); }
SM_HANDLER(sm_dbselectblob) { return select_into(ctx, instruction, &RT_SQL_OPS::selectblob); }

// W1-W2 statement, W3 inputs; pops the inputs, then the staging area.
SM_HANDLER(sm_dbexecutedyn) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  ItemList inputs(ctx, instruction[3]);
  void* staging = address(ctx);
  if (inputs.failed()) return no_memory(ctx);
  return traced(ctx, instruction,
                [&] { return o->executedyn(ctx, stmt, inputs.count(), inputs.items(), staging); });
}

// Pops the transaction, the SQL text, the staging area.
SM_HANDLER(sm_dbprepare) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  void* trans = address(ctx);
  const char* sql = text(ctx);
  void* staging = address(ctx);
  return traced(ctx, instruction, [&] { return o->prepare(ctx, staging, sql, trans); });
}

SM_HANDLER(sm_dbopendyn) { return on_cursor(ctx, instruction, &RT_SQL_OPS::opendyn); }
SM_HANDLER(sm_dbexecdynproc) { return on_cursor(ctx, instruction, &RT_SQL_OPS::execdynproc); }

// Pops the description area, then the staging area.
SM_HANDLER(sm_dbdescribe) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  void* description = address(ctx);
  void* staging = address(ctx);
  return traced(ctx, instruction, [&] { return o->describe(ctx, staging, description); });
}

// W1-W2 statement, W3 inputs; pops the transaction, the inputs, the blob
// value, which the operation receives as a copy of its item.
SM_HANDLER(sm_dbupdateblob) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  RT_SQL_STMT* stmt = statement(ctx, instruction);
  void* trans = address(ctx);
  ItemList inputs(ctx, instruction[3]);
  OT_DATA_NODE blob = rt_stack_pop(ctx)->item;
  if (inputs.failed()) return no_memory(ctx);
  return traced(ctx, instruction, [&] {
    return o->updateblob(ctx, stmt, inputs.count(), inputs.items(), trans, &blob);
  }) != 0;
}

SM_HANDLER(sm_dbdeletewithcurs) { return on_cursor(ctx, instruction, &RT_SQL_OPS::deletewithcurs); }
SM_HANDLER(sm_dbupdatewithcurs) { return on_cursor(ctx, instruction, &RT_SQL_OPS::updatewithcurs); }

// Pops the transaction, then the SQL text.
SM_HANDLER(sm_dbexecuteimmed) {
  const RT_SQL_OPS* o = ops(ctx);
  if (!o) return 0;
  void* trans = address(ctx);
  const char* sql = text(ctx);
  return traced(ctx, instruction, [&] { return o->executeimmed(ctx, sql, trans); });
}

SM_HANDLER(sm_dbexecdynwithdesc) { return with_descriptor(ctx, instruction, &RT_SQL_OPS::execdynwithdesc); }
SM_HANDLER(sm_dbfetchwithdesc) { return with_descriptor(ctx, instruction, &RT_SQL_OPS::fetchwithdesc); }
SM_HANDLER(sm_dbopendynwithdesc) { return with_descriptor(ctx, instruction, &RT_SQL_OPS::opendynwithdesc); }

}  // extern "C"
