// The writers into a value item: decimals, doubles, blobs, object
// references, arrays and values of any type.
#include <string.h>

#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/obtypedef.h"
#include "core/api/otargconv.h"
#include "core/api/otarglist.h"
#include "refpak_local.h"
#include "core/api/rterror.h"
#include "shdec.h"

namespace refpak {

void drop_value(obThis* ctx, OT_DATA_NODE* item) {
  // Only a type held by pointer owns what its value word addresses: fields
  // of every type have storage style 3.
  if (OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value && ot_type_loc(ctx, item)) {
    // The NULL bit is cleared just for the call, so a block left under a NULL item is handed over
    // for release like any other. The saved flags go back afterwards, whatever the call did to
    // them.
    const uint16_t flags = item->flags;
    item->flags = with_null(flags, false);
    ot_free_out_node(ctx, item);
    item->flags = flags;
  }
  // Scalars reach this line too and simply lose their value. A zero word also makes a second drop
  // of the same item harmless, since the test above then fails.
  item->value = 0;
}

bool own_data(obThis* ctx, OT_DATA_NODE* item) {
  void* data = ot_get_valptr(ctx, item);
  // No data counts as success: the item ends as style 3 with a zero word, so a true result does
  // not promise a block.
  if (!data) {
    item->value = 0;
    item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
    return true;
  }
  const uintptr_t base = reinterpret_cast<uintptr_t>(ctx->expr_base);
  const uintptr_t p = reinterpret_cast<uintptr_t>(data);
  // The range is half open: the first byte past the last stack node is already outside. Without a
  // stack base nothing counts as lying on it.
  const bool on_stack = base && p >= base && p < base + ctx->expr_capacity * sizeof(OT_STACK_NODE);
  // Must be read before the style is overwritten below, or every item would look like one that
  // already had a heap block.
  const bool was_heap = OT_STYLE(item->flags) == OT_STYLE_HEAP;
  item->value = word_of(data);
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
  // A heap block outside the expression stack is kept without a copy, so the caller takes over
  // that very block. Anything else is duplicated from the address just stored in the value word.
  if (was_heap && !on_stack) return true;
  ot_dup_heap_value(ctx, item);
  return item->value != 0;
}

void adopt_block(obThis* ctx, OT_DATA_NODE* target, void* block, bool null) {
  // Handing a target the block it already holds must not free it first. The drop also has to come
  // before the flags change, because drop_value decides by the target's old style whether there is
  // something to free.
  if (target->value != word_of(block)) drop_value(ctx, target);
  // If the NULL value's block is the target's own, the drop above was skipped and this is its
  // single release.
  if (null && block) {
    kvstg_fee(ctx->pool, block);
    block = nullptr;
  }
  target->value = word_of(block);
  target->flags = with_null(OT_WITH_STYLE(target->flags, OT_STYLE_HEAP), null);
}

bool obinst_conforms(obThis* ctx, OB_OBJECT* inst, uint16_t group_id, uint16_t type) {
  OB_GROUP* have_group = nullptr;
  // The class id means something only together with its group, so the instance's own group is
  // fetched with it; the two sides of the ancestry test may belong to different groups.
  const uint16_t have = ob_get_obinst_class_id(ctx, inst, &have_group);
  OB_GROUP* want_group = ob_group_find(ctx, group_id);
  // An unknown group id falls back to the current group. If that is missing too, the answer is
  // false rather than an error.
  if (!want_group) want_group = ctx->current_group;
  int status = 0;
  return have_group && want_group && ob_is_an_ancestor(ctx, have_group, have, want_group, type, &status);
}

bool owns_expression_block(const OT_DATA_NODE& item) {
  // The whole flag word apart from the NULL bit has to match, so an item with scale bits or a
  // by-reference mark is not treated as owned and its block is left alone.
  return item.value && (item.flags & ~OT_FLAG_NULL) == OT_OWN_HEAP_FLAGS && !(item.flags & OT_FLAG_ARRAY);
}

void free_expression_block(obThis* ctx, OT_DATA_NODE item) {
  if (!owns_expression_block(item)) return;
  item.flags = with_null(item.flags, false);
  ot_free_val_ptr(ctx, &item);
}

bool autoinstantiated(obThis* ctx, uint16_t group_id, uint16_t type) {
  // Types without either of the top two bits are plain values and never reach the class queries:
  // 0x8001 passes this test, 0x0007 does not.
  if (!is_class_type(type)) return false;
  const OB_CLASS_HNDL cls = OB_HNDL(group_id, type);
  return !ob_is_class_enum(ctx, cls) && obIsClassAutoinstantiate(ctx, cls);
}

}  // namespace refpak

