/*
 * Builds a dialog template in memory as a run of WORDs and shows it modally. The constructor
 * writes the header, then each item() appends one control, so the order of calls is the order of
 * the controls.
 */
#include "dlgbuild.h"

#include <string.h>

namespace kvcomdlg {

namespace {

void put_dword(std::vector<WORD>& w, DWORD v) {
  w.push_back(LOWORD(v));
  w.push_back(HIWORD(v));
}

}  // namespace

const char kRecordProp[] = "kvcomdlg.record";

DlgBuilder::DlgBuilder(LPCSTR title, short cx, short cy, DWORD style) {
  put_dword(words_, style);
  put_dword(words_, 0);
  words_.push_back(0);  // the count, raised by every item
  for (short v : {(short)0, (short)0, cx, cy}) words_.push_back((WORD)v);
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the dialog class
  text(title);
}

void DlgBuilder::text(LPCSTR s) {
  // The length -1 makes the count include the terminating null, which the template needs. A failed
  // conversion leaves an empty string.
  int n = MultiByteToWideChar(932, 0, s, -1, nullptr, 0);
  if (n <= 0) {
    words_.push_back(0);
    return;
  }
  size_t at = words_.size();
  words_.resize(at + n);
  MultiByteToWideChar(932, 0, s, -1, (LPWSTR)&words_[at], n);
}

void DlgBuilder::item(WORD cls, LPCSTR title, WORD id, DWORD style, short x, short y, short cx, short cy) {
  if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD
  put_dword(words_, style | WS_CHILD | WS_VISIBLE);
  put_dword(words_, 0);
  for (short v : {x, y, cx, cy}) words_.push_back((WORD)v);
  words_.push_back(id);
  words_.push_back(0xFFFF);
  words_.push_back(cls);
  text(title);
  words_.push_back(0);  // no creation data
  // Style and extended style fill words 0 to 3, so word 4 is the item count.
  ++words_[4];
}

INT_PTR run_dialog(const DlgBuilder& tpl, HWND owner, DLGPROC proc, LPARAM param) {
  // An owner that is no longer a window is replaced by none.
  return DialogBoxIndirectParamA(nullptr, tpl.get(), owner && IsWindow(owner) ? owner : nullptr, proc, param);
}

}  // namespace kvcomdlg
