// Element access: the index instructions pop the linear index and the
// array node and leave the element (or its address, or a reference packet
// for it) in the array node's place, keeping its group word. A NULL index,
// a missing descriptor or an absorbed bounds error addresses no element:
// the result is then NULL.
#include <string.h>

#include "arrays_local.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

using arrays::is_null;
using arrays::null_bit;
using arrays::word_of;

namespace {

enum class Form { kItem, kDouble, kDecimal, kAny, kLvalue, kRefpak };

// A double (8 bytes) or decimal (16 bytes) in the node's room: the bytes
// of data, or zero when data is null.
void put_inroom(OT_STACK_NODE* node, uint16_t type, const void* data, uint16_t null) {
  memset(node->room, 0, sizeof node->room);
  if (data) memcpy(node->room, data, type == OT_DOUBLE ? OT_SIZE_DOUBLE : OT_SIZE_DECIMAL);
  node->item.value = word_of(node->room);
  node->item.flags = static_cast<uint16_t>(RT_FLAGS_INROOM | null);
  node->item.type = type;
}

// The element's double or decimal copied into the room; a NULL element
// gives a NULL zero.
void put_element_inroom(obThis* ctx, OT_STACK_NODE* node, uint16_t type, const OT_DATA_NODE* element) {
  const void* data = is_null(*element) ? nullptr : ot_get_valptr(ctx, element);
  put_inroom(node, type, data, null_bit(*element));
}

bool inroom_type(uint16_t type) { return type == OT_DOUBLE || type == OT_DECIMAL; }

// The result without element: the array node itself, NULL and no longer
// an array (a NULL zero for the double and decimal forms). The lvalue
// addresses the node itself, so that a store through it is lost.
void put_no_element(OT_STACK_NODE* node, Form form) {
  if (form == Form::kAny && inroom_type(node->item.type)) form = node->item.type == OT_DOUBLE ? Form::kDouble : Form::kDecimal;
  if (form == Form::kDouble || form == Form::kDecimal) {
    put_inroom(node, form == Form::kDouble ? OT_DOUBLE : OT_DECIMAL, nullptr, OT_FLAG_NULL);
    return;
  }
  node->item.flags = static_cast<uint16_t>((ot_own_data_flags(node->item.flags) & ~OT_FLAG_ARRAY) | OT_FLAG_NULL);
  if (form == Form::kLvalue) node->item.value = word_of(&node->item);
}

// The element into the node by the instruction's form; false when the
// reference packet cannot be made.
bool put_element(obThis* ctx, OT_STACK_NODE* node, Form form, OB_NARRAY* array, OT_DATA_NODE* element) {
  switch (form) {
    case Form::kItem:
      node->item = *element;
      node->item.flags = rt_shared_push_flags(element);
      return true;
    case Form::kDouble:
      put_element_inroom(ctx, node, OT_DOUBLE, element);
      return true;
    case Form::kDecimal:
      put_element_inroom(ctx, node, OT_DECIMAL, element);
      return true;
    case Form::kAny:
      if (inroom_type(element->type) && !(element->flags & OT_FLAG_ARRAY)) {
        put_element_inroom(ctx, node, element->type, element);
        return true;
      }
      // Any-typed values own their data; object references stay shared.
      node->item = *element;
      if (node->item.type < 0x4000u || (node->item.flags & OT_FLAG_ARRAY))
        ot_dup_value_in_place(ctx, ctx->current_group, &node->item, 1, 0, 0);
      return true;
    case Form::kLvalue:
      node->item.value = word_of(element);
      node->item.flags = element->flags;
      node->item.type = element->type;
      return true;
    case Form::kRefpak: {
      OT_REFPAK* packet = ot_build_simple_refpak(ctx, element, OB_HNDL_GROUP(array->item_type));
      if (!packet) return false;
      node->item.value = word_of(packet);
      node->item.flags = static_cast<uint16_t>((packet->flags & ~OT_FLAG_REFMASK) | OT_PASS_REFPAK);
      node->item.type = packet->type;
      node->group = packet->group_id;
      return true;
    }
  }
  return false;
}

// Pops the index; the array node below becomes the result. Checked forms
// raise 20503 for an index past the element count and go on, when that is
// absorbed, without element.
int32_t index_element(obThis* ctx, Form form, bool checked) {
  const OT_STACK_NODE* index_node = rt_stack_pop(ctx);
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  OB_NARRAY* array = arrays::descriptor_of(node->item);
  uint32_t index = is_null(index_node->item) || !array ? OT_NO_ELEMENT : index_node->item.value;
  int32_t answer = 1;
  if (checked && index != OT_NO_ELEMENT && index >= ot_array_num_items(ctx, array)) {
    answer = rt_error(ctx, RT_ERR_ARRAY_BOUNDS);
    index = OT_NO_ELEMENT;
  }
  OT_DATA_NODE* element = index == OT_NO_ELEMENT ? nullptr : ot_array_index(ctx, array, index);
  if (element && put_element(ctx, node, form, array, element)) return answer;
  put_no_element(node, form);
  // A reference to no element cannot be handed on: the loop stops.
  if (form == Form::kRefpak) {
    rt_error(ctx, RT_ERR_ARRAY_SUBSCRIPT);
    return 0;
  }
  return answer;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_index) { return index_element(ctx, Form::kItem, false); }
SM_HANDLER(sm_index_double) { return index_element(ctx, Form::kDouble, false); }
SM_HANDLER(sm_index_dec) { return index_element(ctx, Form::kDecimal, false); }
SM_HANDLER(sm_index_any) { return index_element(ctx, Form::kAny, false); }
SM_HANDLER(sm_index_lv) { return index_element(ctx, Form::kLvalue, false); }
SM_HANDLER(sm_index_rp) { return index_element(ctx, Form::kRefpak, false); }
SM_HANDLER(sm_index_err_chk) { return index_element(ctx, Form::kItem, true); }
SM_HANDLER(sm_index_err_chk_dbl) { return index_element(ctx, Form::kDouble, true); }
SM_HANDLER(sm_index_err_chk_dec) { return index_element(ctx, Form::kDecimal, true); }
SM_HANDLER(sm_index_err_chk_any) { return index_element(ctx, Form::kAny, true); }

}  // extern "C"
