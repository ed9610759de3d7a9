// The script methods of the storage and stream classes: each works on the
// native object whose handle the current object keeps in its anchor field,
// answers -99 without one, and leaves a NULL result when an argument (or
// the variable a reference argument leads to) is NULL.
#include <string.h>

#include "kvroiobject.h"
#include "kvsysslots.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "ole/api/kvolestorage.h"

namespace {

// refuse_protected raises this error number with the name of the refused method as its text
// argument.
constexpr int kProtectedFunction = 20569;
constexpr uint16_t kFlagsInteger = 0x0500, kFlagsText = 0x0D00;
// Goes out as an integer from most methods and as a long from fnWrite.
constexpr int32_t kNoObject = -99;
// The largest count a read takes (and its default): the integer result
// never reaches the failure codes.
constexpr uint32_t kReadMost = 32767;
// Field numbers in the script object, not offsets: native_of compares them with the object's field
// count before it reads one.
constexpr uint32_t kStorageAnchor = KV_SYSFIELD_OMSTORAGE_ANCHOR;
constexpr uint32_t kStreamAnchor = KV_SYSFIELD_OMSTREAM_ANCHOR;
constexpr uint32_t kStreamStorage = KV_SYSFIELD_OMSTREAM_PARENTSTORAGE;

// The instance travels as a 32-bit value and is widened to a pointer. A null return makes the
// integer methods leave a NULL result, which is a different case from an object without a native
// handle (-99).
OB_OBJECT* this_object(obThis* C) {
  OT_DATA_NODE item{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(C, &item, &null);
  return null || (item.flags & OT_FLAG_NULL) ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

// The native object the anchor holds: null unless it is a live one of the
// kind (an anchor a script changed leads nowhere).
template <typename T>
T* native_of(obThis* C, OB_OBJECT* object, uint32_t field, int32_t (*is)(const void*)) {
  // An object with too few fields, such as one of an unrelated class passed as a parent or target,
  // is treated as having no native object instead of being read past its last field.
  if (!object || ob_get_no_fields(C, object) <= field) return nullptr;
  // The cast to uint32_t comes first so that a handle with its top bit set is not sign-extended on
  // the way to a wider pointer: 0x80001000 must not become 0xFFFFFFFF80001000.
  void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(ob_get_long_field(C, object, field))));
  // The kind check has to come before the cast is used: the number comes from a script field and
  // may be anything.
  return is(handle) ? static_cast<T*>(handle) : nullptr;
}
KVOLESTORAGE* storage_of(obThis* C, OB_OBJECT* object) {
  return native_of<KVOLESTORAGE>(C, object, kStorageAnchor, KVOLE_IsStorage);
}

// Returns 1, the handlers' sign that a result was left, so a handler can end with a single return
// of this call. A 0 from a handler means that it set no result.
int32_t set(obThis* C, uint32_t value, uint16_t flags, uint16_t type) {
  const OT_DATA_NODE result{value, flags, type};
  ot_set_return_val(C, &result);
  return 1;
}
// Only the low 16 bits are stored, so -99 lies in the node as 65437 (0xFF9D) and the reader has to
// sign-extend it. Values outside the signed 16-bit range need long_result.
int32_t integer(obThis* C, int32_t code) { return set(C, static_cast<uint16_t>(code), kFlagsInteger, OT_INTEGER); }
int32_t long_result(obThis* C, int32_t value) {
  return set(C, static_cast<uint32_t>(value), OB_FLD_FLAGS_LONG, OT_LONG);
}
int32_t null_integer(obThis* C) { return set(C, 0, kFlagsInteger | OT_FLAG_NULL, OT_INTEGER); }
int32_t null_long(obThis* C) { return set(C, 0, OB_FLD_FLAGS_LONG | OT_FLAG_NULL, OT_LONG); }
// The result carries a copy made with ob_dup_string, not the native object's own buffer. When the
// copy fails, no result is set and the handler returns 0.
int32_t text(obThis* C, const char* value) {
  char* copy = ob_dup_string(C, value ? value : "");
  return copy ? set(C, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), kFlagsText, OT_STRING) : 0;
}

// True means the error is already raised: the caller must return 0 at once and leave no result of
// its own.
bool refuse_protected(obThis* C, const char* method) {
  if (ob_get_protection(C) == 0) return false;
  _rt_formatted_error(C, kProtectedFunction, method);
  return true;
}

