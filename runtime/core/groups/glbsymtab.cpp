// Global symbol tables: creation, adding and updating entries, searches.
#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "winnls.h"

// Keeps the global symbols of a group in a growing array whose entries refer to their names by
// offset in the group's constant pool. The add functions look for an entry of the same kind, scope
// and name, append one if there is none, and then set its words. Searches and iteration scan the
// array from the front and return pointers into it, which a later add can invalidate by moving the
// array. Every add therefore needs the group's table, constant pool and sub-pool to be set up.
#define ENTRY_SIZE ((uint32_t)sizeof(OB_GLBSYM_ENTRY))
// Index 0xFFFF is the failure answer, so a table holds at most 0xFFFF entries.
#define MAX_ENTRIES 0xFFFFu

OBEXPORT OB_GLBSYM* OBAPI ob_init_glbsym(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  OB_GLBSYM* table = (OB_GLBSYM*)kvstg_alc(ctx->pool, sizeof(OB_GLBSYM), sub);
  if (!table) return nullptr;
  // The table starts without an array and with capacity 0, so the first append allocates it.
  memset(table, 0, sizeof *table);
  table->growth = growth;
  table->growth_bytes = growth * ENTRY_SIZE;
  return table;
}

// Accepts null. The names are not freed here, as they are in the group's constant pool.
OBEXPORT void OBAPI ob_del_glbsym(obThis* ctx, OB_GLBSYM* table) {
  if (!table) return;
  if (table->entries) kvstg_fee(ctx->pool, table->entries);
  kvstg_fee(ctx->pool, table);
}

static bool kind_matches(uint16_t flags, uint16_t kind) {
  return kind == OB_GLB_ANY || OB_GLB_KIND(flags) == kind;
}

// The first entry of that kind, scope and name (ignoring case), or 0xFFFF.
static uint32_t find_entry(OB_GLBSYM* table, OB_CONPOOL* names, const char* name, uint16_t kind, uint32_t scope) {
  // The scan is linear and the scope must match exactly, so a declaration and a reference of the
  // same name can stand side by side as two entries.
  for (uint32_t i = 0; i < table->count; i++) {
    const OB_GLBSYM_ENTRY* e = &table->entries[i];
    if (kind_matches(e->flags, kind) && OB_GLB_SCOPE(e->flags) == scope &&
        lstrcmpiA((const char*)OB_CONST_ADDR(names, e->name), name) == 0)
      return i;
  }
  return OB_NO_INDEX;
}

// Appends an entry with the name stored in the group's pool; its index, or
// 0xFFFF when the table cannot grow or the pool cannot take the name.
static uint32_t append_entry(obThis* ctx, OB_GROUP* group, const char* name, uint16_t flags) {
  OB_GLBSYM* table = group->glbsym;
  if (table->count >= MAX_ENTRIES) return OB_NO_INDEX;
  if (table->count >= table->capacity) {
    // A growth of 0 still makes room for one entry; otherwise the table could not take any.
    uint32_t grow = table->growth ? table->growth : 1;
    uint32_t capacity = table->capacity + grow;
    // The sum is held in 32 bits and cut to the limit before it goes into the 16-bit capacity
    // field: 65530 + 10 becomes 65535.
    if (capacity > MAX_ENTRIES) capacity = MAX_ENTRIES;
    void* entries = kvstg_realc(ctx->pool, table->entries, capacity * ENTRY_SIZE, group->subpool);
    // The table is changed only after the reallocation succeeded, so a failure leaves its array
    // and capacity as they were.
    if (!entries) return OB_NO_INDEX;
    table->entries = (OB_GLBSYM_ENTRY*)entries;
    table->capacity = (uint16_t)capacity;
    table->alloc_bytes = capacity * ENTRY_SIZE;
  }
  // The length includes the terminator, because searches read the name back as a C string. If the
  // pool refuses it, the count has not moved yet and no half-made entry is visible.
  uint32_t offset = ob_add_const_data(ctx, group->conpool, name, OB_CONST_TEXT, 1, (uint32_t)strlen(name) + 1);
  if (offset == OB_CONST_FAIL) return OB_NO_INDEX;
  OB_GLBSYM_ENTRY* e = &table->entries[table->count];
  // Clears the fields that not every caller sets; a variable, for example, keeps group 0.
  memset(e, 0, sizeof *e);
  e->name = offset;
  e->flags = flags;
  return table->count++;
}

// Finds the entry of that kind and scope or appends one with the flags.
static uint32_t find_or_append(obThis* ctx, OB_GROUP* group, const char* name, uint16_t kind, uint16_t options,
                               uint16_t flags) {
  // The flags matter only for a new entry. One that is found keeps its own, and the caller updates
  // the words.
  uint32_t index = find_entry(group->glbsym, group->conpool, name, kind, options);
  if (index == OB_NO_INDEX) index = append_entry(ctx, group, name, flags);
  return index;
}

static SH_DBG_CONTEXT* trace(obThis* ctx) { return ctx->trace; }

// Adds or updates a variable or function entry and sets its two words.
static uint16_t add_with_words(obThis* ctx, const char* op, OB_GROUP* group, const char* name, uint16_t kind,
                               uint16_t options, uint16_t flags, uint16_t word6, uint16_t word8) {
  sh_dbg_enter(trace(ctx), OB_TRACE_GLBSYM, op);
  uint32_t i = find_or_append(ctx, group, name, kind, options, flags);
  // On failure the words are skipped, but the leave trace below still runs, so enter and leave
  // stay paired.
  if (i != OB_NO_INDEX) {
    group->glbsym->entries[i].word6 = word6;
    group->glbsym->entries[i].word8 = word8;
  }
  sh_dbg_leave(trace(ctx), OB_TRACE_GLBSYM, op);
  // The cast keeps the failure answer 0xFFFF intact, and real indexes stay below it.
  return (uint16_t)i;
}

