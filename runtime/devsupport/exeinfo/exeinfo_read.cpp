// Starting a built program's application from its start record "ob.exe":
// the record is outside input, so every count and name is checked against
// the record's length before anything of it is used.
#include <string.h>
#include <winnls.h>

#include <string>
#include <vector>

#include "lmi.h"
#include "core/api/obexeinfo.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "core/api/rterror.h"

namespace {

constexpr OB_CLASS_HNDL kNoClass = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
constexpr int kErrOutOfDate = 20511;
constexpr int kErrNoApplication = 25000;
constexpr int kErrNoSystemGroup = 25001;
constexpr int32_t kStatusOutOfDate = 5;

// The record's parts; the names point into the record's bytes.
struct ExeInfo {
  const char* appl_entry = nullptr;
  std::vector<const char*> libraries;
  std::vector<const char*> groups;
};

// Reads the record front to back; pos never passes its length.
class Reader {
 public:
  Reader(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}
  bool skip(uint32_t n) {
    if (length_ - pos_ < n) return false;
    pos_ += n;
    return true;
  }
  bool count(uint16_t& n) {
    if (length_ - pos_ < 2) return false;
    n = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    // Each name takes at least its terminating NUL.
    return n <= length_ - pos_;
  }
  bool name(const char*& out) {
    const void* nul = pos_ < length_ ? memchr(data_ + pos_, 0, length_ - pos_) : nullptr;
    if (!nul) return false;
    out = reinterpret_cast<const char*>(data_ + pos_);
    pos_ = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - data_) + 1;
    return true;
  }
  bool names(std::vector<const char*>& out) {
    uint16_t n;
    if (!count(n)) return false;
    out.resize(n);
    for (const char*& name_ : out)
      if (!name(name_)) return false;
    return true;
  }
  bool at_end() const { return pos_ == length_; }

 private:
  const uint8_t* data_;
  uint32_t length_;
  uint32_t pos_ = 0;
};

// The record ends with its last group name; an application entry is named.
bool parse(const uint8_t* data, uint32_t length, ExeInfo& info) {
  Reader r(data, length);
  return r.skip(1) && r.name(info.appl_entry) && *info.appl_entry && r.names(info.libraries) &&
         r.names(info.groups) && r.at_end();
}

// The first table entry whose name begins with "_" becomes the system type
// group, permanently held. Only the system library's own type group can be
// that group.
bool open_system_group(obThis* ctx) {
  for (uint16_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
    if (!entry->entry_name || entry->entry_name[0] != '_') continue;
    entry->lock_state = OB_LOCK_PERMANENT;
    return lstrcmpiA(entry->entry_name, OB_SYSTEM_TYPE_ENTRY) == 0 && ob_open_system_type_group(ctx) == 1;
  }
  return false;
}

// The library of the application group: the program's own, else the first
// of the search list holding an entry of that name that is an application
// (its suffix begins with "a"); null when the group cannot be loaded.
const char* application_library(obThis* ctx, const char* exe_path, const char* entry) {
  if (ob_load_group_by_name(ctx, exe_path, entry, OB_LOCK_UNLOCKED, 0)) return exe_path;
  const char* dot = strchr(entry, '.');
  if (!dot || (dot[1] != 'a' && dot[1] != 'A')) return nullptr;
  const char* holder = ob_find_group_library(ctx, entry);
  return holder && ob_load_group_by_name(ctx, holder, entry, OB_LOCK_UNLOCKED, 0) ? holder : nullptr;
}

}  // namespace

OBEXPORT OB_CLASS_HNDL OBAPI ob_read_exe_info(obThis* ctx, const char* exe_path, const void* data,
                                             uint32_t length) {
  ExeInfo info;
  if (!ctx || !exe_path || !data || !parse(static_cast<const uint8_t*>(data), length, info)) return kNoClass;

  std::vector<const char*> search{exe_path};
  search.insert(search.end(), info.libraries.begin(), info.libraries.end());
  if (ob_set_liblist(ctx, search.data(), static_cast<int>(search.size())) != 1) return kNoClass;
  if (!info.groups.empty() &&
      ob_loader_load_group_table(ctx, info.groups.data(), static_cast<int>(info.groups.size())) != 1)
    return kNoClass;
  if (!open_system_group(ctx)) {
    rt_error(ctx, kErrNoSystemGroup);
    return kNoClass;
  }

  const char* library = application_library(ctx, exe_path, info.appl_entry);
  if (!library) {
    if (ctx->group_status == kStatusOutOfDate)
      _rt_formatted_error(ctx, kErrOutOfDate, info.appl_entry);
    else
      rt_error(ctx, kErrNoApplication);
    return kNoClass;
  }
  OB_CLASS_HNDL handle = ob_find_class_by_qualified_name(ctx, library, info.appl_entry);
  if (OB_HNDL_CLASS(handle) == OB_NO_CLASS) {
    rt_error(ctx, kErrNoApplication);
    return kNoClass;
  }
  const std::string application(info.appl_entry, strcspn(info.appl_entry, "."));
  ob_set_default_appl(ctx, library, application.c_str());
  return handle;
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_init_executable(obThis* ctx, const char* exe_path) {
  if (!ctx || !exe_path) return kNoClass;
  KVSTG_POOL* pool = ob_pool(ctx);
  char* path = kvstg_strdup(pool, exe_path, nullptr);
  if (!path) return kNoClass;
  kvstg_fee(pool, ctx->exe_path);
  ctx->exe_path = path;

  LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(ctx, pool, path);
  if (!lib) return kNoClass;
  std::vector<uint8_t> bytes;
  LMI_ENTRY_INFO entry;
  bool whole = false;
  if (LMI_EntryInformation(lib, OB_EXE_INFO_ENTRY, &entry) == 0 && entry.length > 0 &&
      LMI_OpenEntry(lib, OB_EXE_INFO_ENTRY, LM_ENTRY_READ, nullptr) == 0) {
    bytes.resize(entry.length);
    whole = LMI_ReadEntry(lib, bytes.data(), entry.length) == static_cast<int>(entry.length);
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  return whole ? ob_read_exe_info(ctx, path, bytes.data(), static_cast<uint32_t>(bytes.size())) : kNoClass;
}
