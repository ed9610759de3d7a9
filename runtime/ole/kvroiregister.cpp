// Registration and removal of control files through their self-registration
// entries, from the Register and Remove buttons of the insert-control page,
// and the version-resource check for "OLESelfRegister".
#include <stdio.h>
#include <string.h>

#include <string>

#include "ole/api/kvroiclasslist.h"
#include "ole/api/kvroiinsert.h"
#include "ole/kvroitext_local.h"

namespace {

// Except for the filter, which goes to the browse dialog, these name strings of the runtime
// library's table.
constexpr UINT kFilter = 32323, kRegisterCaption = 8036, kRemoveCaption = 8037;
constexpr UINT kRegisterFailed = 32312, kRemoveFailed = 32313, kAskRegister = 32314;
constexpr UINT kNoRegister = 32315, kNoRemove = 32316, kNoRegisterEntry = 32317, kNoRemoveEntry = 32318;
constexpr UINT kLoadFailed = 32319;
constexpr DWORD kBrowseFlags = 0x1010;
// Both sizes count the terminating null, so the texts are cut to 255 and 294 characters.
constexpr size_t kRegisterBoxBytes = 256, kRemoveBoxBytes = 295;

typedef HRESULT(KVAPI* SelfRegisterFn)(void);

// The box of a registration error: the name (with its code) and the error
// text, cut to the box's size.
void error_box(HWND page, const std::string& name, UINT error, size_t limit, UINT caption) {
  std::string text = name + kvroi_resource_text(error);
  if (text.size() > limit - 1) text.resize(limit - 1);
  MessageBoxA(page, text.c_str(), kvroi_resource_text(caption).c_str(), MB_OK | MB_TASKMODAL);
}

// The control list filled again, drawing switched off meanwhile; Remove
// enabled while items remain.
void refill(HWND page, uint32_t excluded_count, const CLSID* excluded) {
  HWND list = GetDlgItem(page, KVROI_CONTROL_LIST);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  KvFillControlList(page, excluded_count, excluded);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // LB_ERR is negative, so a failed count also disables the button.
  EnableWindow(GetDlgItem(page, KVROI_CONTROL_REMOVE), SendMessageA(list, LB_GETCOUNT, 0, 0) > 0);
}

// The code is printed as a signed decimal: 0x80004005 becomes " <SCODE=-2147467259>".
std::string with_code(const char* file, HRESULT result) {
  char code[32];
  snprintf(code, sizeof code, " <SCODE=%i>", (int)result);
  return std::string(file) + code;
}

// One file through the registration; false when the loop goes on.
bool register_one(HWND page, const char* file, uint32_t excluded_count, const CLSID* excluded) {
  const BOOL self_register = KVROI_SupportsSelfRegister(file);
  HMODULE module = LoadLibraryExA(file, nullptr, 0);
  if (module == nullptr) {
    error_box(page, file, kLoadFailed, kRegisterBoxBytes, kRegisterCaption);
    // A file that can't be loaded ends the browsing, unlike the later failures, which return false
    // and open the browse dialog again.
    return true;
  }
  auto entry = reinterpret_cast<SelfRegisterFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  UINT error = 0;
  std::string name = file;
  bool done = false;
  if (entry == nullptr) {
    // The version resource decides the wording here. When the entry exists without that mark, the
    // user is asked first; Cancel leaves error at 0, so no box appears and browsing goes on.
    error = self_register ? kNoRegisterEntry : kNoRegister;
  } else if (self_register || MessageBoxA(page, (name + kvroi_resource_text(kAskRegister)).c_str(),
                                          kvroi_resource_text(kRegisterCaption).c_str(),
                                          MB_OKCANCEL | MB_TASKMODAL) == IDOK) {
    const HRESULT result = entry();
    if (FAILED(result)) {
      error = kRegisterFailed;
      name = with_code(file, result);
    } else {
      refill(page, excluded_count, excluded);
      done = true;
    }
  }
  // The entry's code may be unmapped from here on. The error box needs only the copied name and
  // code.
  FreeLibrary(module);
  if (error != 0) error_box(page, name, error, kRegisterBoxBytes, kRegisterCaption);
  return done;
}

}  // namespace

