// Remote procedure functions: a routine of a transaction object that is a
// stored procedure of its database. Each argument becomes a parameter record
// in the form the driver reads, the procedure's result comes back in a
// buffer of the return type's form, by-reference arguments are written back
// through their reference packets, and the outcome fields are set as for
// embedded SQL. A decimal result is asked for as decimal text and read as
// text in the buffer itself.
#include <string.h>

#include <algorithm>
#include <string>

#include "dbi_request_codes.h"
#include "esql_ops.h"
#include "kvdbitext.h"
#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/otargconv.h"
#include "core/api/otdllcall.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "shdec.h"
#include "shdt.h"

namespace esql {
namespace {

// Calls a stored procedure as if it were a routine of the transaction object. rpccall resolves the
// connection, asks the driver for its capability words and builds a list of parameter records
// through add_param, which hands each argument to the NULL, scalar or array form. After the driver
// call the outcome is recorded, the result buffer becomes the return value, and by-reference
// records are written back through the packets held in the caller's argument items, so those items
// must outlive the write-back. Records and buffers come from the connection's pool and go back to
// it.
constexpr int kNoRpc = 25006, kNoArrays = 25007, kEmptyBlobArg = 25008, kTooLarge = 25009;
// Bytes of the buffers of decimals, dates and times, and of a text result.
constexpr DWORD kValueRoom = 44, kTextResultRoom = 32767;

// The buffer a return type asks the driver for: type code and bytes (none:
// code 0).
struct ResultForm {
  DWORD type;
  DWORD size;
};

// A real is asked for as an 8-byte double and narrowed in set_result, while the 2-byte kinds share
// one form and both long kinds another. Code 0 makes rpccall allocate no buffer, pass a size of -1
// and set no return value.
ResultForm result_form(uint16_t type) {
  switch (type) {
    case OT_INTEGER: case OT_BOOLEAN: case OT_UINT: case OT_CHARACTER: return {DBI_TYPE_INT, 2};
    case OT_LONG: case OT_ULONG: return {DBI_TYPE_LONG, 4};
    case OT_REAL: case OT_DOUBLE: return {DBI_TYPE_DOUBLE, 8};
    case OT_DECIMAL: return {DBI_TYPE_DECIMAL, kValueRoom};
    case OT_STRING: return {DBI_TYPE_VARCHAR, kTextResultRoom};
    case OT_DATE: case OT_TIME: case OT_DATETIME: return {DBI_TYPE_DATETIME, kValueRoom};
    default: return {0, 0};
  }
}

// The type code of a scalar of the script type; 0 for a type no procedure
// takes.
DWORD param_type(uint16_t type) {
  switch (type) {
    case OT_INTEGER: case OT_BOOLEAN: return DBI_TYPE_INT;
    case OT_LONG: return DBI_TYPE_LONG;
    case OT_REAL: return DBI_TYPE_REAL;
    case OT_DOUBLE: return DBI_TYPE_DOUBLE;
    // Decimals travel as text and so share the code of strings; the dectext mark in the record
    // tells them apart.
    case OT_DECIMAL: case OT_STRING: case OT_CHARACTER: return DBI_TYPE_VARCHAR;
    case OT_UINT: return DBI_TYPE_UINT;
    case OT_ULONG: return DBI_TYPE_ULONG;
    case OT_BLOB: return DBI_TYPE_BLOB;
    case OT_DATE: return DBI_TYPE_DATE;
    case OT_TIME: return DBI_TYPE_TIME;
    case OT_DATETIME: return DBI_TYPE_DATETIME;
    default: return 0;
  }
}

// State of one remote call, shared by the functions that build its parameters. caps must be filled
// by the driver before the first parameter is built, since the builders decide from it whether
// arrays and blobs may go and how large they may be.
struct Call {
  obThis* ctx;
  DBI_TRANSACTION* t;
  const char* name;
  DBI_RPC_CAPS caps;
  SH_LIST* list;
};

// Zeroed memory from the connection's pool, or null on failure; a size of 0 is asked for as 1
// byte. Callers rely on the zero fill: texts are copied without their terminator, and the slots of
// NULL array elements are never written.
BYTE* buffer(Call& call, DWORD size) {
  auto* b = static_cast<BYTE*>(kvstg_alc(call.t->pool, size ? size : 1, nullptr));
  if (b) memset(b, 0, size ? size : 1);
  return b;
}

// The buffer of a NULL argument: the empty form of its type (only the
// indicator for a type without one).
bool null_value(Call& call, DBI_RPC_PARAM* p, uint16_t type) {
  p->indicator = -1;
  DWORD size = 0, length = 0;
  switch (type) {
    case OT_DECIMAL: p->dectext = 1; [[fallthrough]];
    case OT_DATE: case OT_TIME: case OT_DATETIME: size = length = kValueRoom; break;
    case OT_STRING: case OT_CHARACTER: size = length = 1; break;
    case OT_BLOB:
      // A NULL blob passes even when the driver takes no blobs: its record goes without a buffer,
      // where scalar_value raises an error for a blob that has a value.
      if (!call.caps.word[DBI_RPC_CAP_BLOBS]) return true;
      size = length = 1;
      break;
    case OT_INTEGER: case OT_BOOLEAN: case OT_UINT: size = 2; break;
    case OT_LONG: case OT_ULONG: case OT_REAL: size = 4; break;
    case OT_DOUBLE: size = 8; break;
    default: return true;
  }
  // Stays 0 for the fixed-size numbers: a NULL long gets 4 zero bytes and length 0, the same shape
  // that copied gives a long with a value.
  p->length = length;
  p->value = buffer(call, size);
  return p->value != nullptr;
}

// T sets the buffer's size, so it must be as wide as what write_back later reads for the same
// type, for example 4 bytes for a long.
template <typename T>
bool copied(Call& call, DBI_RPC_PARAM* p, T value) {
  p->value = buffer(call, sizeof value);
  if (p->value) memcpy(p->value, &value, sizeof value);
  return p->value != nullptr;
}

// A date or time in its 44-byte buffer, marked as having no time or no date
// as its type says.
bool time_value(Call& call, DBI_RPC_PARAM* p, const void* record, uint16_t type) {
  SH_TIME t{};
  // Without a record the time stays all zero, apart from the marks set next.
  if (record) memcpy(&t, record, sizeof t);
  if (type == OT_DATE) t.hour = SH_NO_TIME;
  if (type == OT_TIME) t.year = SH_NO_DATE, t.spare = 0;
  p->length = kValueRoom;
  p->value = buffer(call, kValueRoom);
  if (p->value) memcpy(p->value, &t, sizeof t);
  return p->value != nullptr;
}

// A scalar argument, converted to the declared type, in a buffer of its own.
bool scalar_value(Call& call, DBI_RPC_PARAM* p, const OT_DATA_NODE* item, uint16_t type) {
  obThis* ctx = call.ctx;
  switch (type) {
    case OT_INTEGER: case OT_BOOLEAN: return copied(call, p, ot_get_int_value(ctx, item));
    case OT_UINT: return copied(call, p, ot_get_uint_value(ctx, item));
    case OT_LONG: return copied(call, p, ot_get_long_value(ctx, item));
    case OT_ULONG: return copied(call, p, ot_get_ulong_value(ctx, item));
    case OT_REAL: return copied(call, p, ot_get_float_value(ctx, item));
    case OT_DOUBLE: return copied(call, p, ot_get_double_value(ctx, item));
    case OT_DECIMAL: {
      const SH_DEC* dec = ot_get_dec_value(ctx, item);
      p->length = kValueRoom;
      p->dectext = 1;
      p->value = buffer(call, kValueRoom);
      if (!p->value) return false;
      // A missing decimal goes out as empty text with scale 0.
      if (dec) {
        ConvDecimalToAscii(reinterpret_cast<char*>(p->value), dec);
        p->scale = static_cast<DWORD>(DecimalPrecision(dec));
      }
      return true;
    }
    case OT_STRING: {
      const char* text = static_cast<const char*>(ot_get_valptr(ctx, item));
      const size_t n = text ? strlen(text) : 0;
      // The length counts the terminator: "abc" gives 4, and a null text gives 1, an empty string.
      // Only the n characters are copied; the zeroed buffer supplies the terminator.
      p->length = static_cast<DWORD>(n + 1);
      p->value = buffer(call, p->length);
      if (p->value && n) memcpy(p->value, text, n);
      return p->value != nullptr;
    }
    case OT_CHARACTER:
      p->length = 2;
      p->value = buffer(call, 2);
      // The character sits in the item itself; its low byte goes out as a one-character text with
      // a zero byte after it.
      if (p->value) p->value[0] = static_cast<BYTE>(item->value & 0xFF);
      return p->value != nullptr;
    case OT_BLOB: {
      if (!call.caps.word[DBI_RPC_CAP_BLOBS]) return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
      const auto* blob = static_cast<const BYTE*>(ot_get_valptr(ctx, item));
      uint32_t n = 0;
      // A blob begins with a 4-byte count of its data bytes.
      if (blob) memcpy(&n, blob, sizeof n);
      if (n == 0) return _rt_formatted_error(ctx, kEmptyBlobArg, call.name), false;
      const DWORD limit = call.caps.word[DBI_RPC_CAP_MAX_BLOB];
      // The maximum counts only when the driver sets the limit word; otherwise the length is not
      // checked.
      if (call.caps.word[DBI_RPC_CAP_BLOB_LIMIT] && n > limit)
        return _rt_formatted_error(ctx, kTooLarge, "blob", static_cast<long>(limit), static_cast<long>(n), call.name),
               false;
      // length leaves the count out while the buffer includes it: 10 data bytes give length 10 and
      // a 14-byte buffer.
      p->length = n;
      p->value = buffer(call, sizeof n + n);
      if (p->value) memcpy(p->value, blob, sizeof n + n);
      return p->value != nullptr;
    }
    case OT_DATE: case OT_TIME: case OT_DATETIME:
      return time_value(call, p, ot_get_valptr(ctx, item), type);
    default:
      return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
  }
}

// An array's elements in one buffer, with the per-element indicator and
// length arrays the driver takes; false when the call must not go on (a
// runtime error was raised, the array has no elements, or memory ran out).
bool array_value(Call& call, DBI_RPC_PARAM* p, const OT_DATA_NODE* item, uint16_t type) {
  // Settles the slot size first, then checks the element count and the total bytes, and last
  // copies the elements into equal slots, element i at i * size. write_back_array depends on this
  // layout.
  obThis* ctx = call.ctx;
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value));
  DWORD size = 0, entry = 0;  // bytes per element and its length-array entry
  switch (type) {
    case OT_INTEGER: case OT_BOOLEAN: case OT_UINT: size = entry = 2; break;
    case OT_LONG: case OT_ULONG: case OT_REAL: size = entry = 4; break;
    case OT_DOUBLE: size = entry = 8; break;
    case OT_DECIMAL: size = entry = kValueRoom; break;
    case OT_DATE: case OT_TIME: case OT_DATETIME: size = kValueRoom, entry = sizeof(SH_TIME); break;
    case OT_STRING: break;  // one slot per element, by the longest text
    default: return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
  }
  if (!array || array->dim_count > 1) return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
  const DWORD n = array->kind == OB_NARRAY_UNBOUNDED ? static_cast<const OB_DYNARRAY*>(array->items)->usedSize
                                                    : ob_narray_element_count(ctx, array);
  // May give null for an element; both loops below treat that as a NULL element.
  const auto element = [&](DWORD i) { return static_cast<const OT_DATA_NODE*>(ob_narray_existing_item(array, i)); };
  if (type == OT_STRING) {
    // Each slot is as wide as the longest text with its terminator: "ab" and "hello" give 6-byte
    // slots, 12 bytes in all, the second text at offset 6. NULL elements do not widen the slots.
    size_t longest = 0;
    for (DWORD i = 0; i < n; ++i) {
      const OT_DATA_NODE* e = element(i);
      const char* text = e && !(e->flags & OT_FLAG_NULL) ? static_cast<const char*>(ot_get_valptr(ctx, e)) : nullptr;
      if (text) longest = std::max(longest, strlen(text));
    }
    size = entry = static_cast<DWORD>(longest + 1);
  }
  // Raises no error here: rpccall returns 0 and the procedure is not run.
  if (n == 0) return false;
  const DWORD bytes = n * size;
  const DWORD limit = call.caps.word[DBI_RPC_CAP_MAX_ARRAY];
  if (call.caps.word[DBI_RPC_CAP_ARRAY_LIMIT] && bytes > limit)
    return _rt_formatted_error(ctx, kTooLarge, "array", static_cast<long>(limit), static_cast<long>(bytes), call.name),
           false;
  // In arrays, dates and times all go under the datetime code, whereas scalars have a code for
  // each of the three types.
  p->type = type == OT_DATE || type == OT_TIME || type == OT_DATETIME ? DBI_TYPE_DATETIME : param_type(type);
  p->array = 1;
  p->count = n;
  // write_back_array takes the slot size from length. Numbers leave it 0, and their width is
  // worked out there from the type.
  if (type == OT_DECIMAL || type == OT_STRING || size == kValueRoom) p->length = size;
  p->dectext = type == OT_DECIMAL;
  if (!(p->value = buffer(call, bytes))) return false;
  // The driver chooses the width of the entries and whether it wants each array. Both pointers are
  // stored in the record before they are checked, so that free_params returns the one that was
  // allocated when the other failed.
  const DWORD isize = call.caps.word[DBI_RPC_CAP_INDICATOR_SIZE], lsize = call.caps.word[DBI_RPC_CAP_LENGTH_SIZE];
  BYTE* indicators = call.caps.word[DBI_RPC_CAP_INDICATOR_ARRAYS] ? buffer(call, n * isize) : nullptr;
  BYTE* lengths = call.caps.word[DBI_RPC_CAP_LENGTH_ARRAYS] ? buffer(call, n * lsize) : nullptr;
  p->indicators = indicators;
  p->lengths = lengths;
  if ((call.caps.word[DBI_RPC_CAP_INDICATOR_ARRAYS] && !indicators) || (call.caps.word[DBI_RPC_CAP_LENGTH_ARRAYS] && !lengths))
    return false;
  for (DWORD i = 0; i < n; ++i) {
    const OT_DATA_NODE* e = element(i);
    const bool null = !e || (e->flags & OT_FLAG_NULL);
    BYTE* slot = p->value + i * size;
    // 0xFF in every byte reads as -1 at any width the driver uses; entries of other elements stay
    // 0. With a width of 2, a NULL element 3 fills bytes 6 and 7.
    if (indicators && null) memset(indicators + i * isize, 0xFF, isize);
    // The entry is the same for each element: for texts it is the slot width, not the length of
    // that text. A width below 4 takes the first bytes of the DWORD, which are its low ones on a
    // little-endian machine; a wider entry keeps zeros in the rest.
    if (lengths) memcpy(lengths + i * lsize, &entry, std::min<DWORD>(lsize, sizeof entry));
    if (null) continue;
    switch (type) {
      case OT_INTEGER: case OT_BOOLEAN: { const int16_t v = ot_get_int_value(ctx, e); memcpy(slot, &v, 2); break; }
      case OT_UINT: { const uint16_t v = ot_get_uint_value(ctx, e); memcpy(slot, &v, 2); break; }
      case OT_LONG: { const int32_t v = ot_get_long_value(ctx, e); memcpy(slot, &v, 4); break; }
      case OT_ULONG: { const uint32_t v = ot_get_ulong_value(ctx, e); memcpy(slot, &v, 4); break; }
      case OT_REAL: { const float v = ot_get_float_value(ctx, e); memcpy(slot, &v, 4); break; }
      case OT_DOUBLE: { const double v = ot_get_double_value(ctx, e); memcpy(slot, &v, 8); break; }
      case OT_DECIMAL:
        if (const SH_DEC* dec = ot_get_dec_value(ctx, e)) ConvDecimalToAscii(reinterpret_cast<char*>(slot), dec);
        break;
      case OT_STRING:
        // The terminator is already there, because the slot is at least one byte wider than the
        // text and starts zeroed.
        if (const char* text = static_cast<const char*>(ot_get_valptr(ctx, e))) memcpy(slot, text, strlen(text));
        break;
      default:
        if (const void* record = ot_get_valptr(ctx, e)) memcpy(slot, record, sizeof(SH_TIME));
        break;
    }
  }
  return true;
}