// The text arguments of a call, freed when it ends.
struct Texts {
  // Building one takes the next arguments off the list, so its place among the other argument
  // readers of a handler must match the argument's position in the call. The array bounds wanted
  // at 2.
  obThis* C;
  OT_VALUE_ARG args[2] = {};
  uint32_t count = 0;
  Texts(obThis* session, uint32_t wanted) : C(session) {
    for (; count < wanted; ++count) args[count] = ot_next_value_arg(C);
  }
  // Runs on every return path, so the handlers can answer early without freeing. Pointers from
  // at() end with the handler; names are therefore copied into the info records or used during the
  // native call.
  ~Texts() {
    for (uint32_t i = 0; i < count; ++i) ot_free_value_arg(C, &args[i]);
  }
  // Must be asked before at() is used: the handlers pass at() to strlen, which needs a real
  // string.
  bool null() const {
    for (uint32_t i = 0; i < count; ++i)
      if (args[i].null) return true;
    return false;
  }
  const char* at(uint32_t i) const { return static_cast<const char*>(args[i].data); }
};

// Guards the strcpy calls into the fixed name fields below, so it must stay in front of them. A
// name of exactly KVOLE_STG_NAME_MAX bytes passes. Each caller picks its own code for a refusal:
// -9, -2 or -6.
bool too_long(const char* name) { return strlen(name) > KVOLE_STG_NAME_MAX; }

// An object argument: false when it is NULL; *object the instance.
bool object_arg(obThis* C, OB_OBJECT** object) {
  // An instance of 0 counts as NULL even when the null flag is clear.
  uint32_t inst = 0;
  int32_t null = 0;
  ot_get_obinstarg(C, &inst, &null);
  *object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(inst));
  return !null && inst != 0;
}

// A by-reference argument: null when it is missing or its variable holds
// NULL.
OT_REFPAK* ref_arg(obThis* C, OT_DATA_NODE** target) {
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  // An argument passed by value or by another kind of reference ends here too, so the method
  // leaves a NULL result instead of writing to something that is no variable.
  if (!arg || (arg->flags & OT_FLAG_NULL) || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
  *target = ot_refpak_target(C, packet);
  // The packet is what the ot_assign_ref calls need; the target is handed out as well because
  // fnRead chooses its format by the variable's type.
  return *target && !((*target)->flags & OT_FLAG_NULL) ? packet : nullptr;
}

// An optional enumeration argument: its value, or the default when absent;
// false when it is NULL. The value goes into a field of a packed record:
// it is stored through a copy.
bool enum_arg(obThis* C, uint32_t argc, uint32_t index, int32_t* value) {
  // argc is the count for the whole call and index the zero-based position, so with argc 2 the
  // argument at index 1 is read and the one at index 2 keeps the default already in *value.
  if (argc <= index) return true;
  // Peeking leaves the argument in the list: its type decides which of the two getters below takes
  // it.
  const OT_DATA_NODE* item = ot_peek_next_arg(C);
  int32_t null = 0;
  // An enumeration's code lies inline; a number is converted.
  const int32_t v =
      item && ot_type_is_numeric(item->type) ? ot_get_longarg(C, &null) : ot_get_simple_intarg(C, &null);
  memcpy(value, &v, sizeof v);
  return !null;
}

// The two pointers keep two cases apart: no object gives a NULL result, an object without a live
// storage gives -99.
struct StorageCall {
  OB_OBJECT* object;
  KVOLESTORAGE* storage;
};
StorageCall storage_call(obThis* C) {
  OB_OBJECT* object = this_object(C);
  return {object, storage_of(C, object)};
}

// The integer a storage operation's packed result leaves to the script.
int32_t code(obThis* C, int32_t packed) { return integer(C, static_cast<int16_t>(packed & 0xFFFF)); }

// The shared body of the methods that take no arguments beyond the storage itself; the object and
// handle checks come before the operation is called.
int32_t storage_only(obThis* C, int32_t(KVAPI* op)(KVOLESTORAGE*)) {
  const StorageCall call = storage_call(C);
  if (!call.object) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  return code(C, op(call.storage));
}

struct StreamCall {
  OB_OBJECT* object;
  KVOLESTREAM* stream;
};
StreamCall stream_call(obThis* C) {
  OB_OBJECT* object = this_object(C);
  return {object, native_of<KVOLESTREAM>(C, object, kStreamAnchor, KVOLE_IsStream)};
}

}  // namespace

// The native address is the result, 0 when creation fails. Nothing is stored in the current object
// here; the anchor has to be filled from this long.
int32_t KVAPI fnstgCreate(obThis* C, uint32_t) {
  KVOLESTORAGE* made = nullptr;
  return long_result(C, KVROI_StorageCreate(nullptr, &made) == 0 ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(made)) : 0);
}