OBEXPORT uint16_t OBAPI ob_add_glbsym_var(obThis* ctx, OB_GROUP* group, const char* name, uint16_t options,
                                          uint16_t type, uint16_t index) {
  // The options are shifted above the kind bits, so options 1 gives flags of 8.
  return add_with_words(ctx, "ob_add_glbsym_var", group, name, OB_GLB_VAR, options,
                        (uint16_t)((options & 0xFFF3u) << 3), type, index);
}

OBEXPORT uint16_t OBAPI ob_add_glbsym_func(obThis* ctx, OB_GROUP* group, const char* name, uint16_t options,
                                           uint16_t word6, uint16_t word8) {
  // As for variables, but with the function kind in the low bits: options 1 gives 8 combined with
  // OB_GLB_FUNC.
  return add_with_words(ctx, "ob_add_glbsym_func", group, name, OB_GLB_FUNC, options,
                        (uint16_t)(OB_GLB_FUNC | (options << 3)), word6, word8);
}

OBEXPORT uint32_t OBAPI ob_add_glbsym_class(obThis* ctx, OB_GROUP* group, const char* name, uint16_t options,
                                            uint16_t level, uint16_t group_id, uint16_t class_id,
                                            uint16_t system_class) {
  sh_dbg_enter(trace(ctx), OB_TRACE_GLBSYM, "ob_add_glbsym_class");
  uint16_t flags = (uint16_t)(OB_GLB_CLASS | ((options & 0xFE0Fu) << 3) | ((level & 0xFFE7u) << OB_GLB_LEVEL_SHIFT));
  uint32_t i = find_or_append(ctx, group, name, OB_GLB_CLASS, options, flags);
  if (i != OB_NO_INDEX) {
    OB_GLBSYM_ENTRY* e = &group->glbsym->entries[i];
    // The group and both words are overwritten on each add, so the latest call wins, unlike the
    // level below.
    e->group = group_id;
    e->word6 = system_class;
    e->word8 = class_id;
    // A new entry already carries its level and is left alone here. For one that was found, the
    // lower level wins: with 2 stored, 5 is ignored and 1 replaces it, while the other flag bits
    // are kept.
    if (level < OB_GLB_LEVEL(e->flags))
      e->flags = (uint16_t)((e->flags & ~OB_GLB_LEVEL_MASK) | ((level << OB_GLB_LEVEL_SHIFT) & OB_GLB_LEVEL_MASK));
  }
  sh_dbg_leave(trace(ctx), OB_TRACE_GLBSYM, "ob_add_glbsym_class");
  return i;
}

OBEXPORT void OBAPI ob_lower_glbsym_level(obThis*, OB_GLBSYM* table, uint16_t index, uint16_t level,
                                          uint16_t flag) {
  // This also catches the failure answer 0xFFFF, since the count does not go above that value.
  if (index >= table->count) return;
  OB_GLBSYM_ENTRY* e = &table->entries[index];
  // When the level is not lowered, the flag argument is ignored as well.
  if (level >= OB_GLB_LEVEL(e->flags)) return;
  // The level and its flag are cleared together first, so passing flag 0 removes one set by an
  // earlier call.
  e->flags = (uint16_t)((e->flags & ~(OB_GLB_LEVEL_MASK | OB_GLB_LEVEL_FLAG)) |
                        ((level << OB_GLB_LEVEL_SHIFT) & OB_GLB_LEVEL_MASK) | (flag ? OB_GLB_LEVEL_FLAG : 0));
}

// Answers null for a missing group, a group without a table, or no match. OB_GLB_ANY as kind takes
// the first declaration of that name.
OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_glbsym_decl_search(obThis*, OB_GROUP* group, const char* name, uint16_t kind) {
  if (!group || !group->glbsym) return nullptr;
  uint32_t i = find_entry(group->glbsym, group->conpool, name, kind, OB_GLB_DECL);
  return i == OB_NO_INDEX ? nullptr : &group->glbsym->entries[i];
}

// The next entry from *position that has the scope and (any for 3) the kind.
static OB_GLBSYM_ENTRY* next_entry(OB_GLBSYM* table, uint16_t kind, uint16_t scope, uint32_t* position) {
  // Resumes at the caller's position, which must start at 0. With d0, r1, d2 a walk over
  // declarations returns d0 and leaves 1, then returns d2 and leaves 3.
  for (uint32_t i = *position; i < table->count; i++) {
    OB_GLBSYM_ENTRY* e = &table->entries[i];
    if (OB_GLB_SCOPE(e->flags) == scope && kind_matches(e->flags, kind)) {
      *position = i + 1;
      return e;
    }
  }
  *position = table->count;
  // The position now equals the count, so asking again answers null until entries are appended.
  return nullptr;
}

OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_next_glbsym_decl(obThis*, OB_GLBSYM* table, uint16_t kind, uint32_t* position) {
  return next_entry(table, kind, OB_GLB_DECL, position);
}

OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_next_glbsym_ref(obThis*, OB_GLBSYM* table, uint32_t* position) {
  return next_entry(table, OB_GLB_ANY, OB_GLB_REF, position);
}

// Copies every entry, declarations as well as references. The names remain offsets, so reading
// them still takes the group's constant pool. Null means either an empty table or no memory.
OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_copy_glbsym_refs(obThis* ctx, OB_GLBSYM* table, KVSTG_SUBPOOL* sub) {
  if (!table->count) return nullptr;
  void* copy = kvstg_alc(ctx->pool, table->count * ENTRY_SIZE, sub);
  if (copy) memcpy(copy, table->entries, table->count * ENTRY_SIZE);
  return (OB_GLBSYM_ENTRY*)copy;
}
