// The interface faces of the type kinds and of enumerated values: each
// operation forwards to the definition face and converts its answer.
#include "devsupport/reflection/type_def_local.h"

namespace {

OB_TYPE_DEF* def_of(KVI_DEF_FACE* face) { return static_cast<OB_TYPE_DEF*>(face); }
const OB_TYPE_DEF_OPS* ops_of(OB_TYPE_DEF* def) { return reinterpret_cast<const OB_TYPE_DEF_OPS*>(def->OB_DEF_OBJECT::ops); }

int32_t KVAPI query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  OB_TYPE_DEF* def = def_of(self);
  return ops_of(def)->query(def, iid, out);
}
uint32_t KVAPI add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(def_of(self)); }
uint32_t KVAPI release(KVI_DEF_FACE* self) { return ob_def_release(def_of(self)); }

int32_t text(KVI_DEF_FACE* self, OB_TYPE_TEXT_FN op, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  OB_TYPE_DEF* def = def_of(self);
  char* answer = nullptr;
  int32_t status = op(def, &answer);
  return ob_face_text(def, status, answer, out);
}

int32_t KVAPI name(KVI_DEF_FACE* self, KVIString** out) { return text(self, ops_of(def_of(self))->name, out); }
int32_t KVAPI library_name(KVI_DEF_FACE* self, KVIString** out) {
  return text(self, ops_of(def_of(self))->library_name, out);
}
int32_t KVAPI data_type_name(KVI_DEF_FACE* self, KVIString** out) {
  return text(self, ops_of(def_of(self))->data_type_name, out);
}
int32_t word(KVI_DEF_FACE* self, OB_TYPE_WORD_FN op, uint32_t* out) { return out ? op(def_of(self), out) : KVRESULT_FAIL; }
int32_t KVAPI category(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->category, out); }
int32_t KVAPI variable_length(KVI_DEF_FACE* self, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def_of(self)->variable_length;
  return 0;
}
int32_t KVAPI system_type(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->system_type, out); }
int32_t KVAPI visual_type(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->visual_type, out); }
int32_t KVAPI structure(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->structure, out); }

OB_ENUM_DEF* enum_of(KVI_DEF_FACE* self) { return static_cast<OB_ENUM_DEF*>(def_of(self)); }
const OB_ENUM_DEF_OPS* enum_ops(OB_ENUM_DEF* def) {
  return reinterpret_cast<const OB_ENUM_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}
int32_t KVAPI item_value(KVI_DEF_FACE* self, uint32_t n, int32_t* out) {
  return out ? enum_ops(enum_of(self))->item_value(enum_of(self), n, out) : KVRESULT_FAIL;
}
// The item's name is kept by the item: handed out as a copy, never freed.
int32_t KVAPI item_name(KVI_DEF_FACE* self, uint32_t n, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  const char* kept = nullptr;
  int32_t status = enum_ops(enum_of(self))->item_name(enum_of(self), n, &kept);
  return status < 0 ? status : CreateKVIString(kept, out);
}
int32_t KVAPI item_count(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? enum_ops(enum_of(self))->item_count(enum_of(self), out) : KVRESULT_FAIL;
}

OB_ENUM_ITEM_DEF* item_of(KVI_DEF_FACE* self) { return static_cast<OB_ENUM_ITEM_DEF*>(self); }
const OB_ENUM_ITEM_DEF_OPS* item_ops(OB_ENUM_ITEM_DEF* def) {
  return reinterpret_cast<const OB_ENUM_ITEM_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}
int32_t KVAPI i_query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  if (!iid || !out || !KVUtil_IsEqualKVIID(iid, &IID_KVIEnumItemDef)) return 0;
  *out = self;
  return 1;
}
uint32_t KVAPI i_add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(item_of(self)); }
uint32_t KVAPI i_release(KVI_DEF_FACE* self) { return ob_def_release(item_of(self)); }
int32_t KVAPI i_name(KVI_DEF_FACE* self, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  OB_ENUM_ITEM_DEF* def = item_of(self);
  char* answer = nullptr;
  int32_t status = item_ops(def)->name(def, &answer);
  return ob_face_text(def, status, answer, out);
}
int32_t KVAPI i_value(KVI_DEF_FACE* self, int32_t* out) {
  return out ? item_ops(item_of(self))->value(item_of(self), out) : KVRESULT_FAIL;
}

}  // namespace

int32_t ob_face_text(OB_DEF_OBJECT* def, int32_t status, char* text, KVIString** out) {
  int32_t answer = status < 0 ? status : CreateKVIString(text, out);
  ob_def_free_text(def, text);
  return answer;
}

const KVITypeDefOps kTypeFaceOps = {query,    add_ref,         release,     name,        library_name, data_type_name,
                                    category, variable_length, system_type, visual_type, structure};
const KVIEnumDefOps kEnumFaceOps = {kTypeFaceOps, item_value, item_name, item_count};
const KVIEnumItemDefOps kEnumItemFaceOps = {i_query, i_add_ref, i_release, i_name, i_value};
