// Headless open and save file-name dialogs, answered by the file-dialog
// responder or cancelled.
#include <string.h>

#include <mutex>
#include <string>

#include "commdlg.h"
#include "kvplat_base.h"

namespace {

std::mutex g_lock;
KVPLAT_FILE_DIALOG_RESPONDER g_fn = nullptr;
void* g_ctx = nullptr;

// Offsets of the name and of the extension of the (first) selected path.
void set_offsets(LPOPENFILENAMEA ofn) {
  const char* file = ofn->lpstrFile;
  size_t len = strlen(file);
  bool multi = (ofn->Flags & (OFN_ALLOWMULTISELECT | OFN_EXPLORER)) ==
               (OFN_ALLOWMULTISELECT | OFN_EXPLORER);
  if (multi && len + 1 < ofn->nMaxFile && file[len + 1] != '\0') {
    // Multiple selection: the directory, then the names.
    ofn->nFileOffset = (WORD)(len + 1);
    ofn->nFileExtension = 0;
    return;
  }
  size_t name = 0;
  for (size_t i = 0; i < len; i++) {
    if (kvplat_cp932_is_lead((unsigned char)file[i]) && i + 1 < len) {
      i++;
      continue;
    }
    if (file[i] == '\\' || file[i] == '/' || file[i] == ':') name = i + 1;
  }
  const char* dot = strrchr(file + name, '.');
  ofn->nFileOffset = (WORD)name;
  ofn->nFileExtension = (WORD)(dot ? dot - file + 1 : len);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    strncpy(ofn->lpstrFileTitle, file + name, ofn->nMaxFileTitle - 1);
    ofn->lpstrFileTitle[ofn->nMaxFileTitle - 1] = '\0';
  }
}

BOOL run(int kind, LPOPENFILENAMEA ofn) {
  KVPLAT_FILE_DIALOG_RESPONDER fn;
  void* ctx;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    fn = g_fn;
    ctx = g_ctx;
  }
  BOOL ok = fn && ofn->lpstrFile && ofn->nMaxFile > 0 && fn(kind, ofn, ctx);
  if (ok) {
    ofn->lpstrFile[ofn->nMaxFile - 1] = '\0';
    set_offsets(ofn);
  }
  std::string head = std::string("--- FileDialog: ") + (kind == KVPLAT_FILE_SAVE ? "Save" : "Open");
  if (ofn->lpstrTitle) head += std::string(" ") + ofn->lpstrTitle;
  kvplat_stderr_cp932(
      (head + "\n--- answer: " + (ok ? std::string(ofn->lpstrFile) : "CANCEL") + "\n").c_str());
  return ok;
}

}  // namespace

void kvplat_set_file_dialog_responder(KVPLAT_FILE_DIALOG_RESPONDER fn, void* ctx) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_fn = fn;
  g_ctx = ctx;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return run(KVPLAT_FILE_OPEN, ofn); }

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return run(KVPLAT_FILE_SAVE, ofn); }
