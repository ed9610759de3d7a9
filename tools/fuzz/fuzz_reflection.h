// The fuzz targets' walk of a loaded group through reflection: every class
// of the group as a class definition, asked its names, tests, ancestor,
// enclosing class and nested classes, its variables and scripts with their
// arguments and locals, and a matching function, then let go of with the
// session's runtimes. What a damaged group answers does not matter; reading it must
// stay inside what the group holds.
#pragma once

#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obreflect.h"
#include "kvstg.h"

// A variable's or argument's answers; texts given back to the pool.
// Every pair of a definition's property set and one past the last.
template <typename D, typename Ops>
void fuzz_reflect_properties(obThis* ctx, D* def, const Ops* ops) {
  // Stays 0 if the count isn't set, so index 0 is still asked. With 2 pairs, n runs 0, 1, 2, and 2
  // is the one past the last. The cap of 16 ends the loop when a damaged count is huge.
  uint32_t pairs = 0;
  ops->property_count(def, &pairs);
  for (uint32_t n = 0; n <= pairs && n < 16; ++n)
    for (auto op : {ops->property_name, ops->property_value}) {
      // Fresh for each call: an answer of 0 that sets no text must not give the previous text back
      // to the pool a second time.
      char* text = nullptr;
      if (op(def, n, &text) == 0 && text) kvstg_fee(ctx->pool, text);
    }
}

// Serves class variables as well as script arguments and locals. The answers themselves are
// dropped, as only the reading is under test.
inline void fuzz_reflect_variable(obThis* ctx, KVI_DEF_FACE* face) {
  OB_VARIABLE_DEF* v = static_cast<OB_VARIABLE_DEF*>(face);
  // The cast keeps a null face null, so testing after it is enough.
  if (!v) return;
  const OB_VARIABLE_DEF_OPS* ops = reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(v->OB_DEF_OBJECT::ops);
  char* text = nullptr;
  if (ops->name(v, &text) == 0 && text) kvstg_fee(ctx->pool, text);
  uint32_t word = 0;
  for (auto op : {ops->kind, ops->read_access, ops->write_access, ops->constant, ops->control,
                  ops->calling_convention, ops->cardinality_value})
    op(v, &word);
  int32_t dims = 0, pair[2];
  // Bounds are asked for dimensions 1 to 3 whatever the count says, so a variable with one
  // dimension is also asked for two it lacks.
  ops->dimension_count(v, &dims);
  for (uint32_t n = 1; n <= 3; ++n) ops->dimension_bounds(v, n, pair);
  KVI_DEF_FACE* held = nullptr;
  ops->type(v, &held);
  ops->cardinality(v, &held);
  OT_DATA_NODE* value = nullptr;
  ops->initial_value(v, &value);
  fuzz_reflect_properties(ctx, v, ops);
}

inline void fuzz_reflect_script(obThis* ctx, KVI_DEF_FACE* face) {
  OB_SCRIPT_DEF* s = static_cast<OB_SCRIPT_DEF*>(face);
  if (!s) return;
  const OB_SCRIPT_DEF_OPS* ops = reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(s->OB_DEF_OBJECT::ops);
  for (auto op : {ops->name, ops->second_text, ops->source, ops->external_function, ops->system_function,
                  ops->alias_name, ops->event_id_name}) {
    char* text = nullptr;
    if (op(s, &text) == 0 && text) kvstg_fee(ctx->pool, text);
  }
  // Signed, unlike the count of locals: a negative count skips the loop, and a count of 12 walks
  // arguments 0 to 7.
  int32_t count = 0;
  ops->argument_count(s, &count);
  KVI_DEF_FACE* item = nullptr;
  for (int32_t i = 0; i < count && i < 8; ++i)
    if (ops->argument(s, (uint32_t)i, &item) == 0) fuzz_reflect_variable(ctx, item);
  uint32_t locals = 0;
  ops->local_count(s, &locals);
  for (uint32_t i = 0; i < locals && i < 8; ++i)
    if (ops->local(s, i, &item) == 0) fuzz_reflect_variable(ctx, item);
  ops->return_type(s, &item);
  fuzz_reflect_properties(ctx, s, ops);
}

inline void fuzz_reflect_group(obThis* ctx, OB_GROUP* group) {
  OB_TYPE_DESCRIPT* d = group && group->type_table ? group->type_table->descript : nullptr;
  // Set only when d is, so the loop's test of runtime also guards d->used. A null group or one
  // without a type table skips the loop.
  OB_TYPEINFO_RUNTIME* runtime = d ? ob_typeinfo_runtime_get(ctx, nullptr, 0) : nullptr;
  for (uint32_t i = 0; runtime && i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS) continue;
    OB_CLASS_DEF_OBJ* def = ob_class_def_new(runtime, rec.class_id, group->group_id, 1);
    if (!def) continue;
    KVI_DEF_FACE* face = def;
    const KVIClassDefOps* ops = static_cast<const KVIClassDefOps*>(face->ops);
    // Held until the Release that ends this pass; the variables and scripts below are read from
    // the definition in between.
    ops->type.AddRef(face);
    // Shared with the ancestor and enclosing class names below, so it is nulled after each
    // release; otherwise a call that returns 0 without a text would release the old one again.
    KVIString* text = nullptr;
    for (auto op : {ops->type.GetName, ops->type.GetLibraryName, ops->type.GetDataTypeName})
      if (op(face, &text) == 0 && text) kvi_release(text), text = nullptr;
    uint32_t word = 0;
    for (auto op : {ops->type.GetSystemType, ops->type.GetVisualType, ops->type.GetStructure,
                    ops->GetAutoinstantiate, ops->GetNestedClassCount})
      op(face, &word);
    for (auto op : {ops->GetAncestor, ops->GetEnclosingClass}) {
      // Null again for each of the two calls. The related class is released only after its name
      // has been read through it.
      KVI_DEF_FACE* related = nullptr;
      if (op(face, &related) == 0 && related) {
        if (static_cast<const KVIClassDefOps*>(related->ops)->type.GetName(related, &text) == 0 && text)
          kvi_release(text), text = nullptr;
        static_cast<const KVIClassDefOps*>(related->ops)->type.Release(related);
      }
    }
    KVIDefList* nested = nullptr;
    if (ops->GetNestedClassList(face, &nested) == 0 && nested) nested->ops->Release(nested);
    const OB_CLASS_DEF_OPS* own = reinterpret_cast<const OB_CLASS_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
    KVI_DEF_FACE* item = nullptr;
    uint32_t count = 0;
    own->variable_count(def, &count);
    for (uint32_t v = 0; v < count && v < 64; ++v)
      if (own->variable(def, v, &item) == 0) fuzz_reflect_variable(ctx, item);
    own->script_count(def, &count);
    for (uint32_t k = 0; k < count && k < 64; ++k)
      if (own->script(def, k, &item) == 0) fuzz_reflect_script(ctx, item);
    // Three spellings for the matcher to parse: a plain type, one by reference, and an array with
    // a "1 to 5" dimension and a single-number one. The 3 passed below is the length of this list
    // and must change with it.
    const char* types[] = {"integer", "ref long", "string[1 to 5, 3]"};
    own->find_matching(def, "of_fuzz", types, 3, &item);
    ops->type.Release(face);
  }
  // Comes after the loop because every definition was made from the runtime, and runs even when no
  // class was walked.
  ob_typeinfo_runtimes_free(ctx);
}