int32_t KVAPI fnstgDestroy(obThis* C, uint32_t) {
  const StorageCall call = storage_call(C);
  if (!call.object) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  // The anchor is zeroed before the native call, so the object no longer leads to the storage
  // whatever the call answers. fnstmDestroy does it the other way round and clears only on
  // success.
  ob_set_long_field(C, call.object, kStorageAnchor, 0);
  return code(C, KVROI_StorageDestroy(call.storage));
}

int32_t KVAPI KVROI_StoragesysGetDocName(obThis* C, uint32_t) {
  const StorageCall call = storage_call(C);
  // The name getters have no code to answer with, so without a native object they leave no result
  // and return 0.
  if (!call.storage) return 0;
  return text(C, call.storage->state == KVOLESTORAGE_OPEN ? call.storage->name.text : "");
}

// The storage is dropped and its native object destroyed with it: a clear
// leaks nothing, and every later call answers -99.
int32_t KVAPI fnSTGClear(obThis* C, uint32_t) {
  const StorageCall call = storage_call(C);
  if (!call.object) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  const int32_t cleared = KVROI_StorageClear(call.storage);
  // A failed clear keeps the anchor, so the script still reaches the storage and can call again.
  if (cleared != 0) return code(C, cleared);
  // Cleared before the destroy below, so the field does not hold the address of a block that is
  // being released.
  ob_set_long_field(C, call.object, kStorageAnchor, 0);
  KVROI_StorageDestroy(call.storage);
  return integer(C, 0);
}

int32_t KVAPI fnCloseStg(obThis* C, uint32_t) { return storage_only(C, KVROI_StorageClose); }

int32_t KVAPI fnSTGSave(obThis* C, uint32_t) {
  // The check comes before the object is looked at, so a protected session raises the error even
  // for an object that would answer -99.
  if (refuse_protected(C, "Save")) return 0;
  return storage_only(C, KVROI_StorageSave);
}

int32_t KVAPI fnMemberDelete(obThis* C, uint32_t) {
  if (refuse_protected(C, "MemberDelete")) return 0;
  const StorageCall call = storage_call(C);
  Texts names(C, 1);
  // The order of the checks decides the answer when several apply: a NULL argument wins over a
  // missing storage (-99), and that wins over a name that is too long (-9).
  if (!call.object || names.null()) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  if (too_long(names.at(0))) return integer(C, -9);
  return code(C, KVROI_StorageMemberDelete(call.storage, names.at(0)));
}

int32_t KVAPI fnMemberRename(obThis* C, uint32_t) {
  if (refuse_protected(C, "MemberRename")) return 0;
  const StorageCall call = storage_call(C);
  Texts names(C, 2);
  if (!call.object || names.null()) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  if (too_long(names.at(0)) || too_long(names.at(1))) return integer(C, -9);
  return code(C, KVROI_StorageMemberRename(call.storage, names.at(0), names.at(1)));
}

int32_t KVAPI fnMemberExists(obThis* C, uint32_t) {
  const StorageCall call = storage_call(C);
  // Taken before ref_arg because the name is the first argument and the variable the second.
  Texts names(C, 1);
  OT_DATA_NODE* target = nullptr;
  OT_REFPAK* exists = ref_arg(C, &target);
  if (!call.object || names.null() || !exists) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  if (too_long(names.at(0))) return integer(C, -9);
  uint32_t found = 0;
  const int32_t packed = KVROI_StorageMemberExists(call.storage, names.at(0), &found);
  // The script's variable is written only on success; after a failure code it keeps its old value.
  if (packed == 0) ot_assign_ref_bool(C, exists, found ? 1 : 0, 0);
  return code(C, packed);
}

int32_t KVAPI fnOpenStg(obThis* C, uint32_t argc) {
  const StorageCall call = storage_call(C);
  Texts name(C, 1);
  KVOLESTORAGEOPENINFO info{};
  // The chain stops at the first NULL, and the arguments after it are not read. Absent mode and
  // share stay 0 from the cleared record.
  bool whole = !name.null() && enum_arg(C, argc, 1, &info.mode) && enum_arg(C, argc, 2, &info.share);
  OB_OBJECT* parent_object = nullptr;
  if (whole && argc > 3) whole = object_arg(C, &parent_object);
  // Opening a file (no parent storage) is refused in a protected session.
  if (!parent_object && refuse_protected(C, "Open")) return 0;
  if (!call.object || !whole) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  if (parent_object) {
    info.parent = storage_of(C, parent_object);
    // A parent object was given but has no live storage: going on with a null parent would open a
    // file by that name instead.
    if (!info.parent) return integer(C, kNoObject);
  }
  if (too_long(name.at(0))) return integer(C, -9);
  strcpy(info.name, name.at(0));
  return code(C, KVROI_StorageOpen(call.storage, &info));
}