// The parameter record of one argument, added to the list; false when the
// call must not go on (a runtime error was raised, or memory ran out).
bool add_param(Call& call, OT_DATA_NODE* arg, const OB_PARAM_DESC* desc) {
  obThis* ctx = call.ctx;
  auto* p = static_cast<DBI_RPC_PARAM*>(kvstg_alc(call.t->pool, sizeof(DBI_RPC_PARAM), nullptr));
  if (!p) return false;
  memset(p, 0, sizeof *p);
  // Goes into the list before it is filled, so a parameter that fails halfway is still freed by
  // free_params; the zero fill above keeps its unset buffers null.
  shlist_insert(call.list, p);
  // The declared type wins over the argument's own, and the getters convert to it. An argument
  // without a description goes by its own type.
  const uint16_t type = desc ? desc->type : arg->type;
  const OT_DATA_NODE* item = arg;
  if (desc && OB_PARM_MODE(desc->flags) == OB_PASS_REF) {
    // A by-reference argument must carry a reference packet. The value sent is the one in the
    // packet's target, while the record remembers the argument so that the packet can be reached
    // after the call.
    if ((arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK || !arg->value)
      return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
    item = ot_refpak_target(ctx, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value)));
    if (!item) return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
    p->byref = 1;
    p->writeback = arg;  // the argument item holds the reference packet
  }
  // Decided before the scalar type check, because array_value checks the type and sets the type
  // code itself.
  if ((desc && (desc->flags & OB_PARM_ARRAY)) || (item->flags & OT_FLAG_ARRAY)) {
    if (!call.caps.word[DBI_RPC_CAP_ARRAYS]) return _rt_formatted_error(ctx, kNoArrays, call.name), false;
    return array_value(call, p, item, type);
  }
  p->type = param_type(type);
  if (p->type == 0 || (item->type & 0xC000u)) return _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call.name), false;
  // Tested after the type, so a NULL of a type no procedure takes is still an error.
  if (item->flags & OT_FLAG_NULL) return null_value(call, p, type);
  return scalar_value(call, p, item, type);
}

