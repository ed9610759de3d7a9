// A window's input method in the system's numbered modes, over the
// platform's input contexts.
#include <windows.h>

#include <imm.h>

#include "kvime.h"

namespace {
// The order of these numbers matters: SetIMEModeToIMM takes 4 and above as modes that open the
// input method and set a conversion, and stops at 8 for the ones conversion_for knows.
constexpr int kOn = 1, kOff = 2, kDisabled = 3, kHiragana = 4, kKatakana = 5, kHalfKatakana = 6, kAlpha = 7,
              kHalfAlpha = 8;
constexpr DWORD kNative = IME_CMODE_NATIVE, kKana = IME_CMODE_KATAKANA, kFull = IME_CMODE_FULLSHAPE;

// The conversion mode a mode of 4 and above sets, from the one read.
DWORD conversion_for(int mode, DWORD c) {
  // Bits outside the three constants pass through unchanged, so roman input survives: from 0x19
  // (roman, full, native) mode 6 clears full and adds katakana, giving 0x13.
  switch (mode) {
    case kHiragana:
      return (c & ~kKana) | kNative | kFull;
    case kKatakana:
      return c | kNative | kKana | kFull;
    case kHalfKatakana:
      return (c & ~kFull) | kNative | kKana;
    case kAlpha:
      return (c & ~(kNative | kKana)) | kFull;
    default:
      return c & ~(kNative | kKana | kFull);
  }
}
}  // namespace

int KVAPI SetIMEModeToIMM(HWND window, int mode) {
  HIMC context = ImmGetContext(window);
  if (context == nullptr) {
    if (mode == kDisabled) return 1;
    HWND parent = GetParent(window);
    context = parent ? ImmGetContext(parent) : nullptr;
    if (context == nullptr) return 0;
    // The window now shares its parent's context, so opening or converting here shows in the
    // parent too. The release names the parent because the context was obtained through it.
    ImmAssociateContext(window, context);
    ImmReleaseContext(parent, context);
  }
  if (mode == kDisabled) {
    ImmAssociateContext(window, nullptr);
    ImmReleaseContext(window, context);
    return 1;
  }
  int answer = 0;
  const BOOL open = ImmGetOpenStatus(context);
  if ((mode == kOn || mode >= kHiragana) && !open) answer = ImmSetOpenStatus(context, TRUE) != 0;
  if (mode == kOff && open) answer = ImmSetOpenStatus(context, FALSE) != 0;
  if (mode >= kHiragana) {
    DWORD conversion = 0, sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    // A mode above 8 stops at this zero conversion; modes 4 to 8 overwrite it at once. Either way
    // the answer now reports the conversion call, not the opening.
    answer = ImmSetConversionStatus(context, 0, sentence) != 0;
    if (mode <= kHalfAlpha) answer = ImmSetConversionStatus(context, conversion_for(mode, conversion), sentence) != 0;
  }
  ImmReleaseContext(window, context);
  return answer;
}

int KVAPI GetIMEModeFromIMM(HWND window) {
  HIMC context = ImmGetContext(window);
  if (context == nullptr) return kDisabled;
  int mode = kOff;
  if (ImmGetOpenStatus(context)) {
    DWORD c = 0, sentence = 0;
    ImmGetConversionStatus(context, &c, &sentence);
    const bool native = c & kNative, kana = c & kKana;
    // Katakana without native counts as alphanumeric: 0x0A reads as 7, 0x02 as 8.
    if (c & kFull)
      mode = native ? (kana ? kKatakana : kHiragana) : kAlpha;
    else
      mode = native && kana ? kHalfKatakana : kHalfAlpha;
  }
  ImmReleaseContext(window, context);
  return mode;
}

int KVAPI GetComposionString(HWND window, char* buffer, int size) {
  HIMC context = ImmGetContext(window);
  if (context == nullptr) return 0;
  LONG n = ImmGetCompositionStringA(context, GCS_RESULTREADSTR, nullptr, 0);
  // Cut by bytes, which can split a double-byte character. A negative count from the platform
  // skips the copy and is returned as it is.
  if (n > size) n = size;
  if (n > 0) n = ImmGetCompositionStringA(context, GCS_RESULTREADSTR, buffer, (DWORD)n);
  ImmReleaseContext(window, context);
  return (int)n;
}

int KVAPI SetIMECompFont(HWND window, LOGFONTA* font) {
  HIMC context = ImmGetContext(window);
  if (context == nullptr) return 0;
  const int answer = ImmSetCompositionFontA(context, font) != 0;
  ImmReleaseContext(window, context);
  return answer;
}
