// The check-out list of a library: records {other library, entry, user,
// status} kept as one data chain named by the header.
#include <cstring>
#include <new>

#include "lmiint.h"

namespace lmi {

namespace {
LM_HEADER_BLOCK* header(LMI_LIBRARY* lib) { return reinterpret_cast<LM_HEADER_BLOCK*>(lib->area); }
}  // namespace

int read_checkouts(LMI_LIBRARY* lib, std::string& raw) {
  raw.clear();
  const LM_HEADER_BLOCK* h = header(lib);
  if (!h->checkout_first || !h->checkout_length) return 0;
  // A list longer than the library's data blocks can hold is damaged.
  if (h->checkout_length / LM_DATA_ROOM > (lib->end - lib->start) / 512) return LMI_E_DAMAGED;
  raw.resize(h->checkout_length);
  LM_ChainStartRead(lib, h->checkout_first, h->checkout_length);
  int got = LM_ChainRead(lib, raw.data(), h->checkout_length);
  if (got < 0) return got;
  if (static_cast<DWORD>(got) != h->checkout_length) return LMI_E_DAMAGED;
  return 0;
}

void parse_checkouts(const std::string& raw, std::vector<CheckOut>& out) {
  out.clear();
  size_t p = 0;
  while (p < raw.size()) {
    std::string f[3];
    for (auto& s : f) {
      size_t z = raw.find('\0', p);
      if (z == std::string::npos) return;
      s = raw.substr(p, z - p);
      p = z + 1;
    }
    if (p >= raw.size()) return;
    out.push_back({f[0], f[1], f[2], static_cast<BYTE>(raw[p++])});
  }
}

void append_checkout(std::string& raw, const std::string& other, const std::string& entry,
                     const std::string& user, BYTE status) {
  for (const std::string* s : {&other, &entry, &user}) {
    raw += *s;
    raw += '\0';
  }
  raw += static_cast<char>(status);
}

int write_checkouts(LMI_LIBRARY* lib, const std::string& raw) {
  LM_HEADER_BLOCK* h = header(lib);
  int r;
  if (h->checkout_first && (r = LM_ReleaseChain(lib, h->checkout_first, h->checkout_length)) < 0) return r;
  h->checkout_first = 0;
  h->checkout_length = 0;
  if (!raw.empty()) {
    LM_ChainStartWrite(lib);
    if ((r = LM_ChainWrite(lib, raw.data(), static_cast<DWORD>(raw.size()))) < 0) return r;
    if ((r = LM_ChainFlush(lib)) < 0) return r;
    h->checkout_first = lib->write_first;
    h->checkout_length = lib->write_length;
  }
  if ((r = LM_WriteHeader(lib)) < 0) return r;
  return LM_FlushFreeSpace(lib);
}

}  // namespace lmi

namespace {

std::string text(const char* s) { return s ? s : ""; }

// Opens the library for update and gives it to fn with its current records.
template <typename Fn>
int with_list(KVSTG_POOL* pool, const std::string& path, Fn fn) {
  LMI_LIBRARY* lib = lmi::open_file(pool, path, LM_MODE_UPDATE, 0);
  if (!lib) return LMI_E_IO;
  std::string raw;
  int r = lmi::read_checkouts(lib, raw);
  if (r == 0) r = fn(lib, raw);
  int c = LM_CloseFile(lib);
  return r < 0 ? r : c < 0 ? LMI_E_IO : 0;
}

// Adds a record to the library's list.
int add_record(KVSTG_POOL* pool, const std::string& path, const std::string& other, const std::string& entry,
               const std::string& user, BYTE status) {
  return with_list(pool, path, [&](LMI_LIBRARY* lib, std::string& raw) {
    lmi::append_checkout(raw, other, entry, user, status);
    return lmi::write_checkouts(lib, raw) < 0 ? LMI_E_IO : 0;
  });
}

// Removes the entry's record from the list of an open library; the removed
// record in *removed when found. 0 or a code.
int cut_record(LMI_LIBRARY* lib, std::string& raw, const std::string& entry, lmi::CheckOut* removed) {
  std::vector<lmi::CheckOut> list;
  lmi::parse_checkouts(raw, list);
  std::string kept;
  bool found = false;
  for (const auto& c : list) {
    if (!found && c.entry == entry) {
      found = true;
      if (removed) *removed = c;
      continue;
    }
    lmi::append_checkout(kept, c.other, c.entry, c.user, c.status);
  }
  if (!found) return 0;
  raw = kept;
  return lmi::write_checkouts(lib, raw) < 0 ? LMI_E_IO : 0;
}

int remove_record(KVSTG_POOL* pool, const std::string& path, const std::string& entry, lmi::CheckOut* removed) {
  return with_list(pool, path,
                   [&](LMI_LIBRARY* lib, std::string& raw) { return cut_record(lib, raw, entry, removed); });
}

}  // namespace

namespace lmi {

int drop_checkout(LMI_LIBRARY* lib, const std::string& entry, std::string& raw) {
  CheckOut c{};
  c.status = 0;
  if (cut_record(lib, raw, entry, &c) < 0) return LMI_E_IO;
  if (c.status == LMI_CO_OUT || c.status == LMI_CO_COPY) {
    if (remove_record(lib->pool, c.other, entry, nullptr) < 0) return LMI_E_IO;
  }
  return 0;
}

}  // namespace lmi

KVEXPORT int KVAPI LMI_CheckOutEntry(KVSTG_POOL* pool, const char* entry, const char* source,
                                     const char* destination, const char* user) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string e, s, d;
    if (!lmi::entry_name(entry, e) || !lmi::library_path(source, s) || !lmi::library_path(destination, d))
      return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    int r = add_record(pool, s, d, e, text(user), LMI_CO_OUT);
    if (r < 0) return r;
    return add_record(pool, d, s, e, text(user), LMI_CO_COPY);
  });
}