// value is the number itself or, with the heap flags, the address of a string or time record made
// for the return.
void set_item(obThis* ctx, uint32_t value, uint16_t flags, uint16_t type) {
  const OT_DATA_NODE item{value, flags, type};
  ot_set_return_val(ctx, &item);
}

// The procedure's result as the routine's return value.
void set_result(obThis* ctx, uint16_t type, const BYTE* result) {
  uint16_t low = 0;
  uint32_t word = 0;
  double real = 0;
  memcpy(&low, result, sizeof low);
  memcpy(&word, result, sizeof word);
  memcpy(&real, result, sizeof real);
  switch (type) {
    case OT_INTEGER: case OT_BOOLEAN: case OT_UINT: case OT_CHARACTER:
      return set_item(ctx, low, OT_CNV_FLAGS_U16, type);
    case OT_LONG: case OT_ULONG:
      return set_item(ctx, word, OT_CNV_FLAGS_WORD, type);
    case OT_REAL: {
      // The driver was asked for a double here. The item takes the bit pattern of the float, not a
      // number converted to an integer.
      const float narrowed = static_cast<float>(real);
      uint32_t bits = 0;
      memcpy(&bits, &narrowed, sizeof bits);
      return set_item(ctx, bits, OT_CNV_FLAGS_U32, type);
    }
    case OT_DOUBLE:
      return ot_set_return_double(ctx, &real, 0);
    case OT_DECIMAL:
      // As with strings and times below, a failed allocation leaves the return value unset.
      if (auto* dec = static_cast<SH_DEC*>(ob_alloc_dec(ctx))) {
        ConvAsciiToDecimal(dec, reinterpret_cast<const char*>(result));
        ot_set_return_dec(ctx, dec, 0);
      }
      return;
    case OT_STRING:
      // A copy is needed because rpccall frees the result buffer right after this function
      // returns.
      if (char* copy = ob_dup_string_in_pool(ctx, reinterpret_cast<const char*>(result),
                                             ctx->lvalue_subpool))
        set_item(ctx, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), OT_CNV_FLAGS_HEAP, type);
      return;
    case OT_DATE: case OT_TIME: case OT_DATETIME:
      if (void* record = ob_alloc_time(ctx)) {
        memcpy(record, result, sizeof(SH_TIME));
        set_item(ctx, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)), OT_CNV_FLAGS_HEAP, type);
      }
      return;
    default:
      return;
  }
}

