// The recording DC: records after a 9-word header, and the object table
// whose lowest free slot takes each new object.
#include "metafile.h"

#include <string.h>

#include <algorithm>

#include "canvas.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "font.h"
#include "kvplat_handles.h"
#include "objects.h"
#include "winerror.h"

namespace kvgdi {
namespace {

constexpr int kHeaderWords = 9;

std::vector<MetaDc*>& recorders() {
  static std::vector<MetaDc*> all;
  return all;
}

bool fits(int v) { return v >= -32767 && v <= 32767; }

void put(MetaDc* m, uint16_t func, const std::vector<uint16_t>& params) {
  uint32_t size = 3 + (uint32_t)params.size();
  m->words.push_back((uint16_t)size);
  m->words.push_back((uint16_t)(size >> 16));
  m->words.push_back(func);
  m->words.insert(m->words.end(), params.begin(), params.end());
  m->max_record = std::max(m->max_record, size);
}

BOOL record(MetaDc* m, uint16_t func, std::vector<uint16_t> head, std::initializer_list<int> params) {
  for (int v : params) {
    if (!fits(v)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    head.push_back((uint16_t)v);
  }
  put(m, func, head);
  return TRUE;
}

// The creation record of an object a metafile can keep; false for others.
bool creation(const Object* o, uint16_t& func, std::vector<uint16_t>& p) {
  if (o->type == OBJ_PEN) {
    const LOGPEN& lp = static_cast<const Pen*>(o)->lp;
    if (!fits(lp.lopnWidth.x) || !fits(lp.lopnWidth.y)) return false;
    func = META_CREATEPENINDIRECT;
    p = {(uint16_t)lp.lopnStyle, (uint16_t)lp.lopnWidth.x, (uint16_t)lp.lopnWidth.y, (uint16_t)lp.lopnColor,
         (uint16_t)(lp.lopnColor >> 16)};
    return true;
  }
  if (o->type == OBJ_BRUSH) {
    const LOGBRUSH& lb = static_cast<const Brush*>(o)->lb;
    // UNFINISHED: pattern and DIB pattern brushes need META_DIBCREATEPATTERNBRUSH.
    if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) return false;
    func = META_CREATEBRUSHINDIRECT;
    p = {(uint16_t)lb.lbStyle, (uint16_t)lb.lbColor, (uint16_t)(lb.lbColor >> 16), (uint16_t)lb.lbHatch};
    return true;
  }
  if (o->type == OBJ_FONT) {
    const LOGFONTA& lf = static_cast<const Font*>(o)->lf;
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
      if (!fits(v)) return false;
    func = META_CREATEFONTINDIRECT;
    p = {(uint16_t)lf.lfHeight, (uint16_t)lf.lfWidth, (uint16_t)lf.lfEscapement, (uint16_t)lf.lfOrientation,
         (uint16_t)lf.lfWeight};
    const uint8_t* bytes = &lf.lfItalic;  // the eight bytes from lfItalic, then the face
    for (int i = 0; i < 8 + LF_FACESIZE; i += 2) p.push_back((uint16_t)(bytes[i] | bytes[i + 1] << 8));
    return true;
  }
  // UNFINISHED: palettes and regions are not recorded yet.
  return false;
}

// Bytes two to a word, the last one padded with 0.
void put_bytes(std::vector<uint16_t>& p, const char* s, int n) {
  for (int i = 0; i < n; i += 2)
    p.push_back((uint16_t)((uint8_t)s[i] | (i + 1 < n ? (uint8_t)s[i + 1] << 8 : 0)));
}

void put_word(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}

bool write_file(const std::string& name, const std::vector<uint8_t>& bits) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(f, bits.data(), (DWORD)bits.size(), &done, nullptr) && done == bits.size();
  CloseHandle(f);
  return ok;
}

}  // namespace

MetaDc* find_meta(HDC h) {
  Lock lock(gdi_mutex());
  DWORD error = GetLastError();
  Object* o = find(h, OBJ_METADC);
  if (!o) SetLastError(error);
  return static_cast<MetaDc*>(o);
}

BOOL meta_record(MetaDc* m, uint16_t func, std::initializer_list<int> params) {
  Lock lock(gdi_mutex());
  return record(m, func, {}, params);
}

BOOL meta_record(MetaDc* m, uint16_t func, DWORD first, std::initializer_list<int> params) {
  Lock lock(gdi_mutex());
  return record(m, func, {(uint16_t)first, (uint16_t)(first >> 16)}, params);
}

