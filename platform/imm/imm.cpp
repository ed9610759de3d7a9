// Input contexts over stored state: each thread has a default context that
// its windows start with; a window's association, once changed, is kept
// here until the window goes.
#include <imm.h>
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "imm_window.h"

namespace {

struct Context {
  BOOL open = FALSE;
  DWORD conversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
  DWORD sentence = IME_SMODE_PHRASEPREDICT;
  LOGFONTA font = {};
  bool font_set = false;
  std::string result_reading;
};

struct State {
  std::mutex lock;
  UINT_PTR next = 0x4000;
  std::unordered_map<HIMC, Context> contexts;
  std::unordered_map<DWORD, HIMC> thread_default;
  std::unordered_map<HWND, HIMC> associated;  // windows whose association changed
};

State& state() {
  static State* s = new State;  // outlives every thread's windows
  return *s;
}

HIMC new_context(State& s) {
  HIMC h = (HIMC)(s.next += 4);
  s.contexts[h];
  return h;
}

// With the lock held: the window's context, the default of its thread tid
// unless its association changed. The thread is asked before the lock is
// taken, as the window manager calls in here with its own lock held.
HIMC context_of(State& s, HWND window, DWORD tid) {
  auto a = s.associated.find(window);
  if (a != s.associated.end()) return a->second;
  if (tid == 0) return nullptr;
  auto d = s.thread_default.find(tid);
  if (d != s.thread_default.end()) return d->second;
  return s.thread_default[tid] = new_context(s);
}

// Runs f on the context under the lock; FALSE for an unknown context.
template <typename F>
BOOL with_context(HIMC h, F f) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  auto c = s.contexts.find(h);
  if (c == s.contexts.end()) return FALSE;
  f(c->second);
  return TRUE;
}

}  // namespace

void imm_window_gone(HWND window) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.associated.erase(window);
}

HIMC WINAPI ImmGetContext(HWND hWnd) {
  const DWORD tid = GetWindowThreadProcessId(hWnd, nullptr);
  if (tid == 0) return nullptr;
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  return context_of(s, hWnd, tid);
}

BOOL WINAPI ImmReleaseContext(HWND hWnd, HIMC hIMC) { return hWnd != nullptr && hIMC != nullptr; }

HIMC WINAPI ImmAssociateContext(HWND hWnd, HIMC hIMC) {
  const DWORD tid = GetWindowThreadProcessId(hWnd, nullptr);
  if (tid == 0) return nullptr;
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  HIMC old = context_of(s, hWnd, tid);
  if (hIMC != nullptr && !s.contexts.count(hIMC)) return old;
  s.associated[hWnd] = hIMC;
  return old;
}

BOOL WINAPI ImmGetOpenStatus(HIMC hIMC) {
  BOOL open = FALSE;
  with_context(hIMC, [&](Context& c) { open = c.open; });
  return open;
}

BOOL WINAPI ImmSetOpenStatus(HIMC hIMC, BOOL fOpen) {
  return with_context(hIMC, [&](Context& c) { c.open = fOpen != FALSE; });
}

BOOL WINAPI ImmGetConversionStatus(HIMC hIMC, LPDWORD lpfdwConversion, LPDWORD lpfdwSentence) {
  return with_context(hIMC, [&](Context& c) {
    if (lpfdwConversion) *lpfdwConversion = c.conversion;
    if (lpfdwSentence) *lpfdwSentence = c.sentence;
  });
}

BOOL WINAPI ImmSetConversionStatus(HIMC hIMC, DWORD fdwConversion, DWORD fdwSentence) {
  return with_context(hIMC, [&](Context& c) {
    c.conversion = fdwConversion;
    c.sentence = fdwSentence;
  });
}

LONG WINAPI ImmGetCompositionStringA(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen) {
  LONG answer = IMM_ERROR_GENERAL;
  with_context(hIMC, [&](Context& c) {
    if (dwIndex != GCS_RESULTREADSTR) {
      answer = 0;  // no composition is ever under way
      return;
    }
    const DWORD n = (DWORD)c.result_reading.size();
    if (dwBufLen == 0 || lpBuf == nullptr) {
      answer = (LONG)n;
      return;
    }
    const DWORD copied = n < dwBufLen ? n : dwBufLen;
    memcpy(lpBuf, c.result_reading.data(), copied);
    answer = (LONG)copied;
  });
  return answer;
}

BOOL WINAPI ImmGetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf) {
  BOOL set = FALSE;
  with_context(hIMC, [&](Context& c) {
    set = c.font_set && lplf != nullptr;
    if (set) *lplf = c.font;
  });
  return set;
}

BOOL WINAPI ImmSetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf) {
  if (lplf == nullptr) return FALSE;
  return with_context(hIMC, [&](Context& c) {
    c.font = *lplf;
    c.font_set = true;
  });
}

BOOL kvplat_imm_set_result_reading(HIMC hIMC, LPCSTR text) {
  return with_context(hIMC, [&](Context& c) { c.result_reading = text ? text : ""; });
}