// A by-reference argument takes the procedure's output value (a NULL one
// makes it NULL), through its reference packet.
void write_back(obThis* ctx, const DBI_RPC_PARAM* p, uint16_t type) {
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(static_cast<OT_DATA_NODE*>(p->writeback)->value));
  const int null = p->indicator == -1;
  const BYTE* v = p->value;
  // The type of the zero passed in sets how many bytes are read, so it must match the buffer built
  // for the argument: 2 bytes for an integer, 8 for a double. A NULL output or a missing buffer
  // gives the zero back.
  auto read = [&](auto zero) {
    if (v && !null) memcpy(&zero, v, sizeof zero);
    return zero;
  };
  switch (type) {
    case OT_INTEGER: ot_assign_ref_int(ctx, packet, read(int16_t{0}), null); break;
    case OT_BOOLEAN: ot_assign_ref_bool(ctx, packet, read(int16_t{0}), null); break;
    case OT_UINT: ot_assign_ref_uint(ctx, packet, read(uint16_t{0}), null); break;
    case OT_LONG: ot_assign_ref_long(ctx, packet, read(int32_t{0}), null); break;
    case OT_ULONG: ot_assign_ref_ulong(ctx, packet, read(uint32_t{0}), null); break;
    case OT_REAL: ot_assign_ref_float(ctx, packet, read(0.0f), null); break;
    case OT_DOUBLE: ot_assign_ref_double(ctx, packet, read(0.0), null); break;
    case OT_CHARACTER: ot_assign_ref_char(ctx, packet, v && !null ? v[0] : 0, null); break;
    case OT_DECIMAL: {
      SH_DEC dec{};
      // Output decimals come back as text, the form they were sent in.
      if (v && !null) ConvAsciiToDecimal(&dec, reinterpret_cast<const char*>(v));
      ot_assign_ref_dec(ctx, packet, &dec, null);
      break;
    }
    case OT_STRING:
      // The text is duplicated because free_params releases the buffer it came back in.
      ot_assign_ref_string(ctx, packet,
                           null ? nullptr
                                : ob_dup_string_in_pool(ctx, v ? reinterpret_cast<const char*>(v) : "",
                                                        ctx->lvalue_subpool),
                           null);
      break;
    case OT_BLOB:
      ot_assign_ref_blob(ctx, packet, null || !v ? nullptr : ob_dup_blob(ctx, v), null);
      break;
    case OT_DATE: case OT_TIME: case OT_DATETIME: {
      void* record = null ? nullptr : ob_alloc_time(ctx);
      if (record) memcpy(record, v, sizeof(SH_TIME));
      if (type == OT_DATE) ot_assign_ref_date(ctx, packet, record, null);
      if (type == OT_TIME) ot_assign_ref_time(ctx, packet, record, null);
      if (type == OT_DATETIME) ot_assign_ref_datetime(ctx, packet, record, null);
      break;
    }
    default:
      break;
  }
}

