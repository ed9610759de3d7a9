// The source blocks of a group handed to the development environment with a
// kind per block, and the edit positions of its classes.
#include <string.h>

#include "core/api/obgroupio.h"
#include "shgrwblk.h"
#include "source_order.h"
#include "core/api/obmgr.h"

using namespace obsource;

namespace {

// Passed to each of the three lists that ob_get_source_from_group builds.
constexpr DWORD kGrowth = 10;

// The lists, the text copies and the returned arrays are allocated with this subpool.
KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->value_subpool; }

}  // namespace

// Collects the blocks by walk_source_order, so texts and kinds run in parallel: kinds[i] belongs
// to the returned text i. The edit positions form a list of their own length. On failure the
// answer is null and the outputs keep the null and 0 set here.
OBEXPORT char** OBAPI ob_get_source_from_group(obThis* ctx, OB_GROUP* group, uint32_t** kinds,
                                               OB_SRC_EDITPOS** edit_positions, uint32_t* count,
                                               uint32_t* edit_count) {
  *kinds = nullptr;
  *edit_positions = nullptr;
  *count = 0;
  *edit_count = 0;
  if (!group || !ob_load_group_source(ctx, group->group_id)) return nullptr;
  KVSTG_POOL* pool = ob_pool(ctx);
  KVSTG_SUBPOOL* sub = values_of(ctx);
  SH_GRWBLK* texts = sh_new_grwblk(pool, kGrowth, sizeof(char*), sub);
  SH_GRWBLK* kind_list = sh_new_grwblk(pool, kGrowth, sizeof(uint32_t), sub);
  SH_GRWBLK* edits = sh_new_grwblk(pool, kGrowth, sizeof(OB_SRC_EDITPOS), sub);
  int rc = texts && kind_list && edits ? 0 : 1;
  // A non-zero answer ends the walk and becomes rc, which also stops the collection of edit
  // positions below.
  if (rc == 0) rc = walk_source_order(ctx, group, [&](uint32_t kind, const char* text, uint32_t length) {
    // The stored length counts the NUL: "@7 block a" has length 11, n becomes 10 and the copy
    // takes 11 bytes.
    size_t n = strnlen(text, length);
    char* copy = static_cast<char*>(kvstg_alc(pool, (DWORD)n + 1, sub));
    if (!copy) return 1;
    memcpy(copy, text, n);
    copy[n] = 0;
    if (sh_add_to_grwblk(pool, texts, &copy, sub) < 0 || sh_add_to_grwblk(pool, kind_list, &kind, sub) < 0) {
      kvstg_fee(pool, copy);
      return 1;
    }
    return 0;
  });
  OB_TYPEDEF* td = group->type_table;
  OB_LOOKUP* table = td ? td->classes.lookup : nullptr;
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    // An edit position of 0 counts as none, so such a class gets no record.
    if (rc != 0 || c.kind != OB_DESC_CLASS || !c.def->header || c.def->header->edit_pos == 0) return;
    // The name is not copied: the record holds the address of the string in the group's name table
    // as a 32-bit number.
    OB_SRC_EDITPOS rec = {(uint32_t)(uintptr_t)OB_CONST_ADDR(td->classes.names, table->entries[c.index].name),
                          c.def->header->edit_pos};
    if (sh_add_to_grwblk(pool, edits, &rec, sub) < 0) rc = 1;
  });
  DWORD n = 0, k = 0, e = 0;
  char** out = static_cast<char**>(sh_grwblk_close(pool, texts, &n));
  uint32_t* kind_out = static_cast<uint32_t*>(sh_grwblk_close(pool, kind_list, &k));
  OB_SRC_EDITPOS* edit_out = static_cast<OB_SRC_EDITPOS*>(sh_grwblk_close(pool, edits, &e));
  if (rc != 0) {
    for (DWORD i = 0; i < n; ++i) kvstg_fee(pool, out[i]);
    kvstg_fee(pool, out);
    kvstg_fee(pool, kind_out);
    kvstg_fee(pool, edit_out);
    return nullptr;
  }
  *kinds = kind_out;
  *edit_positions = edit_out;
  *count = n;
  *edit_count = e;
  return out;
}

OBEXPORT int OBAPI obUpdateSrcLastEdit(obThis* ctx, OB_GROUP* group, const OB_SRC_EDITPOS* records, uint32_t count) {
  // A null group or null records make the loop run zero times, and the answer is still 1.
  for (uint32_t i = 0; group && records && i < count; ++i) {
    OB_SRC_EDITPOS rec;
    // Copied bytewise, so the caller's array need not be aligned.
    memcpy(&rec, &records[i], sizeof rec);
    uint16_t id = ob_type_reference(ctx, group, reinterpret_cast<const char*>((uintptr_t)rec.name));
    if (id == OB_NO_CLASS) continue;
    // The lookup gets the address of this copy and may change it; group stays the same for the
    // next record.
    OB_GROUP* g = group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
    if (def && def->header) def->header->edit_pos = rec.edit_pos;
  }
  return 1;
}
