// The stored form of a group's property entry: the constant pool, then the
// class entries with their property sets, routine entries (with their
// argument entries) and field entries, every count and id little-endian.
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "prp_local.h"

using namespace obprops;

namespace {

// This is E_FAIL, negative as an int, so a failed write stays distinct from the 0 and 1 that
// ob_write_prp_group also returns.
constexpr HRESULT kFail = (HRESULT)0x80004005;

// Never returns null, because the result goes straight into a %s of the trace lines.
const char* group_name_of(obThis* ctx, const OB_GROUP* group) {
  const char* name = ob_get_group_name(ctx, group->group_id);
  return name ? name : "";
}

// --- writing: each answers 0 or the write's code ---

int put32(obThis* ctx, uint32_t v) {
  // The bytes are split out by hand so that the stored form does not depend on the machine:
  // 0x01020304 is written as 04 03 02 01.
  const uint8_t le[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
  return ob_write(ctx, le, 4);
}
int put16(obThis* ctx, uint16_t v) {
  const uint8_t le[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
  return ob_write(ctx, le, 2);
}

// A set is stored as its pair count followed by a name offset and a value offset for each pair, 8
// bytes a pair. The offsets mean something only together with the constant pool, which is written
// before them.
int write_set(obThis* ctx, const OB_PROPERTY_SET& set) {
  int rc = put32(ctx, set.names.count);
  for (DWORD i = 0; rc == 0 && i < set.names.count; ++i) {
    OB_PRP_LINE(ctx, "Write property: '%s' = '%s'\n", ob_property_name(&set, i), ob_property_value(&set, i));
    rc = put32(ctx, static_cast<const uint32_t*>(set.names.data)[i]);
    if (rc == 0) rc = put32(ctx, static_cast<const uint32_t*>(set.values.data)[i]);
  }
  return rc;
}

// An empty class takes 14 bytes: 2 for the id and 4 each for the property, routine and field
// counts. The readers' minimum sizes depend on this layout, so a change here needs the same change
// in read_class and in its take_count calls.
int write_class(obThis* ctx, const OB_CLASS_PROPERTIES* cls) {
  OB_PRP_LINE(ctx, "Write class properties (class id:%d)\n", (int)cls->class_id);
  // Once a write fails, rc stays nonzero and every later step and loop is skipped, so the first
  // code is the one returned.
  int rc = put16(ctx, cls->class_id);
  if (rc == 0) rc = write_set(ctx, cls->set);
  if (rc == 0) rc = put32(ctx, cls->routines.count);
  for (DWORD i = 0; rc == 0 && i < cls->routines.count; ++i) {
    const OB_ROUTINE_PROPERTIES* r = item<OB_ROUTINE_PROPERTIES>(cls->routines, i);
    OB_PRP_LINE(ctx, "Write routine properties (vtableID:%d)\n", (int)r->vtable_id);
    rc = put16(ctx, r->vtable_id);
    if (rc == 0) rc = write_set(ctx, r->set);
    if (rc == 0) rc = put32(ctx, r->args.count);
    for (DWORD a = 0; rc == 0 && a < r->args.count; ++a) {
      const OB_ARG_PROPERTIES* arg = item<OB_ARG_PROPERTIES>(r->args, a);
      rc = put32(ctx, arg->arg_id);
      if (rc == 0) rc = write_set(ctx, arg->set);
    }
  }
  if (rc == 0) rc = put32(ctx, cls->fields.count);
  for (DWORD i = 0; rc == 0 && i < cls->fields.count; ++i) {
    const OB_FIELD_PROPERTIES* f = item<OB_FIELD_PROPERTIES>(cls->fields, i);
    OB_PRP_LINE(ctx, "Write field properties (field id:%d)\n", (int)f->field_id);
    rc = put32(ctx, f->field_id);
    if (rc == 0) rc = write_set(ctx, f->set);
  }
  return rc;
}

// --- reading: each answers whether its part was read whole and sound ---

bool take32(obThis* ctx, uint32_t* out) {
  const uint8_t* p = static_cast<const uint8_t*>(ob_take(ctx, 4, OB_IO_GROUP));
  if (!p) return false;
  *out = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
  return true;
}
bool take16(obThis* ctx, uint16_t* out) {
  const uint8_t* p = static_cast<const uint8_t*>(ob_take(ctx, 2, OB_IO_GROUP));
  if (!p) return false;
  *out = (uint16_t)(p[0] | p[1] << 8);
  return true;
}

// A count read from the entry cannot promise more items than the bytes left
// hold (each item takes at least min_bytes).
bool take_count(obThis* ctx, uint32_t* out, uint32_t min_bytes) {
  if (!take32(ctx, out)) return false;
  // The subtraction is done only when the position is within the entry; otherwise the unsigned
  // result would wrap to a huge number of bytes left.
  uint32_t left = ctx->entry_length >= ctx->entry_pos ? ctx->entry_length - ctx->entry_pos : 0;
  // Dividing avoids the overflow that multiplying the count could cause. With 20 bytes left and 8
  // per item, a count of 2 passes and 3 is refused.
  return *out <= left / min_bytes;
}

bool read_set(obThis* ctx, OB_PROPERTY_SET* set) {
  uint32_t count = 0;
  // Each pair takes two 32-bit offsets, hence 8.
  if (!take_count(ctx, &count, 8)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = 0, v = 0;
    if (!take32(ctx, &n) || !take32(ctx, &v)) return false;
    // Every offset must start a terminated text inside the pool.
    if (!ob_const_text_at(set->pool, n) || !ob_const_text_at(set->pool, v)) return false;
    if (sh_add_to_grwblk(ctx->pool, &set->names, &n, set->pool->sub) < 0) return false;
    if (sh_add_to_grwblk(ctx->pool, &set->values, &v, set->pool->sub) < 0) {
      // The name is taken back so that names and values keep the same length and index i means the
      // same pair in both.
      --set->names.count;
      return false;
    }
    OB_PRP_LINE(ctx, "Read property: '%s' = '%s'\n", ob_property_name(set, i), ob_property_value(set, i));
  }
  return true;
}

// Entries are appended before their contents are read, so a false return can leave a half-filled
// class in the table. The caller must then drop the whole object.
bool read_class(obThis* ctx, OB_GROUP_PROPERTIES* props) {
  uint16_t class_id = 0;
  if (!take16(ctx, &class_id)) return false;
  OB_PRP_LINE(ctx, "Read class properties (class id:%d)\n", (int)class_id);
  OB_CLASS_PROPERTIES* cls = append_class(props, class_id);
  if (!cls || !read_set(ctx, &cls->set)) return false;
  uint32_t routines = 0;
  // The smallest routine entry is 10 bytes: a 2-byte id, an empty set's 4-byte count and a 4-byte
  // argument count.
  if (!take_count(ctx, &routines, 10)) return false;
  for (uint32_t i = 0; i < routines; ++i) {
    uint16_t vtable_id = 0;
    if (!take16(ctx, &vtable_id)) return false;
    OB_PRP_LINE(ctx, "Read routine properties (vtableID:%d)\n", (int)vtable_id);
    OB_ROUTINE_PROPERTIES* r = append_routine(cls, vtable_id);
    uint32_t args = 0;
    if (!r || !read_set(ctx, &r->set) || !take_count(ctx, &args, 8)) return false;
    for (uint32_t a = 0; a < args; ++a) {
      uint32_t arg_id = 0;
      if (!take32(ctx, &arg_id)) return false;
      OB_ARG_PROPERTIES* arg = append_arg(r, arg_id);
      if (!arg || !read_set(ctx, &arg->set)) return false;
    }
  }
  uint32_t fields = 0;
  // A field needs at least 8 bytes, a 4-byte id and the count of its set; the same holds for an
  // argument above.
  if (!take_count(ctx, &fields, 8)) return false;
  for (uint32_t i = 0; i < fields; ++i) {
    uint32_t field_id = 0;
    if (!take32(ctx, &field_id)) return false;
    OB_PRP_LINE(ctx, "Read field properties (field id:%d)\n", (int)field_id);
    OB_FIELD_PROPERTIES* f = append_field(cls, field_id);
    if (!f || !read_set(ctx, &f->set)) return false;
  }
  return true;
}

}  // namespace

// Returns 1 when an entry was written, 0 when the group has nothing to store, and kFail when a
// write fails, possibly after part of the entry has gone out.
OBEXPORT int OBAPI ob_write_prp_group(obThis* ctx, OB_GROUP* group) {
  void* p = group ? group->property_writer : nullptr;
  // The marker for "no properties" is not a real address, so it has to be ruled out before the
  // pointer is used as an object.
  if (!p || p == no_properties()) return 0;
  const auto* props = static_cast<const OB_GROUP_PROPERTIES*>(p);
  OB_PRP_LINE(ctx, "Write group properties (%s) : %d class entries\n", group_name_of(ctx, group),
              (int)props->classes.count);
  // The pool goes first because the reader checks each offset against it while reading the sets.
  if (ob_const_write(ctx, props->pool) != 0) return kFail;
  if (put32(ctx, props->classes.count) != 0) return kFail;
  for (DWORD i = 0; i < props->classes.count; ++i)
    if (write_class(ctx, item<OB_CLASS_PROPERTIES>(props->classes, i)) != 0) return kFail;
  return 1;
}

// Returns a complete object or null, never a partial one. The result is not attached to the group
// here; that is left to the caller, who then owns it.
OBEXPORT OB_GROUP_PROPERTIES* OBAPI ob_read_prp_group(obThis* ctx, OB_GROUP* group) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(ctx->pool);
  if (!sub) return nullptr;
  OB_CONPOOL* pool = ob_const_read(ctx, OB_PRP_POOL_SIZE, sub, 1);
  OB_GROUP_PROPERTIES* props = pool ? new_object(ctx, group, sub, pool) : nullptr;
  uint32_t count = 0;
  // 14 is the size of an empty class entry.
  bool sound = props && take_count(ctx, &count, 14);
  if (sound)
    OB_PRP_LINE(ctx, "Read group properties (%s) : %d entries\n", group ? group_name_of(ctx, group) : "",
                (int)count);
  for (uint32_t i = 0; sound && i < count; ++i) sound = read_class(ctx, props);
  if (sound) return props;
  // Once the object exists it owns both pools, and deleting it releases them. Before that they are
  // still separate and are released one by one, so exactly one of the two branches may run.
  if (props)
    ob_del_prp_object(ctx, props);
  else {
    ob_del_conpool(ctx, pool);
    kvstg_free_pool(ctx->pool, sub);
  }
  return nullptr;
}
