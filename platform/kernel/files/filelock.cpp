// Byte-range locks of file handles. A range is locked exclusively for the
// handle; it conflicts with every other lock that overlaps it, also with the
// same handle's own. UnlockFile takes exactly a range that was locked.
// Locks are advisory: reads and writes through other handles are not
// refused.
#include "files_internal.h"

namespace {
uint64_t join64(DWORD low, DWORD high) { return ((uint64_t)high << 32) | low; }

bool overlaps(uint64_t a, uint64_t alen, uint64_t b, uint64_t blen) {
  if (!alen || !blen) return false;
  uint64_t aend = a + alen < a ? UINT64_MAX : a + alen;
  uint64_t bend = b + blen < b ? UINT64_MAX : b + blen;
  return a < bend && b < aend;
}
}  // namespace

BOOL WINAPI LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
                     DWORD nNumberOfBytesToLockHigh) {
  KVFILE* f = kvfiles_get(hFile, KVF_READ | KVF_WRITE);
  if (!f) return FALSE;
  uint64_t offset = join64(dwFileOffsetLow, dwFileOffsetHigh);
  uint64_t length = join64(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh);
  DWORD err = 0;
  {
    std::lock_guard<std::mutex> lock(f->mu);
    for (const auto& r : f->locks)
      if (overlaps(r.first, r.second, offset, length)) err = ERROR_LOCK_VIOLATION;
    if (!err && f->disk && length) err = kvfiles_share_lock_range(&f->share, offset, length);
    if (!err) f->locks.emplace_back(offset, length);
  }
  kvfiles_put(f);
  return err ? kvfiles_fail(err) : TRUE;
}

BOOL WINAPI UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                       DWORD nNumberOfBytesToUnlockHigh) {
  KVFILE* f = kvfiles_get(hFile);
  if (!f) return FALSE;
  uint64_t offset = join64(dwFileOffsetLow, dwFileOffsetHigh);
  uint64_t length = join64(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh);
  DWORD err = ERROR_NOT_LOCKED;
  {
    std::lock_guard<std::mutex> lock(f->mu);
    for (auto it = f->locks.begin(); it != f->locks.end(); ++it) {
      if (it->first != offset || it->second != length) continue;
      if (f->disk && length) kvfiles_share_unlock_range(&f->share, offset, length);
      f->locks.erase(it);
      err = 0;
      break;
    }
  }
  kvfiles_put(f);
  return err ? kvfiles_fail(err) : TRUE;
}
