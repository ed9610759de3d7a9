// The file dialogs of the scripts: the common open and save dialogs fill a
// path name and a file name variable, or with a string array as the file
// name variable the names of a multiple selection.
#include <string.h>

#include <string>
#include <vector>

#include "commdlg.h"
#include "kvplat_base.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfassign.h"
#include "sffiletable.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shwinui.h"

namespace {

using sf::TextArg;

constexpr DWORD kNameBuffer = 260, kMultiNameBuffer = 3052, kTitleBuffer = 260;
constexpr DWORD kDialogFlags = OFN_ENABLEHOOK | 0x0400 | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr uint16_t kArrayReference = 0x2000;

// The explorer-style dialogs, from Windows 4 on.
bool new_shell() { return LOBYTE(LOWORD(GetVersion())) >= 4; }

// A filter argument as the dialog's pairs: each comma (found double-byte
// aware) a zero byte, one more zero at the end; none without a comma.
std::string dialog_filter(const char* text) {
  std::string out;
  bool comma = false;
  for (size_t i = 0; text[i];) {
    // Copies a double-byte character whole, so its second byte is not tested as a comma. A lead
    // byte right before the terminator falls through as a single byte, which keeps the loop from
    // stepping past the end.
    if (kvplat_cp932_is_lead((unsigned char)text[i]) && text[i + 1]) {
      out.append(text + i, 2);
      i += 2;
      continue;
    }
    comma = comma || text[i] == ',';
    out += text[i] == ',' ? '\0' : text[i];
    ++i;
  }
  if (!comma) return std::string();
  // Together with the terminator of c_str() this gives the two closing zeros a filter list needs:
  // "Text,*.txt" becomes Text, zero, *.txt, zero, zero.
  out += '\0';
  return out;
}

// The current text of a string variable behind its packet.
const char* current_text(obThis* ctx, const OT_REFPAK* ref) {
  OT_DATA_NODE* item = ot_refpak_target(ctx, ref);
  const char* text = item && !(item->flags & OT_FLAG_NULL) ? (const char*)ot_get_valptr(ctx, item) : nullptr;
  return text ? text : "";
}

// Fetches the arguments in their passing order (title, path, name, then the optional extension and
// filter), since each fetch takes the next one. The variables are assigned only when the dialog
// returns a choice; a cancelled dialog leaves them as they were and returns 0.
int32_t file_dialog(obThis* ctx, uint32_t argc, bool open) {
  TextArg title(ctx);
  OT_REFPAK* path_ref = sf::next_ref(ctx);
  uint16_t* group = nullptr;
  // Fetched here rather than through next_ref because the item's flags are needed too: they tell a
  // string array from a plain string.
  OT_DATA_NODE* name_item = ot_get_next_lvalue_arg(ctx, &group);
  OT_REFPAK* name_ref =
      sf::is_null_item(name_item) || !name_item->value ? nullptr : (OT_REFPAK*)(uintptr_t)name_item->value;
  const bool multiple = name_ref && (name_item->flags & kArrayReference);
  bool null = title.null() || !path_ref || !name_ref;
  // The explicit length keeps the embedded zeros; built from the bare literal, the string would
  // stop after the 15 characters of "All Files (*.*)".
  std::string extension, filter("All Files (*.*)\0*.*\0", 21);
  if (argc >= 4) {
    TextArg e(ctx);
    null = null || e.null();
    extension = e.text();
  }
  if (argc >= 5) {
    TextArg f(ctx);
    null = null || f.null();
    filter = dialog_filter(f.text());
  }
  if (null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  std::vector<char> names(multiple ? kMultiNameBuffer : kNameBuffer, '\0');
  char file_title[kTitleBuffer] = "";
  if (!open) {
    const char* before = current_text(ctx, path_ref);
    // The vector is zero-filled and longer than the copied limit, so the name stays terminated
    // even when strncpy cuts it.
    strncpy(names.data(), before, multiple ? kNameBuffer - 1 : 255);
  }
  char directory[MAX_PATH] = "";
  if (!names[0]) GetCurrentDirectoryA(sizeof directory, directory);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.lpstrFile = names.data();
  ofn.nMaxFile = (DWORD)names.size();
  ofn.lpstrFileTitle = file_title;
  ofn.nMaxFileTitle = kTitleBuffer;
  ofn.lpstrInitialDir = directory[0] ? directory : nullptr;
  ofn.lpstrTitle = title.text();
  ofn.Flags = kDialogFlags | (multiple ? OFN_ALLOWMULTISELECT : 0) | (new_shell() ? OFN_EXPLORER : 0);
  ofn.lpstrDefExt = extension.c_str();
  ofn.lpfnHook = FN_FileDlgHook;
  const int answer = open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
  const int16_t result = answer > 0 ? 1 : answer == 0 ? 0 : -1;
  if (result == 1) {
    names.back() = '\0';
    // assign_text stops at the first zero, so after a zero-separated multiple selection the path
    // variable gets the directory alone.
    sf::assign_text(ctx, path_ref, names.data(), strlen(names.data()));
    if (!multiple) {
      sf::assign_text(ctx, name_ref, file_title, strnlen(file_title, sizeof file_title));
    } else {
      std::vector<std::string> chosen;
      // nFileOffset leads to the first file name, and an empty name ends the list. With C:\docs,
      // zero, a.txt, zero, b.txt, zero, zero, the loop starts at 8, goes on to 14 and stops at 20.
      for (size_t at = ofn.nFileOffset; at < names.size() && names[at]; at += chosen.back().size() + 1)
        chosen.emplace_back(names.data() + at);
      sf::assign_texts(ctx, name_ref, chosen);
    }
  }
  sf::return_int(ctx, result);
  return 1;
}

}  // namespace

SF_HANDLER(fnGetFileOpenName) {
  if (sf::refuse(ctx, "GetFileOpenName")) return 1;
  return file_dialog(ctx, argc, true);
}

SF_HANDLER(fnGetFileSaveName) {
  if (sf::refuse(ctx, "GetFileSaveName")) return 1;
  return file_dialog(ctx, argc, false);
}

// Returns 0 for each message, which leaves the processing to the dialog itself.
UINT_PTR OBAPI FN_FileDlgHook(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG && !new_shell()) shCenterWindow(window);
  return 0;
}