KVEXPORT int KVAPI LMI_CheckInEntry(KVSTG_POOL* pool, const char* entry, const char* library, char* source_out,
                                    const char* user, int force) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string e, l;
    if (!lmi::entry_name(entry, e) || !lmi::library_path(library, l)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    lmi::CheckOut c{};
    int r = remove_record(pool, l, e, &c);
    if (r == 0 && source_out) {
      size_t n = c.other.size() < MAX_PATH - 1 ? c.other.size() : MAX_PATH - 1;
      memcpy(source_out, c.other.data(), n);
      source_out[n] = 0;
    }
    if (r == 0 && !c.other.empty()) {
      LMI_LIBRARY* probe = lmi::open_file(pool, c.other, LM_MODE_READ, 0);
      if (probe) {
        LM_CloseFile(probe);
        r = remove_record(pool, c.other, e, nullptr);
      } else if (!force) {
        r = LMI_E_IO;
      }
    }
    if (r < 0) {
      if (!c.other.empty()) add_record(pool, l, c.other, e, text(user), LMI_CO_COPY);
      return LMI_E_IO;
    }
    return 0;
  });
}

KVEXPORT int KVAPI LMI_CheckOutWithMode(KVSTG_POOL* pool, const char* library, const char* entry,
                                        const char* user, BYTE mode) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string e, l;
    if (!lmi::entry_name(entry, e) || !lmi::library_path(library, l)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    return add_record(pool, l, l, e, text(user), mode);
  });
}

KVEXPORT int KVAPI LMI_CheckRegisterEntry(KVSTG_POOL* pool, const char* library, const char* entry) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string e, l;
    if (!lmi::entry_name(entry, e) || !lmi::library_path(library, l)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    return add_record(pool, l, "", e, "", LMI_CO_REGISTERED);
  });
}

KVEXPORT int KVAPI LMI_CheckClearRegEntry(KVSTG_POOL* pool, const char* library, const char* entry) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string e, l;
    if (!lmi::entry_name(entry, e) || !lmi::library_path(library, l)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    return remove_record(pool, l, e, nullptr);
  });
}

KVEXPORT int KVAPI LMI_IsEntryCheckedOut(LMI_LIBRARY* lib, const char* entry, char* user_out, BYTE* status_out,
                                         char* other_out) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (user_out) *user_out = 0;
    if (status_out) *status_out = 0;
    if (other_out) *other_out = 0;
    if (!lib) return LMI_E_NULLLIB;
    if (lib->entry_mode) return LMI_E_BUSY;
    std::string e;
    if (!lmi::entry_name(entry, e)) return LMI_E_NAME;
    std::string raw;
    if (int r = lmi::read_checkouts(lib, raw); r < 0) return r;
    std::vector<lmi::CheckOut> list;
    lmi::parse_checkouts(raw, list);
    for (const auto& c : list) {
      if (c.entry != e) continue;
      auto put = [](char* out, const std::string& s) {
        if (!out) return;
        size_t n = s.size() < MAX_PATH - 1 ? s.size() : MAX_PATH - 1;
        memcpy(out, s.data(), n);
        out[n] = 0;
      };
      put(user_out, c.user);
      put(other_out, c.other);
      if (status_out) *status_out = c.status;
      return c.status == LMI_CO_REGISTERED ? LMI_E_REGISTERED : LMI_E_CHECKEDOUT;
    }
    return 0;
  });
}

KVEXPORT int KVAPI LMI_GetCheckOutEntries(LMI_LIBRARY* lib, void* buffer) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!buffer) return LMI_E_NULLBUF;
    if (lib->entry_mode) return LMI_E_BUSY;
    if (lib->mode != LM_MODE_READ) return LMI_E_NOREAD;
    std::string raw;
    if (int r = lmi::read_checkouts(lib, raw); r < 0) return r;
    if (raw.empty()) return LMI_E_IO;
    memcpy(buffer, raw.data(), raw.size());
    return 0;
  });
}

KVEXPORT int KVAPI LMI_SetCheckOutEntries(KVSTG_POOL* pool, const char* library, const void* data, DWORD length) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string l;
    if (!lmi::library_path(library, l)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    if (!data) return LMI_E_NULLBUF;
    if (!length) return LMI_E_ZEROLEN;
    std::string given(static_cast<const char*>(data), length);
    return with_list(pool, l, [&](LMI_LIBRARY* lib, std::string&) {
      return lmi::write_checkouts(lib, given) < 0 ? LMI_E_IO : 0;
    });
  });
}

KVEXPORT int KVAPI LMI_ListCheckOutEntries(KVSTG_POOL* pool, const char* library, LMI_CHECKOUT_FN callback,
                                           void* arg) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string l;
    if (!lmi::library_path(library, l)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    LMI_LIBRARY* lib = lmi::open_file(pool, l, LM_MODE_READ, 0);
    if (!lib) return LMI_E_IO;
    std::string raw;
    int r = lmi::read_checkouts(lib, raw);
    LM_CloseFile(lib);
    if (r < 0 || raw.empty()) return LMI_E_IO;
    std::vector<lmi::CheckOut> list;
    lmi::parse_checkouts(raw, list);
    for (const auto& c : list) {
      LMI_CHECKOUT_INFO info{c.status, c.entry.c_str(), c.other.c_str(), c.user.c_str(), 0};
      if (callback) callback(&info, arg);
    }
    return 0;
  });
}
