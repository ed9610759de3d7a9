// Error records: where in the script an error happened (the current routine
// frame), records on the heap that own their texts, and a record made from
// the application's global error object.
#include <stdarg.h>
#include <string.h>

#include "error_local.h"
#include "kvstg.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/oboverload.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/rtloop.h"
#include "kvsysslots.h"

namespace rterr {

namespace {

const OB_ROUTINE_FRAME* current_frame(obThis* ctx) {
  return ob_call_stack_top(ctx);
}

const char* or_text(const char* name, const char* fallback) { return name ? name : fallback; }

}  // namespace

// Fills the placeholders first, so that each early return leaves printable names. Without a frame
// the line stays 0. With a frame whose group is not found, line and event are set but group_known
// stays false and the names remain placeholders. Once the group is found, a missing name becomes
// an empty string instead.
void current_location(obThis* ctx, Location* where) {
  *where = Location{0, false, false, "<no group>", "<no class>", "<no rout>"};
  const OB_ROUTINE_FRAME* frame = current_frame(ctx);
  if (!frame) return;
  where->line = static_cast<uint16_t>(rt_get_current_line(ctx));
  where->event = frame->call_style == OB_STYLE_EVENT;
  OB_GROUP* group = ob_group_find(ctx, frame->group_id);
  if (!group) return;
  where->group_known = true;
  where->group = or_text(ob_get_group_name(ctx, frame->group_id), "");
  where->class_name = or_text(ob_class_name(ctx, OB_HNDL(frame->group_id, frame->class_id)), "");
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, frame->class_id);
  const char* routine = nullptr;
  // Events and other routines have their names looked up by different functions, so the frame's
  // call style decides which one gets the routine id. Without a class entry the name ends up
  // empty.
  if (def) {
    routine = where->event ? ob_event_module_name(ctx, def, frame->routine_id)
                           : ob_routine_name_by_id(ctx, def, frame->routine_id);
  }
  where->routine = or_text(routine, "");
}

// Nothing is allocated: the record is valid only as long as the text buffer and the names in
// where. It must not reach rt_free_error_struct, which would free these borrowed pointers. The
// casts only fit the struct's non-const fields.
void stack_record(obThis* ctx, int id, char* text, const Location& where, RT_ERROR_STRUCT* record) {
  record->context = ctx;
  record->text = text;
  record->id = static_cast<RT_ERROR_ID>(id);
  record->line = where.line;
  record->group = const_cast<char*>(where.group);
  record->class_name = const_cast<char*>(where.class_name);
  record->routine = const_cast<char*>(where.routine);
}

}  // namespace rterr

namespace {

// A heap record in the pool of owner with copies of the four texts; null
// when the pool has no room.
RT_ERROR_STRUCT* heap_record(obThis* owner, obThis* context, int id, uint16_t line, const char* text,
                             const char* group, const char* class_name, const char* routine) {
  // The memory comes from owner's pool, while context only names the session the error belongs to;
  // the two differ when a record is made for another session.
  KVSTG_POOL* pool = owner->pool;
  auto* record = static_cast<RT_ERROR_STRUCT*>(kvstg_alc(pool, sizeof(RT_ERROR_STRUCT), nullptr));
  if (!record) return nullptr;
  record->context = context;
  record->id = static_cast<RT_ERROR_ID>(id);
  record->line = line;
  record->text = kvstg_strdup(pool, text ? text : "", nullptr);
  record->group = kvstg_strdup(pool, group ? group : "", nullptr);
  record->class_name = kvstg_strdup(pool, class_name ? class_name : "", nullptr);
  record->routine = kvstg_strdup(pool, routine ? routine : "", nullptr);
  return record;
}

// The text of a string field of the error object, or null.
const char* text_field(obThis* ctx, OB_OBJECT* inst, uint32_t index) {
  OT_DATA_NODE item{};
  ob_get_field(ctx, inst, index, &item);
  // The value word is taken as a pointer only for a string that is not null; heap_record turns the
  // null answer into an empty text.
  if (item.type != OT_STRING || (item.flags & OT_FLAG_NULL)) return nullptr;
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(item.value));
}

}  // namespace

// Formats the id's resource text with the values and takes the location from the newest frame, so
// it has to run while the failing routine is still on the call stack. An id without a resource
// gives an empty text. The caller owns the result.
OBEXPORT RT_ERROR_STRUCT* _rt_build_error_struct(obThis* ctx, int id, ...) {
  char text[rterr::kTextSize];
  va_list args;
  va_start(args, id);
  rterr::vformat_resource(text, id, args);
  va_end(args);
  rterr::Location where;
  rterr::current_location(ctx, &where);
  return heap_record(ctx, ctx, id, where.line, text, where.group, where.class_name, where.routine);
}

// Reads the error object of ctx but allocates in target's pool, so the record is to be freed
// through a session with that pool, not simply through its context.
OBEXPORT RT_ERROR_STRUCT* OBAPI _rt_get_current_error_struct(obThis* ctx, obThis* target) {
  OT_DATA_NODE* error = ob_get_global_var_data(ctx, "error");
  OB_OBJECT* inst = error ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(error->value)) : nullptr;
  if (!inst) return nullptr;
  OT_DATA_NODE number{};
  OT_DATA_NODE line{};
  ob_get_field(ctx, inst, KV_SYSFIELD_ERROR_NUMBER, &number);
  ob_get_field(ctx, inst, KV_SYSFIELD_ERROR_LINE, &line);
  // Number 0 means that no error is recorded, and the caller gets null just as when there is no
  // error object.
  if (number.value == 0) return nullptr;
  // The line is cut to 16 bits: 65537 in the field would become 1.
  return heap_record(target, ctx, static_cast<int>(number.value), static_cast<uint16_t>(line.value),
                     text_field(ctx, inst, KV_SYSFIELD_ERROR_TEXT), text_field(ctx, inst, KV_SYSFIELD_ERROR_GROUPNAME),
                     text_field(ctx, inst, KV_SYSFIELD_ERROR_CLASSNAME),
                     text_field(ctx, inst, KV_SYSFIELD_ERROR_ROUTINENAME));
}

// The session passed must have the pool the record was allocated from. A null record is accepted.
OBEXPORT void OBAPI rt_free_error_struct(obThis* ctx, RT_ERROR_STRUCT* record) {
  if (!record) return;
  KVSTG_POOL* pool = ctx->pool;
  kvstg_fee(pool, record->text);
  kvstg_fee(pool, record->group);
  kvstg_fee(pool, record->class_name);
  kvstg_fee(pool, record->routine);
  // Freed last, since the four text pointers are read from it.
  kvstg_fee(pool, record);
}
