// The fuzz targets' walk of a loaded group through reflection: every class
// of the group as a class definition, asked its names, tests, ancestor,
// enclosing class and nested classes, then let go of with the session's
// runtimes. What a damaged group answers does not matter; reading it must
// stay inside what the group holds.
#pragma once

#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obreflect.h"

inline void fuzz_reflect_group(obThis* ctx, OB_GROUP* group) {
  OB_TYPE_DESCRIPT* d = group && group->type_table ? group->type_table->descript : nullptr;
  OB_TYPEINFO_RUNTIME* runtime = d ? ob_typeinfo_runtime_get(ctx, nullptr, 0) : nullptr;
  for (uint32_t i = 0; runtime && i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS) continue;
    OB_CLASS_DEF_OBJ* def = ob_class_def_new(runtime, rec.class_id, group->group_id, 1);
    if (!def) continue;
    KVI_DEF_FACE* face = def;
    const KVIClassDefOps* ops = static_cast<const KVIClassDefOps*>(face->ops);
    ops->type.AddRef(face);
    KVIString* text = nullptr;
    for (auto op : {ops->type.GetName, ops->type.GetLibraryName, ops->type.GetDataTypeName})
      if (op(face, &text) == 0 && text) kvi_release(text), text = nullptr;
    uint32_t word = 0;
    for (auto op : {ops->type.GetSystemType, ops->type.GetVisualType, ops->type.GetStructure,
                    ops->GetAutoinstantiate, ops->GetNestedClassCount})
      op(face, &word);
    for (auto op : {ops->GetAncestor, ops->GetEnclosingClass}) {
      KVI_DEF_FACE* related = nullptr;
      if (op(face, &related) == 0 && related) {
        if (static_cast<const KVIClassDefOps*>(related->ops)->type.GetName(related, &text) == 0 && text)
          kvi_release(text), text = nullptr;
        static_cast<const KVIClassDefOps*>(related->ops)->type.Release(related);
      }
    }
    KVIDefList* nested = nullptr;
    if (ops->GetNestedClassList(face, &nested) == 0 && nested) nested->ops->Release(nested);
    ops->type.Release(face);
  }
  ob_typeinfo_runtimes_free(ctx);
}
