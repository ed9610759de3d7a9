// The script methods of an OLE control: each reads its arguments, finds the
// control behind the script object, runs one KVROI_Control entry and
// returns the entry's small code as an integer: NULL when the object or an
// argument is NULL, -99 when no control operation was reached (no control,
// or a storage object that must be given is null). The methods that load
// classes or touch files are refused in a protected session with runtime
// error 20569 naming the method.
#include <string.h>

#include "ole/api/kvroicontrol.h"

#include "kvsysclass.h"
#include "kvsysslots.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "ole/api/kvolecontrol.h"
#include "ole/kvroicontrol_local.h"
#include "shell/api/fnrtctx.h"

namespace {

constexpr int kProtectedFunction = 20569;
constexpr int16_t kNotReached = -99, kFailed = -9;
constexpr uint16_t kFlagsInteger = 0x0500;
constexpr uint32_t kActivateVerb = 6;
constexpr uint32_t kControlField = KV_SYSFIELD_OMCONTROL_ANCHOR;
constexpr uint32_t kStorageField = KV_SYSFIELD_OLECONTROL_PARENTSTORAGE;
constexpr uint32_t kNativeStorageField = KV_SYSFIELD_OMSTORAGE_ANCHOR;

int32_t answer(obThis* C, int16_t code, bool null) {
  const OT_DATA_NODE result{static_cast<uint16_t>(code),
                            static_cast<uint16_t>(null ? kFlagsInteger | OT_FLAG_NULL : kFlagsInteger), OT_INTEGER};
  ot_set_return_val(C, &result);
  return 1;
}

int16_t small(int32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }

// The arguments of one call in declaration order, texts copied into the
// session's pool and freed when the call ends.
class Call {
 public:
  Call(obThis* C, uint32_t argc) : C_(C), count_(argc < kMost ? argc : kMost) {
    OT_DATA_NODE item{};
    int32_t null = 0;
    ot_get_curr_obinst_expr(C, &item, &null);
    null_ = null || (item.flags & OT_FLAG_NULL);
    object_ = null_ ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
    if (!object_) null_ = true;
  }
  ~Call() {
    for (uint32_t i = 0; i < taken_; ++i)
      if (kinds_[i] == Kind::text) ot_free_value_arg(C_, &texts_[i]);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  uint32_t count() const { return count_; }
  OB_OBJECT* object() const { return object_; }
  bool null() const { return null_; }
  // The next argument as a text (null when NULL).
  const char* text() {
    const uint32_t i = taken_++;
    kinds_[i] = Kind::text;
    texts_[i] = ot_next_value_arg(C_);
    if (texts_[i].null) null_ = true;
    return texts_[i].null ? nullptr : static_cast<const char*>(texts_[i].data);
  }
  // The next argument as a number.
  uint32_t number() {
    kinds_[taken_++] = Kind::other;
    const OT_DATA_NODE* item = ot_get_next_evaled_arg(C_);
    if (!item || (item->flags & OT_FLAG_NULL)) {
      null_ = true;
      return 0;
    }
    return item->value;
  }
  // The next argument as a storage object (null when none is given).
  OB_OBJECT* storage() {
    kinds_[taken_++] = Kind::other;
    const OT_DATA_NODE* item = ot_take_next_arg(C_);
    if (!item || (item->flags & OT_FLAG_NULL)) return nullptr;
    return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
  }
  // The native storage of a storage object, 0 when it has none.
  uint32_t native_storage(OB_OBJECT* storage) const {
    if (!storage || ob_get_no_fields(C_, storage) <= kNativeStorageField) return 0;
    return static_cast<uint32_t>(ob_get_long_field(C_, storage, kNativeStorageField));
  }
  KVOLECONTROL* control() const { return FN_OleControlOfObject(C_, object_); }

 private:
  static constexpr uint32_t kMost = 4;
  enum class Kind { text, other };
  obThis* C_;
  uint32_t count_;
  uint32_t taken_ = 0;
  OB_OBJECT* object_ = nullptr;
  bool null_ = false;
  Kind kinds_[kMost] = {};
  OT_VALUE_ARG texts_[kMost] = {};
};

bool refused(obThis* C, const char* method) {
  if (ob_get_protection(C) == 0) return false;
  _rt_formatted_error(C, kProtectedFunction, method);
  return true;
}

// Copies a text with its NUL into a record field; false when it does not
// fit (the request is not made: a cut name would name another file).
template <size_t N>
bool put(char (&field)[N], const char* text) {
  const size_t length = text ? strlen(text) : 0;
  if (length >= N) return false;
  memcpy(field, text ? text : "", length);
  field[length] = 0;
  return true;
}

// A method without arguments over one entry.
int32_t plain(obThis* C, uint32_t argc, int32_t(KVAPI* entry)(void*)) {
  Call call(C, argc);
  if (call.null()) return answer(C, 0, true);
  KVOLECONTROL* control = call.control();
  return answer(C, control ? small(entry(control)) : kNotReached, false);
}

// The insertion methods: a file, an item or none, and optionally a storage
// object and the control's sub-storage name in it.
int32_t insert(obThis* C, uint32_t argc, const char* method, uint32_t names, bool link) {
  if (refused(C, method)) return 0;
  Call call(C, argc);
  const bool with_storage = call.count() > names;
  const char* file = names > 0 ? call.text() : "";
  const char* item = names > 1 && call.count() > 1 ? call.text() : "";
  OB_OBJECT* storage = with_storage ? call.storage() : nullptr;
  const char* storage_name = with_storage ? call.text() : "";
  if (call.null()) return answer(C, 0, true);
  if (with_storage && !call.native_storage(storage)) return answer(C, kNotReached, false);
  KVOLECONTROL* control = call.control();
  if (!control) return answer(C, kNotReached, false);
  KvOleInsertRecord record{};
  record.link = link ? 1 : 0;
  if (names == 0) {
    const FN_RTCONTEXT* rt = fn_rt_context(C);
    record.owner = rt ? rt->frame_window : nullptr;
  }
  if (!put(record.file_name, file) || !put(record.item_name, item) || !put(record.storage_name, storage_name))
    return answer(C, kFailed, false);
  record.storage = with_storage ? call.native_storage(storage) : 0;
  const int32_t packed = KVROI_ControlInsert(control, &record);
  if (packed == 0 && (names > 0 || with_storage)) FN_OleSetObjectField24(C, call.object(), storage);
  return answer(C, small(packed), false);
}

// The methods of a name, or of a storage object with names: the storage
// comes first (storage_first: the name is in it) or after the first name
// (then a second name follows). The record is filled with the names and
// the storage's native storage; the storage object is kept in the script
// object once the entry succeeded in the storage form.
template <typename Record>
int32_t stored(obThis* C, uint32_t argc, bool storage_first, bool (*fill)(Record*, const char*, const char*),
               int32_t(KVAPI* entry)(void*, const Record*)) {
  Call call(C, argc);
  const bool with_storage = call.count() > 1;
  OB_OBJECT* storage = with_storage && storage_first ? call.storage() : nullptr;
  const char* first = call.text();
  if (with_storage && !storage_first) storage = call.storage();
  const char* second = with_storage && !storage_first ? call.text() : "";
  if (call.null()) return answer(C, 0, true);
  if (with_storage && !call.native_storage(storage)) return answer(C, kNotReached, false);
  KVOLECONTROL* control = call.control();
  if (!control) return answer(C, kNotReached, false);
  Record record{};
  if (!fill(&record, first, second)) return answer(C, kFailed, false);
  record.storage = with_storage ? call.native_storage(storage) : 0;
  const int32_t packed = entry(control, &record);
  if (packed == 0 && with_storage) FN_OleSetObjectField24(C, call.object(), storage);
  return answer(C, small(packed), false);
}

// Paste special with a zero-filled request.
int32_t KVAPI paste_special(void* control) {
  const KVROI_PASTESPECIALINFO request{};
  return KVROI_ControlClipboardPasteSpecial(control, &request);
}

}  // namespace

KVOLECONTROL* KVAPI FN_OleControlOfObject(obThis* C, OB_OBJECT* object) {
  if (!object || ob_get_no_fields(C, object) <= kControlField) return nullptr;
  const OT_DATA_NODE* field = ob_get_field_data(C, object, kControlField);
  auto* slot = field ? reinterpret_cast<void**>(static_cast<uintptr_t>(field->value)) : nullptr;
  return slot && KvOleIsRuntimeControl(*slot) ? static_cast<KVOLECONTROL*>(*slot) : nullptr;
}

void KVAPI FN_OleSetObjectField24(obThis* C, OB_OBJECT* object, OB_OBJECT* storage) {
  if (!object || (ob_get_obinst_system_class(C, object) & 0xFFFF) != KV_SYSCLASS_OLECONTROL) return;
  ob_set_obinst_field(C, object, kStorageField, storage);
}

int16_t KVAPI FN_OleActivateControl(void* control, uint32_t kind) {
  KVROI_ACTIVATE request{};
  request.kind = kind;
  return small(KVROI_ControlActivate(control, &request));
}

int32_t KVAPI fnActivate(obThis* C, uint32_t argc) {
  Call call(C, argc);
  const uint32_t kind = call.number();
  if (call.null()) return answer(C, 0, true);
  KVOLECONTROL* control = call.control();
  return answer(C, control ? FN_OleActivateControl(control, kind & 0xFFFF) : kNotReached, false);
}

int32_t KVAPI fnDoVerb(obThis* C, uint32_t argc) {
  Call call(C, argc);
  const uint32_t verb = call.number();
  if (call.null()) return answer(C, 0, true);
  KVOLECONTROL* control = call.control();
  if (!control) return answer(C, kNotReached, false);
  KVROI_ACTIVATE request{};
  request.kind = kActivateVerb;
  request.verb = static_cast<int16_t>(verb);
  return answer(C, small(KVROI_ControlActivate(control, &request)), false);
}

int32_t KVAPI fnOLEClear(obThis* C, uint32_t argc) { return plain(C, argc, KVROI_ControlClear); }
int32_t KVAPI fnOLECopy(obThis* C, uint32_t argc) { return plain(C, argc, KVROI_ControlClipboardCopy); }
int32_t KVAPI fnOLECut(obThis* C, uint32_t argc) { return plain(C, argc, KVROI_ControlClipboardCut); }

int32_t KVAPI fnOLEPaste(obThis* C, uint32_t argc) {
  if (refused(C, "Paste")) return 0;
  return plain(C, argc, KVROI_ControlClipboardPaste);
}
int32_t KVAPI fnPasteLink(obThis* C, uint32_t argc) {
  if (refused(C, "PasteLink")) return 0;
  return plain(C, argc, KVROI_ControlClipboardPasteLink);
}
int32_t KVAPI fnPasteSpecial(obThis* C, uint32_t argc) {
  if (refused(C, "PasteSpecial")) return 0;
  return plain(C, argc, paste_special);
}
int32_t KVAPI fnOLESave(obThis* C, uint32_t argc) {
  if (refused(C, "Save")) return 0;
  return plain(C, argc, KVROI_ControlSave);
}

int32_t KVAPI fnInsertFile(obThis* C, uint32_t argc) { return insert(C, argc, "InsertFile", 1, false); }
int32_t KVAPI fnInsertObject(obThis* C, uint32_t argc) { return insert(C, argc, "InsertObject", 0, false); }
int32_t KVAPI fnLinkTo(obThis* C, uint32_t argc) {
  // The file, the item with two or more arguments, the storage and its
  // sub-storage name with four.
  return insert(C, argc, "LinkTo", 2, true);
}

int32_t KVAPI fnInsertClass(obThis* C, uint32_t argc) {
  if (refused(C, "InsertClass")) return 0;
  return stored<KvOleInsertClassRecord>(
      C, argc, false,
      [](KvOleInsertClassRecord* r, const char* class_name, const char* storage_name) {
        return put(r->class_name, class_name) && put(r->storage_name, storage_name);
      },
      KVROI_ControlInsertClass);
}

int32_t KVAPI fnOpenOle(obThis* C, uint32_t argc) {
  if (refused(C, "Open")) return 0;
  return stored<KvOleOpenRecord>(
      C, argc, true, [](KvOleOpenRecord* r, const char* name, const char*) { return put(r->name, name); },
      KVROI_ControlOpen);
}

int32_t KVAPI fnOLESaveAs(obThis* C, uint32_t argc) {
  if (refused(C, "SaveAs")) return 0;
  return stored<KVROI_SAVEASINFO>(
      C, argc, true, [](KVROI_SAVEASINFO* r, const char* name, const char*) { return put(r->name, name); },
      KVROI_ControlSaveAs);
}

int32_t KVAPI fnSelectObject(obThis* C, uint32_t argc) {
  Call call(C, argc);
  const uint32_t selected = call.number();
  if (call.null()) return answer(C, 0, true);
  KVOLECONTROL* control = call.control();
  if (!control) return answer(C, kNotReached, false);
  KVROI_VERBMENUINFO record{};
  record.enable = selected;
  return answer(C, small(KVROI_ControlSelect(control, &record)), false);
}
