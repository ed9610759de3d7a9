// The process-wide write fault of the tests (LM_TestFailWrite): a write that
// fails or stores half of its bytes, or waits before it is done, or the end
// of the process at a write, as a crash or, with the writes not yet flushed
// undone, a loss of power.
#include <windows.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "lmint.h"

namespace {

int g_fail_countdown = 0;  // write number that fails, counted down; 0 none
int g_fail_kind = 0;

// A write since the last flush of its file and the bytes it replaced (zero
// behind the file's end then), kept for the kinds that lose them.
struct Unflushed {
  HANDLE file;
  DWORD offset;
  std::vector<BYTE> old;
};
std::vector<Unflushed> g_unflushed;

bool losing() { return g_fail_kind == LM_FAULT_LOSE_UNFLUSHED || g_fail_kind == LM_FAULT_LOSE_EARLIER; }

bool seek(HANDLE file, DWORD offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

void remember(HANDLE file, DWORD offset, DWORD length) {
  Unflushed u{file, offset, std::vector<BYTE>(length, 0)};
  DWORD got = 0;
  ReadFile(file, u.old.data(), length, &got, nullptr);
  seek(file, offset);
  g_unflushed.push_back(std::move(u));
}

bool overlaps(const Unflushed& u, DWORD from, DWORD to) { return u.offset < to && from < u.offset + u.old.size(); }

// Undoes the writes not flushed (all but the newest of them), newest first;
// a block that a kept later write of the same file covers keeps its bytes.
[[noreturn]] void lose_power() {
  size_t undo = g_unflushed.size();
  if (g_fail_kind == LM_FAULT_LOSE_EARLIER && undo) --undo;
  for (size_t i = undo; i-- > 0;) {
    const Unflushed& u = g_unflushed[i];
    for (DWORD at = 0; at < u.old.size(); at += 512) {
      DWORD from = u.offset + at, n = std::min<DWORD>(512, u.old.size() - at);
      bool kept = std::any_of(g_unflushed.begin() + undo, g_unflushed.end(),
                              [&](const Unflushed& k) { return k.file == u.file && overlaps(k, from, from + n); });
      DWORD stored = 0;
      if (!kept && seek(u.file, from)) WriteFile(u.file, u.old.data() + at, n, &stored, nullptr);
    }
  }
  _exit(LM_FAULT_EXIT);
}

}  // namespace

namespace lmlib {

BOOL write_with_faults(HANDLE file, DWORD offset, const void* data, DWORD length, DWORD* stored) {
  if (g_fail_countdown > 0 && --g_fail_countdown == 0) {
    if (g_fail_kind == LM_FAULT_END_BEFORE) _exit(LM_FAULT_EXIT);
    if (g_fail_kind == LM_FAULT_PAUSE) {
      Sleep(LM_FAULT_PAUSE_MS);
      return WriteFile(file, data, length, stored, nullptr);
    }
    if (losing()) lose_power();
    if (g_fail_kind == LM_FAULT_END_HALF) {
      WriteFile(file, data, length / 2, stored, nullptr);
      _exit(LM_FAULT_EXIT);
    }
    if (g_fail_kind == 0) {
      *stored = 0;
      SetLastError(ERROR_GEN_FAILURE);
      return FALSE;
    }
    return WriteFile(file, data, length / 2, stored, nullptr);
  }
  if (g_fail_countdown > 0 && losing()) remember(file, offset, length);
  return WriteFile(file, data, length, stored, nullptr);
}

void faults_flushed(HANDLE file) {
  g_unflushed.erase(std::remove_if(g_unflushed.begin(), g_unflushed.end(), [&](const Unflushed& u) { return u.file == file; }),
                    g_unflushed.end());
}

BOOL close_file(HANDLE file) {
  for (const Unflushed& u : g_unflushed)
    if (u.file == file) return TRUE;
  return CloseHandle(file);
}

}  // namespace lmlib

KVEXPORT void KVAPI LM_TestFailWrite(int n, int kind) {
  g_fail_countdown = n > 0 ? n : 0;
  g_fail_kind = kind;
  g_unflushed.clear();
}

KVEXPORT int KVAPI LM_TestWritesLeft(void) { return g_fail_countdown; }