// A by-reference array takes the procedure's output elements one by one,
// an element whose indicator is -1 made NULL.
void write_back_array(obThis* ctx, const DBI_RPC_PARAM* p, uint16_t type, const DBI_RPC_CAPS& caps) {
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(static_cast<OT_DATA_NODE*>(p->writeback)->value));
  OT_DATA_NODE* target = ot_refpak_target(ctx, packet);
  // The array is reached again through the packet, as the record keeps no pointer to it. A target
  // that is not an array is left as it was.
  if (!target || !(target->flags & OT_FLAG_ARRAY) || !p->value) return;
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(target->value));
  const DWORD fixed = type == OT_INTEGER || type == OT_BOOLEAN || type == OT_UINT ? 2 : type == OT_DOUBLE ? 8 : 4;
  // Must repeat the layout of array_value: length for decimals, texts and times, else the width of
  // the type. An array of longs has length 0 and size 4, so its element 3 starts at byte 12.
  const DWORD size = p->length ? p->length : fixed;
  const DWORD isize = caps.word[DBI_RPC_CAP_INDICATOR_SIZE];
  const auto* indicators = static_cast<const BYTE*>(p->indicators);
  for (DWORD i = 0; array && i < p->count; ++i) {
    OT_DATA_NODE* e = ot_array_index(ctx, array, i);
    if (!e) return;
    bool null = indicators && isize;
    // NULL only when all the entry's bytes are 0xFF: at width 2, FF FF counts and FF 00 does not.
    // Without indicators no element is NULL.
    for (DWORD k = 0; null && k < isize; ++k) null = indicators[i * isize + k] == 0xFF;
    const BYTE* v = p->value + i * size;
    uint16_t low = 0;
    uint32_t word = 0;
    // Both copies are bounded by the slot size, so that the last 2-byte slot is not read past its
    // end.
    memcpy(&low, v, std::min<DWORD>(size, sizeof low));
    memcpy(&word, v, std::min<DWORD>(size, sizeof word));
    // Starting point for texts and times: a NULL element keeps value 0 with the null flag, others
    // get the address of their copy below. The number cases replace it whole.
    OT_DATA_NODE source{0, static_cast<uint16_t>(OT_CNV_FLAGS_HEAP | (null ? OT_FLAG_NULL : 0)), type};
    switch (type) {
      case OT_INTEGER: case OT_BOOLEAN: case OT_UINT: source = {low, static_cast<uint16_t>(OT_CNV_FLAGS_U16 | null), type}; break;
      case OT_LONG: case OT_ULONG: source = {word, static_cast<uint16_t>(OT_CNV_FLAGS_WORD | null), type}; break;
      case OT_REAL: source = {word, static_cast<uint16_t>(OT_CNV_FLAGS_U32 | null), type}; break;
      case OT_DOUBLE: {
        double real = 0;
        memcpy(&real, v, sizeof real);
        // Doubles and decimals have assignment calls of their own; continue skips the common one
        // after the switch.
        ot_assign_lvalue_double(ctx, e, real, null);
        continue;
      }
      case OT_DECIMAL: {
        SH_DEC dec{};
        if (!null) ConvAsciiToDecimal(&dec, reinterpret_cast<const char*>(v));
        ot_assign_lvalue_dec(ctx, e, &dec, null);
        continue;
      }
      case OT_STRING:
        if (!null) {
          // strnlen stops at the end of the slot, so a text that fills it without a terminator
          // does not run on into the next element.
          const std::string text(reinterpret_cast<const char*>(v), strnlen(reinterpret_cast<const char*>(v), size));
          source.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
              ob_dup_string_in_pool(ctx, text.c_str(), ctx->lvalue_subpool)));
        }
        break;
      default:  // dates and times
        if (void* record = null ? nullptr : ob_alloc_time(ctx)) {
          memcpy(record, v, sizeof(SH_TIME));
          source.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
        }
        break;
    }
    ot_assign_lvalue_any(ctx, e, &source, type);
  }
}

