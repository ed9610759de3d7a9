// kvtestgen.dll: a generator library for the generator registry's tests.
// Its factory makes a generator of any class whose first identifier word is
// not 0xBAD; the generator names itself "Generator " and that word in
// hexadecimal. KvTestGenLiveObjects counts the objects not yet released.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dob/api/kvi.h"

namespace {

int g_live;

// A text of its own: the registry reads it through GetBuffer only.
struct NameText {
  KVIString face;
  uint32_t count;
  char text[32];
};
int32_t KVAPI t_query(KVIUnknown*, const KVIID*, void**) { return KVRESULT_FAIL; }
uint32_t KVAPI t_add_ref(KVIUnknown* i) { return ++reinterpret_cast<NameText*>(i)->count; }
uint32_t KVAPI t_release(KVIUnknown* i) {
  NameText* t = reinterpret_cast<NameText*>(i);
  if (--t->count) return t->count;
  --g_live;
  free(t);
  return 0;
}
int32_t KVAPI t_get_buffer(KVIString* i, const char** out) {
  *out = reinterpret_cast<NameText*>(i)->text;
  return 0;
}
// The other operations are not offered.
const KVIStringOps kTextOps = {t_query, t_add_ref, t_release, t_get_buffer, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

struct Generator {
  KVIGenerator face;
  uint32_t count;
  uint32_t word;
};
int32_t KVAPI g_query(KVIUnknown* i, const KVIID* iid, void** out) {
  if (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, &IID_KVIGenerator)) return KVRESULT_FAIL;
  ++reinterpret_cast<Generator*>(i)->count;
  *out = i;
  return 0;
}
uint32_t KVAPI g_add_ref(KVIUnknown* i) { return ++reinterpret_cast<Generator*>(i)->count; }
uint32_t KVAPI g_release(KVIUnknown* i) {
  Generator* g = reinterpret_cast<Generator*>(i);
  if (--g->count) return g->count;
  --g_live;
  free(g);
  return 0;
}
int32_t KVAPI g_get_name(KVIGenerator* i, KVIString** out) {
  NameText* t = (NameText*)calloc(1, sizeof(NameText));
  if (!t) return KVRESULT_FAIL;
  t->face.ops = &kTextOps;
  t->count = 1;
  snprintf(t->text, sizeof t->text, "Generator %X", reinterpret_cast<Generator*>(i)->word);
  ++g_live;
  *out = &t->face;
  return 0;
}
const KVIGeneratorOps kGeneratorOps = {g_query, g_add_ref, g_release, nullptr, g_get_name};

struct Factory {
  KVIGeneratorFactory face;
  uint32_t count;
};
int32_t KVAPI f_query(KVIUnknown*, const KVIID*, void**) { return KVRESULT_FAIL; }
uint32_t KVAPI f_add_ref(KVIUnknown* i) { return ++reinterpret_cast<Factory*>(i)->count; }
uint32_t KVAPI f_release(KVIUnknown* i) {
  Factory* f = reinterpret_cast<Factory*>(i);
  if (--f->count) return f->count;
  --g_live;
  free(f);
  return 0;
}
int32_t KVAPI f_create_generator(KVIGeneratorFactory*, const KVCLSID* clsid, KVIGenerator** out) {
  if (clsid->Data1 == 0xBAD) return KVRESULT_FAIL;
  Generator* g = (Generator*)calloc(1, sizeof(Generator));
  if (!g) return KVRESULT_FAIL;
  g->face.ops = &kGeneratorOps;
  g->count = 1;
  g->word = clsid->Data1;
  ++g_live;
  *out = &g->face;
  return 0;
}
const KVIGeneratorFactoryOps kFactoryOps = {f_query, f_add_ref, f_release, f_create_generator};

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI CreateKVIGeneratorFactory(KVIGeneratorFactory** out) {
  Factory* f = (Factory*)calloc(1, sizeof(Factory));
  if (!f) return KVRESULT_FAIL;
  f->face.ops = &kFactoryOps;
  f->count = 1;
  ++g_live;
  *out = &f->face;
  return 0;
}

KVEXPORT int KvTestGenLiveObjects(void) { return g_live; }

}  // extern "C"