int32_t KVAPI fnSTGSaveAs(obThis* C, uint32_t argc) {
  if (refuse_protected(C, "SaveAs")) return 0;
  const StorageCall call = storage_call(C);
  Texts name(C, 1);
  OB_OBJECT* target_object = nullptr;
  // The target is optional: with one argument info.target stays null, but a target passed as NULL
  // makes the whole result NULL.
  const bool whole = !name.null() && (argc < 2 || object_arg(C, &target_object));
  if (!call.object || !whole) return null_integer(C);
  if (!call.storage) return integer(C, kNoObject);
  KVOLESAVEASINFO info{};
  if (target_object) {
    info.target = storage_of(C, target_object);
    if (!info.target) return integer(C, kNoObject);
  }
  if (too_long(name.at(0))) return integer(C, -2);
  strcpy(info.name, name.at(0));
  return code(C, KVROI_StorageSaveAs(call.storage, &info));
}

int32_t KVAPI fnstmCreate(obThis* C, uint32_t) {
  KVOLESTREAM* made = nullptr;
  return long_result(C, KVROI_StreamCreate(&made) == 0 ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(made)) : 0);
}

int32_t KVAPI fnstmDestroy(obThis* C, uint32_t) {
  const StreamCall call = stream_call(C);
  if (!call.object) return null_integer(C);
  if (!call.stream) return integer(C, kNoObject);
  const int32_t packed = KVROI_StreamDestroy(call.stream);
  // A refused destroy keeps the anchor, so the stream can still be reached.
  if (packed == 0) ob_set_long_field(C, call.object, kStreamAnchor, 0);
  return code(C, packed);
}

int32_t KVAPI KVROI_StreamsysGetName(obThis* C, uint32_t) {
  const StreamCall call = stream_call(C);
  if (!call.stream) return 0;
  // Open fills info and Close leaves it alone, so the last name is still answered after the stream
  // is closed.
  return text(C, call.stream->info.name);
}

int32_t KVAPI fnCloseStm(obThis* C, uint32_t) {
  const StreamCall call = stream_call(C);
  if (!call.object) return null_integer(C);
  if (!call.stream) return integer(C, kNoObject);
  const int32_t packed = KVROI_StreamClose(call.stream);
  // Undoes what fnOpenStm stored: the stream's field lets go of the storage object once the native
  // stream has closed.
  if (packed == 0) ob_set_obinst_field(C, call.object, kStreamStorage, nullptr);
  return code(C, packed);
}

int32_t KVAPI fnLength(obThis* C, uint32_t) {
  const StreamCall call = stream_call(C);
  OT_DATA_NODE* target = nullptr;
  OT_REFPAK* length = ref_arg(C, &target);
  if (!call.object || !length) return null_integer(C);
  if (!call.stream) return integer(C, kNoObject);
  uint32_t size = 0;
  const int32_t packed = KVROI_StreamLength(call.stream, &size);
  if (packed == 0) ot_assign_ref_long(C, length, static_cast<int32_t>(size), 0);
  return code(C, packed);
}

int32_t KVAPI fnOpenStm(obThis* C, uint32_t argc) {
  const StreamCall call = stream_call(C);
  OB_OBJECT* storage_object = nullptr;
  // Read into a variable of its own before Texts is built, because the storage is the first
  // argument and the name the second.
  const bool has_storage = object_arg(C, &storage_object);
  Texts name(C, 1);
  KVOLESTREAMOPENINFO info{};
  const bool whole = has_storage && !name.null() && enum_arg(C, argc, 2, &info.mode) && enum_arg(C, argc, 3, &info.share);
  if (!call.object || !whole) return null_integer(C);
  if (!call.stream) return integer(C, kNoObject);
  info.storage = storage_of(C, storage_object);
  if (!info.storage) return integer(C, kNoObject);
  // The same -6 that KVROI_StreamOpen gives for an invalid name, so a script sees one code for
  // both.
  if (too_long(name.at(0))) return integer(C, -6);
  strcpy(info.name, name.at(0));
  const int32_t packed = KVROI_StreamOpen(call.stream, &info);
  // Set only on success: a second open of an open stream answers -3 and leaves the field at the
  // storage it was opened in.
  if (packed == 0) ob_set_obinst_field(C, call.object, kStreamStorage, storage_object);
  return code(C, packed);
}

