// What the native bodies of the reflection script classes share: the
// definition the call runs on, the argument forms of item and bound
// routines, and the result forms (texts, empty references, lists).
#pragma once

#include <stdint.h>

#include <vector>

#include "core/api/obthis.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/peers/native_peer.h"
#include "kvobinst.h"

struct OB_NARRAY;

namespace reflect_body {

// The definition in field 0 of the object the call runs on, or null.
OB_DEF_OBJECT* current_def(obThis* ctx);
// A string result: the text, or a null string.
void return_text(obThis* ctx, const char* text, bool null);
// The dimension argument of a bound routine: false (with the result set)
// when it was given null.
bool dimension(obThis* ctx, uint32_t argc, int32_t* dim);
// The zero-based index an item routine's (count, indices) arguments
// select; false when the count is null.
bool item_index(obThis* ctx, uint32_t* index);
// An object reference of the class that is not null and refers to no
// object.
void return_empty_reference(obThis* ctx, uint16_t cls);
// A whole-list result: an array value of type any (null without one).
void return_array(obThis* ctx, OB_NARRAY* array);
// The texts of an array argument (each item a string), copied into the
// session's value sub-pool; false when an item is missing or no string.
bool string_items(obThis* ctx, OT_DATA_NODE* array, std::vector<char*>* names);

// An upper-bound routine (0 or 1 argument, the dimension): the count for
// dimension 1, -1 for another, null without a definition, for a null
// dimension or when the count is not found.
template <typename Count>
int32_t upper_bound_body(obThis* ctx, uint32_t argc, const void* def, Count count_of) {
  int32_t dim;
  if (!dimension(ctx, argc, &dim)) return 1;
  if (!def) {
    peer_return_long(ctx, 0, 1);
  } else if (dim != 1) {
    peer_return_long(ctx, -1, 0);
  } else {
    uint32_t count = 0;
    int32_t status = count_of(&count);
    peer_return_long(ctx, (int32_t)count, status == OB_E_DEF_NOT_FOUND);
  }
  return 1;
}

// An item routine (count, indices): the selected item's script object
// typed as the class; null without a definition or for a null count, an
// empty reference for other arguments or when there is no such item.
template <typename Item>
int32_t item_body(obThis* ctx, uint32_t argc, const void* def, uint16_t cls, Item item_of) {
  uint32_t index = 0;
  if (!def) {
    peer_return_object(ctx, nullptr, cls);
  } else if (argc != 2) {
    return_empty_reference(ctx, cls);
  } else if (!item_index(ctx, &index)) {
    peer_return_object(ctx, nullptr, cls);
  } else {
    OB_DEF_OBJECT* item = item_of(index);
    OB_OBJECT* object = item ? ob_def_script_object(item, ctx) : nullptr;
    if (object)
      peer_return_object(ctx, object, cls);
    else
      return_empty_reference(ctx, cls);
  }
  return 1;
}

// A whole-list routine: a new array of the items' script objects, filled
// in order and ending at the first that cannot be had; null without a
// definition or a list.
template <typename Count, typename Item>
int32_t list_body(obThis* ctx, const void* def, uint16_t cls, Count count_of, Item item_of) {
  uint32_t count = 0;
  OB_NARRAY* array = def && count_of(&count) == 0 ? peer_object_array(ctx, cls) : nullptr;
  for (uint32_t i = 0; array && i < count; ++i) {
    OB_DEF_OBJECT* item = item_of(i);
    OB_OBJECT* object = item ? ob_def_script_object(item, ctx) : nullptr;
    if (!object || !peer_array_append(ctx, array, object, cls)) break;
  }
  return_array(ctx, array);
  return 1;
}

}  // namespace reflect_body
