// The classes of a group as the source order takes them: class-table order,
// entries in use that are not inherited-kind entries, with their
// definitions.
#pragma once

#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "obsource.h"
#include "core/api/obtypedef.h"
#include "core/types/typedef_local.h"

namespace obsource {

struct SourceClass {
  uint16_t index;     // class-table index
  OB_CLASS_DEF* def;
  uint16_t kind;      // descriptor kind (bits 1-3 of the record flags)
  bool global_structure;
};

// Calls fn(SourceClass&) for every class that counts for the order.
template <typename Fn>
void for_each_source_class(obThis* ctx, OB_GROUP* group, Fn fn) {
  OB_TYPEDEF* td = group->type_table;
  OB_LOOKUP* table = td ? td->classes.lookup : nullptr;
  if (!table || !table->entries || !td->descript || !td->descript->defs) return;
  for (uint32_t i = 0; i < table->count; ++i) {
    int32_t d = td_entry_descriptor(td, &table->entries[i]);
    if (d < 0) continue;
    OB_CLASS_DEF* def = &td->descript->defs[d];
    if (!def->record) continue;
    SourceClass c{(uint16_t)i, def, (uint16_t)OB_TREC_KIND(def->record->flags),
                  ob_is_global_structure(ctx, group, (uint16_t)i) != 0};
    fn(c);
  }
}

// Calls fn(OB_ROUTINE&, routine id) for every routine named in the class's routine-name
// table (entries in use with no flag in bits 1-5) that has a routine record.
template <typename Fn>
void for_each_named_routine(OB_CLASS_DEF* def, Fn fn) {
  OB_LOOKUP* names = def->routine_names.lookup;
  if (!names || !names->entries || !def->proto_list || !def->routlist || !def->header) return;
  for (uint32_t i = 0; i < names->count; ++i) {
    const OB_LOOKUP_ENTRY& e = names->entries[i];
    if (!(e.value.flags & OT_FLAG_INUSE) || (e.value.flags & 0x003Eu)) continue;
    uint32_t proto = e.value.value;
    if (proto >= def->header->protos || !def->proto_list[proto].record) continue;
    uint16_t code = def->proto_list[proto].record->code;
    if (code == OB_NO_INDEX || OB_ROUTINE_INDEX(code) >= def->routlist->used) continue;
    fn(def->routlist->records[OB_ROUTINE_INDEX(code)], code);
  }
}

// Visits the non-empty blocks of the group in the source order:
// fn(kind, text, length) with the kind ob_get_source_from_group gives
// (OB_SRCKIND_*); a non-zero answer of fn ends the walk and is the answer.
template <typename Fn>
int walk_source_order(obThis* ctx, OB_GROUP* group, Fn fn) {
  int rc = 0;
  auto visit = [&](uint32_t kind, const char* text, uint32_t length) {
    if (rc == 0 && text && length > 1 && text[0]) rc = fn(kind, text, length);
  };
  bool first_kind2 = true;
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    if (c.kind == OB_DESC_INITSRC && first_kind2) {
      first_kind2 = false;
      visit(OB_SRCKIND_FIRST, c.def->source, c.def->source_length);
    }
  });
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    if (c.global_structure) visit(OB_SRCKIND_DECL, c.def->source, c.def->source_length);
  });
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    if (c.kind == OB_DESC_VARSRC) visit(OB_SRCKIND_CLASS, c.def->source, c.def->source_length);
  });
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    if (c.global_structure || c.kind == OB_DESC_INITSRC || c.kind == OB_DESC_VARSRC || c.kind == OB_DESC_INHERITED)
      return;
    OB_CLASS_DEF* def = c.def;
    visit(OB_SRCKIND_DECL, def->source, def->source_length);
    if (c.kind != OB_DESC_CLASS) return;
    visit(OB_SRCKIND_BLOCK_A, def->blocks[1].text, def->blocks[1].length);
    visit(OB_SRCKIND_BLOCK_B, def->blocks[0].text, def->blocks[0].length);
    visit(OB_SRCKIND_BLOCK_C, def->blocks[2].text, def->blocks[2].length);
    for_each_named_routine(def, [&](OB_ROUTINE& r, uint16_t id) {
      visit(OB_ROUTINE_HAS_FLAG(id) ? OB_SRCKIND_ROUTINE_FLAGGED : OB_SRCKIND_ROUTINE, r.source, r.source_length);
    });
  });
  return rc;
}

}  // namespace obsource