int32_t KVAPI fnRead(obThis* C, uint32_t argc) {
  const StreamCall call = stream_call(C);
  OT_DATA_NODE* target = nullptr;
  OT_REFPAK* packet = ref_arg(C, &target);
  uint32_t count = kReadMost;
  if (argc > 1) {
    const OT_DATA_NODE* second = ot_peek_next_arg(C);
    // A second argument that is NULL or not numeric is passed over and the default count applies;
    // here it does not make the result NULL.
    if (second && !(second->flags & OT_FLAG_NULL) && ot_type_is_numeric(second->type)) {
      int32_t null = 0;
      // The unsigned cast turns a negative count into a huge one, so -1 becomes 4294967295 and is
      // cut to 32767.
      const uint32_t wanted = static_cast<uint32_t>(ot_get_longarg(C, &null));
      count = wanted >= kReadMost ? kReadMost : wanted;
    }
  }
  if (!call.object || !packet) return null_integer(C);
  if (!call.stream) return integer(C, kNoObject);
  // Any target that is not a string is filled as a blob.
  const bool as_text = target->type == OT_STRING;
  KVOLESTREAMIO io{count, nullptr, 0};
  // A text is terminated after the bytes read; a blob has its length word
  // before them.
  void* block = as_text ? static_cast<void*>(ob_alloc_string(C, count + 1)) : ob_alloc_blob(C, count);
  if (!block) return integer(C, -9);
  // Blob bytes start behind the 4-byte length word, which is filled in once the real count is
  // known.
  io.buffer = static_cast<uint8_t*>(block) + (as_text ? 0 : 4);
  const int32_t packed = KVROI_StreamRead(call.stream, &io);
  // Nothing read is answered as -100, which covers the end of the stream and also a requested
  // count of 0.
  if (packed != 0 || io.transferred == 0) {
    // The block has not been handed to the variable yet, so it must be freed here; the variable
    // keeps its old value.
    ob_free_value(C, block);
    return integer(C, packed != 0 ? -1 : -100);
  }
  if (as_text) {
    // transferred is at most count and the string was allocated with count + 1 bytes, so the
    // terminator fits.
    io.buffer[io.transferred] = '\0';
    ot_assign_ref_string(C, packet, static_cast<char*>(block), 0);
  } else {
    // The length word must hold the bytes read, not those asked for: a default read of an 8-byte
    // stream allocates 32767 and stores 8.
    memcpy(block, &io.transferred, sizeof io.transferred);
    ot_assign_ref_blob(C, packet, block, 0);
  }
  // The cap keeps this positive as a 16-bit integer; 40000 would reach the script as -25536.
  return integer(C, static_cast<int32_t>(io.transferred));
}

int32_t KVAPI fnWrite(obThis* C, uint32_t) {
  const StreamCall call = stream_call(C);
  const OT_DATA_NODE* item = ot_peek_next_arg(C);
  // The type is noted before the argument is taken, since it decides below where the byte count
  // comes from.
  const bool is_blob = item && item->type == OT_BLOB;
  OT_VALUE_ARG value = ot_next_value_arg(C);
  int32_t answer;
  // All branches only set answer and fall through to the one ot_free_value_arg; an early return
  // here would skip it.
  if (!call.object || value.null || !value.data) {
    answer = null_long(C);
  } else if (!call.stream) {
    answer = long_result(C, kNoObject);
  } else {
    KVOLESTREAMIO io{};
    if (is_blob) {
      // The blob's own length word gives the count, so zero bytes inside it are written. A text
      // goes up to its terminator, which is not written: "hello" puts 5 bytes.
      memcpy(&io.count, value.data, sizeof io.count);
      io.buffer = static_cast<uint8_t*>(value.data) + 4;
    } else {
      io.buffer = static_cast<uint8_t*>(value.data);
      io.count = static_cast<uint32_t>(strlen(static_cast<const char*>(value.data)));
    }
    const int32_t packed = KVROI_StreamWrite(call.stream, &io);
    // A long, so the count may exceed 32767, and a failure keeps both halves of the packed code
    // where the other methods cut it to the low 16 bits.
    answer = long_result(C, packed != 0 ? packed : static_cast<int32_t>(io.transferred));
  }
  ot_free_value_arg(C, &value);
  return answer;
}

int32_t KVAPI fnSeek(obThis* C, uint32_t argc) {
  const StreamCall call = stream_call(C);
  int32_t null = 0;
  KVOLESEEKINFO at{};
  // The offset must be taken first, as the origin is the next argument; an absent origin stays 0.
  at.offset = ot_get_longarg(C, &null);
  const bool whole = !null && enum_arg(C, argc, 1, &at.origin);
  if (!call.object || !whole) return null_integer(C);
  if (!call.stream) return integer(C, kNoObject);
  return code(C, KVROI_StreamSeek(call.stream, &at));
}