BOOL meta_points(MetaDc* m, uint16_t func, const POINT* pts, int n) {
  Lock lock(gdi_mutex());
  if (!pts || n < 2 || n > 32767) return FALSE;
  std::vector<uint16_t> p{(uint16_t)n};
  for (int i = 0; i < n; ++i) {
    if (!fits(pts[i].x) || !fits(pts[i].y)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    p.push_back((uint16_t)pts[i].x);
    p.push_back((uint16_t)pts[i].y);
  }
  put(m, func, p);
  return TRUE;
}

BOOL meta_text(MetaDc* m, int x, int y, const char* s, int n) {
  Lock lock(gdi_mutex());
  if (!s || n < 0 || n > 32767 || !fits(x) || !fits(y)) return FALSE;
  std::vector<uint16_t> p{(uint16_t)n};
  put_bytes(p, s, n);
  p.push_back((uint16_t)y);
  p.push_back((uint16_t)x);
  put(m, META_TEXTOUT, p);
  return TRUE;
}

BOOL meta_ext_text(MetaDc* m, int x, int y, UINT options, const RECT* r, const char* s, UINT n, const INT* dx) {
  Lock lock(gdi_mutex());
  if ((n && !s) || n > 32767 || !fits(x) || !fits(y)) return FALSE;
  std::vector<uint16_t> p{(uint16_t)y, (uint16_t)x, (uint16_t)n, (uint16_t)options};
  if (r) {
    for (int v : {r->left, r->top, r->right, r->bottom}) {
      if (!fits(v)) return FALSE;
      p.push_back((uint16_t)v);
    }
  }
  put_bytes(p, s, (int)n);
  for (UINT i = 0; dx && i < n; ++i) {
    if (!fits(dx[i])) return FALSE;
    p.push_back((uint16_t)dx[i]);
  }
  put(m, META_EXTTEXTOUT, p);
  return TRUE;
}

HGDIOBJ meta_select(MetaDc* m, HGDIOBJ h) {
  Lock lock(gdi_mutex());
  Object* o = find(h, 0);
  uint16_t func = 0;
  std::vector<uint16_t> p;
  if (!o || !creation(o, func, p)) return nullptr;
  auto slot = std::find(m->table.begin(), m->table.end(), h);
  if (slot == m->table.end()) {
    slot = std::find(m->table.begin(), m->table.end(), nullptr);
    if (slot == m->table.end()) slot = m->table.insert(m->table.end(), nullptr);
    *slot = h;
    put(m, func, p);
  }
  put(m, META_SELECTOBJECT, {(uint16_t)(slot - m->table.begin())});
  HGDIOBJ& current = o->type == OBJ_PEN ? m->sel.pen : o->type == OBJ_BRUSH ? m->sel.brush : m->sel.font;
  HGDIOBJ old = current;
  current = h;
  return old;
}

int meta_save(MetaDc* m) {
  Lock lock(gdi_mutex());
  m->saved.push_back(m->sel);
  put(m, META_SAVEDC, {});
  return (int)m->saved.size();
}

BOOL meta_restore(MetaDc* m, int level) {
  Lock lock(gdi_mutex());
  int n = (int)m->saved.size(), to = level < 0 ? n + level + 1 : level;
  if (level == 0 || to < 1 || to > n || !fits(level)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  m->sel = m->saved[to - 1];
  m->saved.resize(to - 1);
  put(m, META_RESTOREDC, {(uint16_t)level});
  return TRUE;
}

BOOL meta_fill(MetaDc* m, const RECT* r, HBRUSH hbr) {
  Lock lock(gdi_mutex());
  Brush* b = brush_arg(hbr);
  if (!r || !b) return FALSE;
  HGDIOBJ old = m->sel.brush;
  if (!meta_select(m, b->handle)) return FALSE;
  BOOL ok = record(m, META_PATBLT, {(uint16_t)PATCOPY, (uint16_t)(PATCOPY >> 16)},
                   {r->bottom - r->top, r->right - r->left, r->top, r->left});
  meta_select(m, old);
  return ok;
}

void meta_forget(HGDIOBJ h) {
  Lock lock(gdi_mutex());
  for (MetaDc* m : recorders())
    for (size_t i = 0; i < m->table.size(); ++i)
      if (m->table[i] == h) {
        put(m, META_DELETEOBJECT, {(uint16_t)i});
        m->table[i] = nullptr;
      }
}

}  // namespace kvgdi

using namespace kvgdi;

HDC WINAPI CreateMetaFileA(LPCSTR lpszFile) {
  Lock lock(gdi_mutex());
  MetaDc* m = new MetaDc;
  if (lpszFile) m->file = lpszFile;
  m->sel.pen = GetStockObject(BLACK_PEN);
  m->sel.brush = GetStockObject(WHITE_BRUSH);
  m->sel.font = GetStockObject(SYSTEM_FONT);
  if (!open_handle(m)) return nullptr;
  recorders().push_back(m);
  return (HDC)m->handle;
}

HMETAFILE WINAPI CloseMetaFile(HDC hdc) {
  Lock lock(gdi_mutex());
  MetaDc* m = find_meta(hdc);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  put(m, META_EOF, {});
  MetaFile* mf = new MetaFile;
  uint32_t total = kHeaderWords + (uint32_t)m->words.size();
  std::vector<uint8_t>& b = mf->bits;
  b.resize(total * 2);
  put_word(b, 0, m->file.empty() ? 1 : 2);
  put_word(b, 2, kHeaderWords);
  put_word(b, 4, 0x300);
  put_word(b, 6, (uint16_t)total);
  put_word(b, 8, (uint16_t)(total >> 16));
  put_word(b, 10, (uint16_t)m->table.size());
  put_word(b, 12, (uint16_t)m->max_record);
  put_word(b, 14, (uint16_t)(m->max_record >> 16));
  put_word(b, 16, 0);
  for (size_t i = 0; i < m->words.size(); ++i) put_word(b, (kHeaderWords + i) * 2, m->words[i]);
  std::string file = m->file;
  recorders().erase(std::find(recorders().begin(), recorders().end(), m));
  close_handle(m);
  if (!file.empty() && !write_file(file, b)) {
    delete mf;
    return nullptr;
  }
  return (HMETAFILE)open_handle(mf);
}

BOOL WINAPI DeleteMetaFile(HMETAFILE hmf) {
  Lock lock(gdi_mutex());
  Object* o = find(hmf, OBJ_METAFILE);
  if (!o) return FALSE;
  close_handle(o);
  return TRUE;
}
