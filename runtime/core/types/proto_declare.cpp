/* The session's prototype work list and the declaration of prototypes
 * into it while a class is compiled. */
#include <string.h>

#include <string>

#include "core/api/obtypedef.h"
#include "protos_local.h"

namespace {

KVSTG_SUBPOOL* work_subpool(obThis* ctx) { return ctx->work_subpool; }

// Enlarges both arrays by the same fixed step. The capacity is raised after both reallocations
// have succeeded, so it never promises room that one of the arrays lacks.
bool grow(obThis* ctx, OB_PROTO_WORK* w) {
  uint32_t capacity = w->capacity + OB_PROTO_WORK_GROWTH;
  auto* records = (OB_PROTOTYPE*)kvstg_realc(ob_pool(ctx), w->records, capacity * sizeof(OB_PROTOTYPE),
                                             work_subpool(ctx));
  if (!records) return false;
  w->records = records;
  auto* entries = (OB_PROTO_ENTRY*)kvstg_realc(ob_pool(ctx), w->entries, capacity * sizeof(OB_PROTO_ENTRY),
                                               work_subpool(ctx));
  if (!entries) return false;
  w->entries = entries;
  w->capacity = capacity;
  // Reallocation may move the records, and each entry points at its record, so the pointers are
  // set again. Left alone, they would refer to the old block.
  for (uint32_t i = 0; i < w->count; i++) w->entries[i].record = &w->records[i];
  return true;
}

/* Adds a text to a pool; OB_CONST_FAIL when it cannot be stored. */
uint32_t add_text(obThis* ctx, OB_CONPOOL* pool, const char* text) {
  // The extra byte stores the terminating zero, so that the pool offset can later be read as a C
  // string.
  return ob_add_const_data(ctx, pool, text, OB_CONST_TEXT, 0, (uint32_t)strlen(text) + 1);
}

/* The work-list record of the index, made the last declared prototype; null
 * beyond the list. */
OB_PROTOTYPE* mark_last(obThis* ctx, uint16_t index) {
  // The list is read directly rather than through pr_work, so an update with no list present does
  // nothing instead of creating one.
  auto* w = ctx->proto_work;
  if (!w || index >= w->count) return nullptr;
  w->last = index;
  w->last_event = (w->records[index].flags & OB_PROTO_EVENT) != 0;
  return &w->records[index];
}

}  // namespace

OB_PROTO_WORK* pr_work(obThis* ctx) {
  if (!ctx->proto_work) {
    auto* w = (OB_PROTO_WORK*)kvstg_alc(ob_pool(ctx), sizeof(OB_PROTO_WORK), work_subpool(ctx));
    if (!w) return nullptr;
    // Zeroing gives a capacity of 0, so the first append goes through grow. The last index needs
    // its own value afterwards, because 0 would name a real prototype.
    memset(w, 0, sizeof *w);
    w->last = OB_NO_INDEX;
    ctx->proto_work = w;
  }
  return ctx->proto_work;
}

uint16_t pr_work_append(obThis* ctx, const OB_PROTOTYPE* rec, void* native) {
  OB_PROTO_WORK* w = pr_work(ctx);
  // OB_NO_INDEX means "none", so the list stops before an index could take that value. The limit
  // is tested first, so a full list is not grown. The caller's record must not lie in this list,
  // as growing may move it before it is copied.
  if (!w || w->count >= OB_NO_INDEX || (w->count >= w->capacity && !grow(ctx, w))) return OB_NO_INDEX;
  uint32_t i = w->count++;
  w->records[i] = *rec;
  w->entries[i].record = &w->records[i];
  w->entries[i].native = native;
  w->last = (uint16_t)i;
  w->last_event = (rec->flags & OB_PROTO_EVENT) != 0;
  return (uint16_t)i;
}

OBEXPORT void OBAPI ob_proto_work_clear(obThis* ctx, int release) {
  auto* w = ctx->proto_work;
  if (!w) return;
  w->count = 0;
  w->last = OB_NO_INDEX;
  w->last_event = 0;
  // Without release the arrays and their capacity stay for the next class. With it the list is
  // freed and the pointer cleared, so the next pr_work starts a new one.
  if (!release) return;
  if (w->records) kvstg_fee(ob_pool(ctx), w->records);
  if (w->entries) kvstg_fee(ob_pool(ctx), w->entries);
  kvstg_fee(ob_pool(ctx), w);
  ctx->proto_work = nullptr;
}

