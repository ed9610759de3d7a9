// Retrieve: the script's retrieval arguments packed into the argument array
// the control's retrieval reads, scalars and arrays alike, and the object
// whose rows are retrieved (a control, data store or child object passed
// first stands in for the one the method was called on).
#include <string.h>

#include "api/api/rzscript.h"
#include "kvfunccall.h"
#include "kvrzhandle.h"
#include "kvrzmsgs.h"
#include "kvsysclass.h"
#include "rows/api/rzresults.h"
#include "script_local.h"
#include "shdt.h"

namespace {

// The kinds of an entry: the column types a retrieval argument can have.
constexpr uint8_t kNoValue = 0, kString = 1, kNumber = 2, kDateTime = 3, kDate = 4, kTime = 5;
// The list count of an entry holding one value; a list holds fewer.
constexpr uint16_t kSingleValue = 0xFFFF;
constexpr int64_t kMostElements = kSingleValue - 1;
// The type of an array whose elements carry their own types.
constexpr uint16_t kAnyType = OT_ANY;
// The virtual-table ids of the retrieverow event: a data store's, every
// other class's.
constexpr uint16_t kRowEventOfDataStore = 30, kRowEventOfOthers = 58;
constexpr uint16_t kNoRoutine = 0xFFFF;

// The entry kind of a value type.
uint8_t kind_of(uint16_t type) {
  switch (type) {
    case OT_INTEGER: case OT_LONG: case OT_REAL: case OT_DOUBLE: case OT_DECIMAL:
    case OT_BOOLEAN: case OT_UINT: case OT_ULONG: return kNumber;
    case OT_STRING: return kString;
    case OT_DATE: return kDate;
    case OT_TIME: return kTime;
    case OT_DATETIME: return kDateTime;
    default: return kNoValue;
  }
}

void* block(obThis* ctx, size_t size) {
  void* b = ob_realloc_in_pool(ctx, nullptr, static_cast<uint32_t>(size), nullptr);
  if (b) memset(b, 0, size);
  return b;
}

// A value block of the kind: a copy of the text, of the double, of the
// date-time record; null for kind 0 or when no memory is left.
void* value_block(obThis* ctx, uint8_t kind, const void* data, double number) {
  switch (kind) {
    case kString:
      return ob_dup_string_in_pool(ctx, data ? static_cast<const char*>(data) : "", nullptr);
    case kNumber:
      if (void* b = block(ctx, sizeof number)) {
        memcpy(b, &number, sizeof number);
        return b;
      }
      return nullptr;
    case kDateTime: case kDate: case kTime:
      if (!data) return nullptr;
      if (void* b = block(ctx, sizeof(SH_TIME))) {
        memcpy(b, data, sizeof(SH_TIME));
        return b;
      }
      return nullptr;
    default: return nullptr;
  }
}

// One entry from a scalar argument.
void scalar_entry(obThis* ctx, RZ_RETRIEVE_ARG* entry, OT_DATA_NODE* arg) {
  const uint8_t kind = kind_of(arg->type);
  entry->type = kind;
  entry->listCount = static_cast<int16_t>(kSingleValue);
  entry->value = nullptr;
  if (arg->flags & OT_FLAG_NULL) return;
  if (kind == kNumber) {
    entry->value = value_block(ctx, kind, nullptr, ot_convert_to_double(ctx, arg));
    return;
  }
  entry->value = value_block(ctx, kind, ot_get_valptr(ctx, arg), 0);
}

// One entry from an array argument; false when its elements are of mixed
// kinds or it has more than a list holds. The argument's array goes.
bool array_entry(obThis* ctx, RZ_RETRIEVE_ARG* entry, OT_DATA_NODE* arg) {
  bool fits = true;
  OB_ARRAY_INFO* info = ob_get_array_info(ctx, arg);
  const int64_t count = info ? int64_t{info->dims[0].upper} - info->dims[0].lower + 1 : 0;
  if (count > kMostElements) {
    fits = false;
  } else {
    uint8_t kind = kind_of(arg->type);
    if (arg->type == kAnyType && count > 0) {
      const OT_DATA_NODE* first = ob_array_item(ctx, info->array, 1);
      kind = first ? kind_of(first->type) : kNoValue;
      for (int64_t i = 2; i <= count && fits; ++i) {
        const OT_DATA_NODE* element = ob_array_item(ctx, info->array, static_cast<uint32_t>(i));
        fits = (element ? kind_of(element->type) : kNoValue) == kind;
      }
    }
    entry->type = kind;
    entry->listCount = static_cast<int16_t>(count > 0 ? count : 0);
    entry->value = nullptr;
    if (fits && count > 0) {
      auto** list = static_cast<void**>(block(ctx, sizeof(void*) * static_cast<size_t>(count)));
      entry->value = list;
      const bool null_array = (arg->flags & OT_FLAG_NULL) != 0;
      for (int64_t i = 1; list && !null_array && i <= count; ++i) {
        const OT_DATA_NODE* element = ob_array_item(ctx, info->array, static_cast<uint32_t>(i));
        if (!element || (element->flags & OT_FLAG_NULL)) continue;
        list[i - 1] = kind == kNumber ? value_block(ctx, kind, nullptr, ot_get_double_value(ctx, element))
                                      : value_block(ctx, kind, ot_get_valptr(ctx, element), 0);
      }
    }
  }
  if (arg->value) ot_free_array(ctx, &arg->value);
  ob_free_memory(ctx, info);
  return fits;
}

// The array with its entries' values and lists; entries counts what it
// holds (the control may cut the array's own count).
void free_args(obThis* ctx, RZ_RETRIEVE_ARGS* args, int16_t entries) {
  if (!args) return;
  for (int16_t i = 0; i < entries; ++i) {
    RZ_RETRIEVE_ARG& e = args->entry[i];
    if (e.listCount != static_cast<int16_t>(kSingleValue) && e.value) {
      void** list = static_cast<void**>(e.value);
      const uint16_t count = static_cast<uint16_t>(e.listCount);
      for (uint16_t k = 0; k < count; ++k) ob_free_memory(ctx, list[k]);
    }
    ob_free_memory(ctx, e.value);
  }
  ob_free_memory(ctx, args);
}

// Whether the argument holds an object of a control, data store or child
// object class: a system or application class type (bits 14-15 are 1 or 2;
// enumerations share them but hold their value inline).
bool is_engine_object(obThis* ctx, const OT_DATA_NODE* arg) {
  const unsigned class_kind = arg->type >> 14;
  if ((class_kind != 1 && class_kind != 2) || OT_STYLE(arg->flags) != OT_STYLE_HEAP) return false;
  if (arg->flags & OT_FLAG_ARRAY) return false;
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(arg->value));
  // A NULL object has no instance to ask; its declared class tells.
  const uint32_t system_class = object ? ob_get_obinst_system_class(ctx, object) : arg->type;
  switch (system_class & 0xFFFF) {
    case KV_SYSCLASS_ROWSCRIBER: case KV_SYSCLASS_DATASTORE: case KV_SYSCLASS_ROWSCRIBERCHILD: return true;
    default: return false;
  }
}

