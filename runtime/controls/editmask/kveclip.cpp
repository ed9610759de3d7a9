// The clipboard of a field: the selection (or the whole text) copied as
// CF_TEXT, and a pasted text's first line set as the field's whole value.
#include <stdlib.h>
#include <string.h>

#include "kvefield.h"
#include "shintl.h"
#include "winctl.h"

void kveCopy(KVE_FIELD* f) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  std::string copied = sel.start != sel.end ? text.substr((size_t)sel.start, (size_t)(sel.end - sel.start)) : text;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, copied.size() + 1);
  if (!block) return;
  memcpy(GlobalLock(block), copied.c_str(), copied.size());
  GlobalUnlock(block);
  if (!OpenClipboard(f->window)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

void kvePaste(KVE_FIELD* f) {
  if (!OpenClipboard(f->window)) return;
  char* text = nullptr;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const char* data = (const char*)GlobalLock(block)) text = kveDup(f, data);
    GlobalUnlock(block);
  }
  CloseClipboard();
  if (!text) return;
  text[strcspn(text, "\r\n")] = '\0';
  void* raw = KVE_FmtUnformatData(f->window, text);
  kveFree(f, text);
  if (kveIsNumberType(f->type)) {
    const char* digits = (const char*)raw;
    if (!digits || !shIsValidReal(digits)) {
      MessageBeep(0);
      kveFree(f, raw);
      return;
    }
    std::string plain(strlen(digits) + 1, '\0');
    shNormalizeReal(plain.data(), digits);
    if (f->type == KVE_NUMBER) {
      double value = atof(plain.c_str());
      KVE_FmtSetData(f->window, &value);
    } else {
      SH_DEC d;
      ZeroDecimal(&d);
      ConvAsciiToDecimal(&d, plain.c_str());
      KVE_FmtSetData(f->window, &d);
    }
  } else {
    KVE_FmtSetData(f->window, raw);
  }
  kveBase(f, EM_SETMODIFY, TRUE, 0);
  kveFree(f, raw);
}
