// The state of an open or save file-name dialog, shared by its old-style
// procedure and the Explorer-style child and notifications.
#ifndef KV_COMDLG_FILEDIALOG_H
#define KV_COMDLG_FILEDIALOG_H
#include <string>
#include <vector>

#include "commdlg.h"
#include "hooks.h"

namespace kvcomdlg {

struct FileDialog {
  int kind = KVPLAT_FILE_OPEN;
  LPOPENFILENAMEA ofn = nullptr;
  std::string title;
  std::vector<std::string> patterns;  // of the filter's entries
  std::string pattern;                // the files listed
  std::string dir;                    // the directory listed
  std::string answered;               // what the responder typed; taken as it is
  std::vector<std::string> names;     // the result's names
  DWORD error = 0;
  DialogHook hook{};                          // OFN_ENABLEHOOK
  const CallerTemplate* custom = nullptr;     // the caller's template
  HWND child = nullptr;                       // Explorer style: the caller's part
  bool explorer() const { return (ofn->Flags & OFN_EXPLORER) != 0; }
};

// Explorer style, on the dialog's WM_INITDIALOG: makes the caller's child
// dialog (of its template, or an empty one for a hook alone), places it
// below the dialog's controls and sends CDN_INITDONE and CDN_FOLDERCHANGE.
// False when the child cannot be made.
bool explorer_init(HWND hdlg, FileDialog& d);

// Sends a CDN_ notification to the child; its answer (DWL_MSGRESULT), 0
// without a child.
LRESULT explorer_notify(HWND hdlg, FileDialog& d, UINT code);

// A CDM_ message to the dialog: the bytes of the text asked for, copied into
// buf when size holds them.
LRESULT explorer_message(HWND hdlg, const FileDialog& d, UINT msg, WPARAM size, LPARAM buf);

}  // namespace kvcomdlg

#endif