// Whether the object's class has a script for its retrieverow event.
WPARAM row_event(obThis* ctx, OB_OBJECT* object) {
  if (!object) return 0;
  const bool store = (ob_get_obinst_system_class(ctx, object) & 0xFFFF) == KV_SYSCLASS_DATASTORE;
  const uint16_t slot = store ? kRowEventOfDataStore : kRowEventOfOthers;
  return ob_get_routid_from_vtable_id(ctx, ob_get_obinst_class_hndl(ctx, object), slot) != kNoRoutine ? 1 : 0;
}

}  // namespace

int32_t rzScriptRetrieve(obThis* ctx, uint32_t argc, const RzScriptWays& ways) {
  if (rzScriptRefuse(ctx, "Retrieve")) return 0;
  OT_DATA_NODE self{};
  int32_t self_null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &self_null);
  auto* target = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(self.value));
  bool null = self_null != 0;

  RZ_RETRIEVE_ARGS* args = nullptr;
  int16_t entries = 0;
  bool failed = false;
  if (argc > 0) {
    OT_DATA_NODE* arg = ot_get_next_evaled_arg(ctx);
    uint32_t count = argc;
    if (arg && is_engine_object(ctx, arg)) {
      target = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(arg->value));
      null = (arg->flags & OT_FLAG_NULL) != 0;
      arg = --count > 0 ? ot_get_next_evaled_arg(ctx) : nullptr;
    }
    // More arguments than the 16-bit count holds cannot be passed.
    if (count > 0x7FFF) {
      failed = true;
    } else if (count > 0) {
      const size_t size = offsetof(RZ_RETRIEVE_ARGS, entry) + sizeof(RZ_RETRIEVE_ARG) * count;
      args = static_cast<RZ_RETRIEVE_ARGS*>(block(ctx, size));
      failed = !args;
      if (args) args->count = static_cast<int16_t>(count);
      for (uint32_t i = 0; args && i < count && !failed; ++i) {
        if (i > 0) arg = ot_get_next_evaled_arg(ctx);
        RZ_RETRIEVE_ARG* entry = &args->entry[i];
        entries = static_cast<int16_t>(i + 1);
        if (!arg) {
          entry->listCount = static_cast<int16_t>(kSingleValue);
        } else if (arg->flags & OT_FLAG_ARRAY) {
          failed = !array_entry(ctx, entry, arg);
        } else {
          scalar_entry(ctx, entry, arg);
        }
      }
    }
  }

  const HWND window = FN_RZGetHandle(ctx, target);
  int32_t result = -1;
  if (window && !failed && !null) {
    const LRESULT answer = ways.send(window, RZ_PM_RETRIEVE, row_event(ctx, target), reinterpret_cast<LPARAM>(args));
    result = static_cast<int32_t>(answer);
  }
  free_args(ctx, args, entries);
  rzScriptResult(ctx, RzResultKind::Long, result < 0 ? -1 : result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_Retrieve(obThis* ctx, uint32_t argc) { return rzScriptRetrieve(ctx, argc, rzScriptLive); }