OBEXPORT uint16_t OBAPI ob_type_proto_decl(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                           int event, uint16_t ret_type, uint16_t symbol, const OB_PARAM_DESC* params,
                                           uint32_t param_count, uint32_t kind, const char* library,
                                           const char* alias, uint16_t sysfunc, uint32_t origin, uint32_t access,
                                           int declared, int scripted, uint16_t event_no, int forward, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  OB_PROTO_WORK* w = pr_work(ctx);
  // The count is later or-ed into the flags without masking, so a larger one would spill into the
  // bits beside it.
  if (!w || !group || !group->type_table || !name || param_count > OB_PROTO_PARMS_MASK) {
    *status = 2;
    return OB_NO_INDEX;
  }
  int conflict = 0;
  // The return type is passed as OB_NO_INDEX and so takes no part in the match. A find gives
  // status 1 and the existing index, and leaves the last declared prototype as it was.
  uint16_t found = ob_prototype_search(ctx, w->entries, w->count, group, class_id, name,
                                       event ? OB_SEARCH_EVENTS : OB_SEARCH_FUNCTIONS, OB_NO_INDEX, group, params,
                                       param_count, &conflict);
  if (found != OB_NO_INDEX) {
    *status = 1;
    return found;
  }
  OB_TYPEDEF* td = group->type_table;
  // Events are stored with one plus sign: both "clicked" and "+clicked" become "+clicked". A
  // function's name is stored as given.
  std::string stored = event && name[0] != '+' ? std::string("+") + name : std::string(name);
  OB_PROTOTYPE rec;
  memset(&rec, 0, sizeof rec);
  rec.name = add_text(ctx, td->proto_names, stored.c_str());
  // With no parameters the field holds OB_CONST_FAIL as the mark for "none".
  rec.params = param_count ? ob_add_const_data(ctx, td->proto_args, params, OB_CONST_REC12, (uint16_t)param_count,
                                               param_count * sizeof(OB_PARAM_DESC))
                           : OB_CONST_FAIL;
  rec.signature = add_text(ctx, td->proto_args, pr_signature(ctx, group, ret_type, params, param_count).c_str());
  bool linked = kind == OB_PKIND_EXTERNAL || kind == OB_PKIND_NATIVE;
  // The alias names the export of a library function, or the stored
  // procedure of a remote procedure function.
  bool aliased = linked || kind == OB_PKIND_REMOTE;
  rec.library = linked && library ? add_text(ctx, td->proto_names, library) : OB_CONST_FAIL;
  rec.alias = aliased && alias ? add_text(ctx, td->proto_names, alias) : OB_CONST_FAIL;
  // OB_CONST_FAIL means either "not given" or "could not be stored", so each optional field counts
  // as failed just when a value for it was wanted.
  if (rec.name == OB_CONST_FAIL || rec.signature == OB_CONST_FAIL || (param_count && rec.params == OB_CONST_FAIL) ||
      (linked && library && rec.library == OB_CONST_FAIL) || (aliased && alias && rec.alias == OB_CONST_FAIL)) {
    *status = 2;
    return OB_NO_INDEX;
  }
  // Slot and code are not known at declaration. The code is filled in later, through
  // ob_update_proto_rout_id or ob_proto_set_routine.
  rec.slot = OB_NO_INDEX;
  rec.symbol = symbol;
  rec.code = OB_NO_INDEX;
  rec.sysfunc = sysfunc;
  rec.ret_type = ret_type;
  // Kind, access and origin are masked after shifting, so a value too large for its field is cut
  // without an error.
  rec.flags = (uint16_t)(param_count | (event ? OB_PROTO_EVENT : 0) | ((kind << OB_PROTO_KIND_SHIFT) & OB_PROTO_KIND_MASK) |
                         ((access << OB_PROTO_ACCESS_SHIFT) & OB_PROTO_ACCESS_MASK) |
                         ((origin << OB_PROTO_ORIGIN_SHIFT) & OB_PROTO_ORIGIN_MASK));
  rec.event_no = event_no;
  // Nonzero counts as true here, which lets redeclare pass masked flag bits instead of 0 or 1.
  rec.flags2 = (uint16_t)((declared ? OB_PROTO2_DECLARED : 0) | (scripted ? OB_PROTO2_SCRIPTED : 0) |
                          (forward ? OB_PROTO2_FORWARD : 0));
  uint16_t index = pr_work_append(ctx, &rec, nullptr);
  *status = index == OB_NO_INDEX ? 2 : 0;
  return index;
}

OBEXPORT void OBAPI ob_update_proto_mod_id(obThis* ctx, uint16_t index, uint16_t symbol) {
  // A valid index also becomes the last declared prototype, while one beyond the list changes
  // nothing.
  if (OB_PROTOTYPE* rec = mark_last(ctx, index)) rec->symbol = symbol;
}

OBEXPORT void OBAPI ob_update_proto_rout_id(obThis* ctx, uint16_t index, uint16_t code) {
  if (OB_PROTOTYPE* rec = mark_last(ctx, index)) rec->code = code;
}
