// The fields of a component's factory: its pool and lock, and freeing
// everything the definition and the lookups put into it.
#include <stdlib.h>
#include <string.h>

#include "component_local.h"

bool kvcomp_factory_init(KV_Component* f) {
  memset(f, 0, sizeof *f);
  f->pool = kvstg_begin_nofast(0);
  if (!f->pool) return false;
  InitializeCriticalSection(&f->lock);
  return true;
}

void kvcomp_factory_free(KV_Component* f) {
  const KV_COMPONENT_OPS* ops = f->ops;
  kvcomp_forget_definition(f);
  kvcomp_drop_table(f, &f->methods);
  kvcomp_drop_table(f, &f->properties);
  kvcomp_drop_descriptor(f, &f->activate_event);
  kvcomp_drop_descriptor(f, &f->deactivate_event);
  kvcomp_drop_descriptor(f, &f->canbepooled_event);
  free(f->component_name);
  free(f->package_name);
  if (f->pool) {
    kvstg_end(f->pool);
    DeleteCriticalSection(&f->lock);
  }
  memset(f, 0, sizeof *f);
  f->ops = ops;
}