// Also handles a list cut short by a failed argument, since buffers never allocated are null and
// skipped. A record goes after its buffers, the list itself last. The list is null when it could
// not be created.
void free_params(DBI_TRANSACTION* t, SH_LIST* list) {
  if (!list) return;
  for (auto* p = static_cast<DBI_RPC_PARAM*>(shlist_get_first(list)); p;
       p = static_cast<DBI_RPC_PARAM*>(shlist_get_next(list))) {
    for (void* room : {static_cast<void*>(p->value), p->indicators, p->lengths})
      if (room) kvstg_fee(t->pool, room);
    kvstg_fee(t->pool, p);
  }
  shlist_delete(list);
}

}  // namespace

// Returns 1 once the driver call has been made, whatever the database answered, and 0 when it did
// not get that far; the database's answer is left to outcome. The arguments are freed on every
// path, so the caller must not use them afterwards.
int32_t OBAPI rpccall(obThis* ctx, void* trans, OB_GROUP* group, const char* name, OT_DATA_NODE* args,
                      uint16_t arg_count, OB_PROTO_ENTRY* routine, const char* procedure) {
  auto* c = static_cast<Connection*>(rtdb_transaction_resolve(ctx, trans, 1));
  if (!c) {
    _rt_formatted_error(ctx, kNotConnected, name);
    ot_free_call_args(ctx, args, arg_count);
    return 0;
  }
  Call call{ctx, c->block, name, {}, nullptr};
  DBI_TRANSACTION* t = call.t;
  // argc carries the address the driver fills with its capability words. result is cleared before
  // the request, so a driver that leaves it alone is taken as having no remote procedures.
  t->argc = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&call.caps));
  t->request = DBI_REQ_RPC_CAPABILITIES;
  t->result = 0;
  DBI_AttrInfo(t);
  if (t->result == 0) {
    _rt_formatted_error(ctx, kNoRpc, name);
    ot_free_call_args(ctx, args, arg_count);
    return 0;
  }
  const OB_PROTOTYPE* proto = routine->record;
  const OB_PARAM_DESC* descs = ob_proto_params(group, proto);
  const uint16_t declared = static_cast<uint16_t>(OB_PROTO_PARMS(proto->flags));
  call.list = shlist_new(t->pool, nullptr);
  bool built = call.list != nullptr;
  // The first failure ends the loop. Arguments past the declared count get no description and so
  // go by value.
  for (uint16_t i = 0; built && i < arg_count; ++i) built = add_param(call, &args[i], descs && i < declared ? &descs[i] : nullptr);
  int32_t status = 0;
  if (built) {
    const ResultForm form = result_form(proto->ret_type);
    BYTE* result = form.type ? buffer(call, form.size) : nullptr;
    // The procedure name, when given and not empty, wins over the routine's own name.
    DBI_RPC_DoCall(t, static_cast<DWORD>(reinterpret_cast<uintptr_t>(procedure && *procedure ? procedure : name)),
                   static_cast<DWORD>(reinterpret_cast<uintptr_t>(call.list)), form.type,
                   static_cast<DWORD>(reinterpret_cast<uintptr_t>(result)), form.type ? form.size : static_cast<DWORD>(-1));
    outcome(ctx, t, static_cast<OB_OBJECT*>(trans), false);
    // Read whatever the outcome was; the buffer starts zeroed, so a string the driver never wrote
    // comes back empty.
    if (result) {
      set_result(ctx, proto->ret_type, result);
      kvstg_fee(t->pool, result);
    }
    // Pairs records with arguments by position, so the list must give them in the order they were
    // added, and i must advance for by-value records too.
    uint16_t i = 0;
    for (auto* p = static_cast<DBI_RPC_PARAM*>(shlist_get_first(call.list)); p;
         p = static_cast<DBI_RPC_PARAM*>(shlist_get_next(call.list)), ++i)
      if (p->byref && p->writeback && p->array)
        write_back_array(ctx, p, descs && i < declared ? descs[i].type : args[i].type, call.caps);
      else if (p->byref && p->writeback)
        write_back(ctx, p, descs && i < declared ? descs[i].type : args[i].type);
    status = 1;
  }
  // Only now may these go: write-back reads the records' buffers and reaches the packets through
  // the argument items.
  free_params(t, call.list);
  ot_free_call_args(ctx, args, arg_count);
  return status;
}

}  // namespace esql