using namespace refpak;

namespace {

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

uint32_t blob_length(const void* blob) {
  uint32_t length;
  // A blob starts with a four-byte length and its contents follow at offset 4. Copying the bytes
  // out makes no demand on the block's alignment.
  memcpy(&length, blob, sizeof length);
  return length;
}

// A new block of the fixed size holding the source's bytes, cut or
// zero-filled; the source is freed. Null when no memory is left.
void* fit_blob(obThis* ctx, void* source, uint32_t size) {
  uint8_t* fitted = static_cast<uint8_t*>(ob_alloc_blob(ctx, size));
  if (!fitted) return nullptr;
  const uint32_t have = blob_length(source);
  // Zeroing comes before the copy so that a short source leaves a zero tail. With size 4, "abcdef"
  // becomes "abcd" and "xy" becomes "xy" and two zero bytes. One byte beyond the contents is
  // cleared as well, so ob_alloc_blob has to provide room for it.
  memset(fitted + 4, 0, size + 1);
  memcpy(fitted + 4, static_cast<const uint8_t*>(source) + 4, have < size ? have : size);
  kvstg_fee(pool_of(ctx), source);
  return fitted;
}

// The decimal rounded to the declared places; kept as it is when none are
// declared or the places are more than a decimal can carry.
SH_DEC rounded(const SH_DEC* value, uint16_t places) {
  // Rounding goes into a separate variable, so a refused rounding returns the original digits.
  // With 1 place 2.25 gives 2.3; with 2 places 1.005 gives 1.01.
  SH_DEC out = *value;
  if (places != OT_SCALE_NONE) {
    SH_DEC r;
    if (RoundDecimal(&r, value, static_cast<int16_t>(places))) out = r;
  }
  return out;
}

// The bytes of a double or decimal written into the target's own block (a
// new one from the lvalue sub-pool, style 3, when it has none); 0 when no
// memory is left.
int write_own_block(obThis* ctx, OT_DATA_NODE* target, const void* bytes, uint32_t size, bool null) {
  // An existing heap block is overwritten in place and its size is not checked, so the target must
  // already be of the type that is being written.
  void* block = OT_STYLE(target->flags) == OT_STYLE_HEAP ? ptr_of(target->value) : nullptr;
  if (!block) {
    block = kvstg_alc(pool_of(ctx), size, ctx->lvalue_subpool);
    // Leaving here changes nothing in the target, since its value word and style are set only once
    // the block exists.
    if (!block) return 0;
    target->value = word_of(block);
    target->flags = OT_WITH_STYLE(target->flags, OT_STYLE_HEAP);
  }
  memcpy(block, bytes, size);
  target->flags = with_null(target->flags, null);
  return 1;
}

// The error of a non-conforming instance, with both class names.
int refuse_obinst(obThis* ctx, OB_OBJECT* inst, uint16_t group_id, uint16_t type) {
  const char* have = nullptr;
  if (inst->get_class_name(&have) != 0 || !have) have = "";
  // The fallback matches the one in obinst_conforms, so the message names the class the instance
  // was actually tested against.
  OB_GROUP* want_group = ob_group_find(ctx, group_id);
  const char* want = ot_get_class_name(ctx, want_group ? want_group : ctx->current_group, type);
  return _rt_formatted_error(ctx, RT_ERR_ASSIGN_OBJECT, have, want ? want : "");
}

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_assign_lvalue_dec(obThis* ctx, OT_DATA_NODE* target, const SH_DEC* value, int null) {
  if (null || !value) {
    // The drop needs the old style, so the flags are rewritten after it. A NULL decimal ends with
    // no block at all.
    drop_value(ctx, target);
    target->flags = with_null(OT_WITH_STYLE(target->flags, OT_STYLE_HEAP), true);
    return 1;
  }
  // The result is built in a local first, so the value may point into the target's own block. The
  // places come from the target, not from the value.
  const SH_DEC result = rounded(value, OT_FLAG_SCALE(target->flags));
  return write_own_block(ctx, target, &result, sizeof result, false);
}

OBEXPORT int OBAPI ot_assign_lvalue_double(obThis* ctx, OT_DATA_NODE* target, double value, int null) {
  return write_own_block(ctx, target, &value, sizeof value, null != 0);
}

OBEXPORT int OBAPI ot_assign_lvalue_blob(obThis* ctx, OT_DATA_NODE* target, void* blob, int null) {
  // The fixed size is not stored apart: it is the length of the blob the target holds now. A fixed
  // target that holds no blob therefore accepts any length.
  const bool fixed = OT_FLAG_SCALE(target->flags) == OT_BLOB_FIXED && OT_STYLE(target->flags) == OT_STYLE_HEAP &&
                     target->value && target->value != word_of(blob);
  if (!null && blob && fixed) {
    const uint32_t size = blob_length(ptr_of(target->value));
    // A blob of equal length is taken over as it is, without a copy. The length must be read here,
    // before adopt_block frees the old blob.
    if (size != blob_length(blob)) {
      void* fitted = fit_blob(ctx, blob, size);
      if (!fitted) return 0;
      blob = fitted;
    }
  }
  adopt_block(ctx, target, blob, null != 0);
  return 1;
}

OBEXPORT int OBAPI ot_assign_lvalue_obinst(obThis* ctx, OT_DATA_NODE* target, OB_OBJECT* inst, int null) {
  const bool was_null = (target->flags & OT_FLAG_NULL) != 0;
  // Nothing to do when both sides are NULL, or when neither is and the instance is the same. A
  // null instance with the NULL bit clear is a state of its own, so moving between it and NULL
  // still rewrites the flags.
  if (was_null == (null != 0) && (null || target->value == word_of(inst))) return 1;
  // The new instance stays alive while the old reference is let go (it may
  // be the same instance).
  uint32_t keep = 0;
  if (!null && inst) {
    keep = word_of(inst);
    ob_inst_reflist_add(inst, &keep, 1);
  }
  if (target->value) ob_clear_instance_ref(ctx, &target->value);
  target->value = 0;
  if (!null) {
    target->value = word_of(inst);
    // The reference is registered under the address of the value word, as the temporary one is
    // under the address of keep. The word is filled in before its address is passed.
    if (inst) ob_insert_instance_ref(ctx, inst, &target->value);
  }
  target->flags = with_null(OT_WITH_STYLE(target->flags, OT_STYLE_HEAP), null != 0);
  if (keep) ob_inst_reflist_remove(inst, &keep);
  return 1;
}

OBEXPORT int OBAPI ot_check_obinst_assignable(obThis* ctx, OB_OBJECT* inst, uint16_t group_id, uint16_t type) {
  // A null instance is assignable to any class, and the test ahead of the call keeps
  // obinst_conforms from being asked about it.
  if (!inst || obinst_conforms(ctx, inst, group_id, type)) return 1;
  return refuse_obinst(ctx, inst, group_id, type);
}

OBEXPORT int OBAPI ot_assign_lvalue_obinst_checked(obThis* ctx, OT_DATA_NODE* target, OB_OBJECT* inst, int null,
                                                   uint16_t group_id) {
  if (!null && inst) {
    // Checked before the copy below, so a refused instance is never duplicated and the target
    // keeps its old value.
    if (!obinst_conforms(ctx, inst, group_id, target->type)) return refuse_obinst(ctx, inst, group_id, target->type);
    // Autoinstantiated objects have value semantics: the target gets a copy.
    if (autoinstantiated(ctx, group_id, target->type)) {
      inst = ob_copy_rtinst(ctx, inst);
      if (!inst) return 0;
    }
  }
  return ot_assign_lvalue_obinst(ctx, target, inst, null);
}

OBEXPORT int OBAPI ot_store_array_lvalue(obThis* ctx, OT_DATA_NODE* target, OB_NARRAY* array) {
  // The old value word is overwritten without being released. Callers drop it first, as
  // ot_assign_lvalue_array and ot_assign_lvalue_any do, unless it is the same array.
  target->value = word_of(array);
  target->flags = with_null(OT_WITH_STYLE(target->flags, OT_STYLE_HEAP), array == nullptr);
  if (!array) return 1;
  const uint16_t places = OT_FLAG_SCALE(target->flags);
  if (target->type == OT_DECIMAL && places != OT_SCALE_NONE) {
    const uint32_t count = ot_array_num_items(ctx, array);
    for (uint32_t i = 0; i < count; ++i) {
      OT_DATA_NODE* element = ot_array_index(ctx, array, i);
      if (!element) break;
      SH_DEC* dec = static_cast<SH_DEC*>(ot_get_valptr(ctx, element));
      // NULL elements and those without heap data are not rounded but still receive the places
      // below. Into a target with 2 places, 1.005, 2.344 and NULL become 1.01, 2.34 and NULL, all
      // three marked with 2.
      if (!(element->flags & OT_FLAG_NULL) && dec && OT_STYLE(element->flags) == OT_STYLE_HEAP) {
        const SH_DEC r = rounded(dec, places);
        memcpy(dec, &r, sizeof r);
      }
      element->flags = with_scale_bits(element->flags, target->flags);
    }
  }
  // This is done for arrays of every type, also when no element was touched, so the array's own
  // item flags agree with the target's scale bits.
  array->item_flags = with_scale_bits(array->item_flags, target->flags);
  return 1;
}

OBEXPORT int OBAPI ot_assign_lvalue_array(obThis* ctx, OT_DATA_NODE* target, OB_NARRAY* array, uint32_t) {
  if (target->value != word_of(array)) drop_value(ctx, target);
  return ot_store_array_lvalue(ctx, target, array);
}

OBEXPORT int OBAPI ot_assign_lvalue_any(obThis* ctx, OT_DATA_NODE* target, OT_DATA_NODE* source,
                                        uint16_t declared) {
  // Conversion and own_data work on this copy, so the caller's item keeps its words. Its block may
  // be freed or taken over, though, and must not be used through that item afterwards.
  OT_DATA_NODE value = *source;
  const bool array = (value.flags & OT_FLAG_ARRAY) != 0;
  const bool null = (value.flags & OT_FLAG_NULL) != 0;
  // A typed target takes the value converted to its type.
  if (declared != OT_ANY && value.type != declared && !array && !null && !is_class_type(declared) &&
      !is_class_type(value.type)) {
    const uint16_t from = value.type;
    if (!ot_argcnv_convert(ctx, &value, from, 0, declared, 0)) {
      free_expression_block(ctx, value);  // the value is consumed all the same
      const char* from_name = ot_get_class_name(ctx, nullptr, from);
      const char* to_name = ot_get_class_name(ctx, nullptr, declared);
      return _rt_formatted_error(ctx, RT_ERR_ANY_CONVERT, from_name ? from_name : "", to_name ? to_name : "");
    }
    value.type = declared;
  }
  // An object the source refers to must outlive the release of the old
  // value, which may be its last holder.
  OB_OBJECT* inst = nullptr;
  uint32_t keep = 0;
  // A class type in another style is an enumerated value, whose word is a number and not an
  // instance, so it must not be counted.
  if (is_class_type(value.type) && OT_STYLE(value.flags) == OT_STYLE_HEAP && !array && value.value) {
    inst = ptr_of<OB_OBJECT>(value.value);
    keep = value.value;
    ob_inst_reflist_add(inst, &keep, 1);
  }
  // Numbers held by pointer are read before the old value goes: the source
  // may share the target's block.
  double d = 0.0;
  SH_DEC dec{};
  const void* data = null || array ? nullptr : ot_get_valptr(ctx, &value);
  if (data && value.type == OT_DOUBLE) memcpy(&d, data, sizeof d);
  if (data && value.type == OT_DECIMAL) memcpy(&dec, data, sizeof dec);
  // A source that shares the target's block keeps it.
  if (target->value != value.value || OT_STYLE(value.flags) != OT_STYLE_HEAP) drop_value(ctx, target);
  // From here on the target's flags describe the source, so the old value has to be dropped before
  // this line.
  target->flags = value.flags;
  target->type = declared == OT_ANY ? value.type : declared;
  // The source's scale bits do not carry over. Decimals are marked as having no declared places,
  // which keeps the writers below from rounding them; the shift by one puts the value above the
  // NULL bit.
  if (target->type == OT_DECIMAL)
    target->flags = with_scale_bits(target->flags, OT_SCALE_NONE << 1);
  else if (target->type == OT_BLOB)
    target->flags = with_scale_bits(target->flags, 0);
  int rc = 1;
  if (array) {
    target->flags = OT_WITH_STYLE(target->flags, OT_STYLE_HEAP);
    rc = ot_store_array_lvalue(ctx, target, null ? nullptr : ptr_of<OB_NARRAY>(value.value));
  } else {
    switch (value.type) {
      case OT_LONG:
      case OT_REAL:
      case OT_ULONG:
        target->value = value.value;
        break;
      case OT_INTEGER:
      case OT_BOOLEAN:
      case OT_UINT:
        // Just the low 16 bits are stored: -7 arrives as 0xFFFFFFF9 and is kept as 0xFFF9.
        target->value = value.value & 0xFFFFu;
        break;
      case OT_CHARACTER:
        target->value = value.value & 0xFFu;
        break;
      case OT_DOUBLE:
        rc = ot_assign_lvalue_double(ctx, target, d, null);
        // Different words mean the target wrote its own block, so the expression's one is finished
        // with. Equal words mean both share one block, which must stay.
        if (target->value != value.value) free_expression_block(ctx, value);
        break;
      case OT_DECIMAL:
        rc = ot_assign_lvalue_dec(ctx, target, data ? &dec : nullptr, null);
        if (target->value != value.value) free_expression_block(ctx, value);
        break;
      case OT_BLOB:
      case OT_STRING:
      case OT_DATE:
      case OT_TIME:
      case OT_DATETIME:
        if (null && OT_STYLE(value.flags) != OT_STYLE_HEAP) {
          adopt_block(ctx, target, nullptr, true);
        } else if (!own_data(ctx, &value)) {
          rc = 0;
        } else if (value.type == OT_BLOB) {
          rc = ot_assign_lvalue_blob(ctx, target, ptr_of(value.value), null);
        } else {
          adopt_block(ctx, target, ptr_of(value.value), null);
        }
        break;
      default:
        if (is_class_type(value.type) && OT_STYLE(value.flags) == OT_STYLE_HEAP) {
          // Marked NULL, a non-NULL object cannot take the early return in ot_assign_lvalue_obinst
          // and gets its reference registered, while a NULL source finds nothing left to do there.
          target->flags = with_null(target->flags, true);  // holds nothing yet
          rc = ot_assign_lvalue_obinst(ctx, target, null ? nullptr : ptr_of<OB_OBJECT>(value.value), null);
        } else if (is_class_type(value.type)) {
          target->value = value.value & 0xFFFFu;  // an enumerated value
        }
        break;
    }
  }
  // The source's NULL state is written last, over whatever bit the steps above left.
  target->flags = with_null(target->flags, null);
  // The temporary hold ends only now, when the target has a reference of its own.
  if (keep) ob_inst_reflist_remove(inst, &keep);
  return rc;
}

}  // extern "C"