// Each round starts with an empty name. The loop ends when the browse dialog gives no file or
// register_one answers true.
void KVAPI KVROI_ProcessDlgCmdRegisterOCX(HWND page, uint32_t excluded_count, const CLSID* excluded) {
  for (;;) {
    char file[KVROI_INSERT_FILE_CHARS] = "";
    if (!KvBrowseFile(GetParent(page), file, nullptr, sizeof file, kFilter, kBrowseFlags)) return;
    if (register_one(page, file, excluded_count, excluded)) return;
  }
}

// The file comes from the selected list item's text, so this relies on the tab-separated fields of
// the control list. The list is filled again only after the entry succeeded.
void KVAPI KVROI_ProcessDlgCmdUnregisterOCX(HWND page, uint32_t excluded_count, const CLSID* excluded) {
  HWND list = GetDlgItem(page, KVROI_CONTROL_LIST);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0 || selected == LB_ERR) return;
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)selected, 0);
  if (length < 0) return;
  // LB_GETTEXT also writes a terminating null, which the length leaves out; the text is then cut
  // back to its real end.
  std::string text((size_t)length + 1, '\0');
  SendMessageA(list, LB_GETTEXT, (WPARAM)selected, (LPARAM)&text[0]);
  text.resize(strlen(text.c_str()));
  // The file is the third field.
  size_t start = text.find('\t');
  // The second tab is searched only when there is a first. "a\tb\tc.ocx\td" yields "c.ocx", and an
  // item with fewer than two tabs is left alone.
  start = start == std::string::npos ? std::string::npos : text.find('\t', start + 1);
  if (start == std::string::npos) return;
  // Without a third tab the count is larger than the rest of the text, and substr stops at the
  // end.
  const std::string file = text.substr(start + 1, text.find('\t', start + 1) - start - 1);
  HMODULE module = LoadLibraryExA(file.c_str(), nullptr, 0);
  if (module == nullptr) {
    error_box(page, file, kLoadFailed, kRemoveBoxBytes, kRemoveCaption);
    return;
  }
  auto entry =
      reinterpret_cast<SelfRegisterFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
  UINT error = 0;
  if (entry == nullptr) {
    // The version resource only chooses between two messages here; a file without the mark is
    // still removed when it has the entry.
    error = KVROI_SupportsSelfRegister(file.c_str()) ? kNoRemoveEntry : kNoRemove;
  } else if (FAILED(entry())) {
    error = kRemoveFailed;
  } else {
    refill(page, excluded_count, excluded);
  }
  FreeLibrary(module);
  if (error != 0) error_box(page, file, error, kRemoveBoxBytes, kRemoveCaption);
}

// A null name, a file without version data or a missing translation table all answer FALSE.
BOOL KVAPI KVROI_SupportsSelfRegister(const char* file) {
  DWORD handle = 0;
  const DWORD size = file != nullptr ? GetFileVersionInfoSizeA(file, &handle) : 0;
  if (size == 0) return FALSE;
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(file, handle, size, &block[0])) return FALSE;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(&block[0], "\\VarFileInfo\\Translation", &value, &length) || length < 4) return FALSE;
  // Only the first language and code page pair is looked at, which is why four bytes are enough.
  WORD translation[2];
  memcpy(translation, value, sizeof translation);
  char path[64];
  // Language 0x0409 and code page 0x04B0 give "\StringFileInfo\040904B0\OLESelfRegister".
  snprintf(path, sizeof path, "\\StringFileInfo\\%04hX%04hX\\OLESelfRegister", translation[0], translation[1]);
  // The string's presence decides; its text isn't read.
  return VerQueryValueA(&block[0], path, &value, &length) ? TRUE : FALSE;
}
