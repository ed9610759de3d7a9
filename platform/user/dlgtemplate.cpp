// Dialog templates, plain and extended, read into records.
#include <new>
#include <vector>

#include "tpl_cursor.h"

namespace {

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT

struct DlgStorage {
  KVDLG_TEMPLATE rec{};
  std::vector<KVDLG_ITEM> items;
  std::deque<std::string> texts;
};

// The position and size, in dialog units, of a template or an item.
template <class Rec>
void read_geometry(TplCursor& in, Rec& r) {
  r.x = in.coord();
  r.y = in.coord();
  r.cx = in.coord();
  r.cy = in.coord();
}

bool read_item(TplCursor& in, bool ex, std::deque<std::string>& texts, KVDLG_ITEM& item) {
  in.align4();
  if (ex) {
    item.helpid = in.dword();
    item.exstyle = in.dword();
    item.style = in.dword();
  } else {
    item.style = in.dword();
    item.exstyle = in.dword();
  }
  read_geometry(in, item);
  item.id = ex ? in.dword() : in.word();
  item.cls = in.name(texts);
  item.title = in.name(texts);
  if (item.title.ordinal == 0 && item.title.name == nullptr) item.title.name = "";
  item.data_size = in.word();
  item.data = item.data_size != 0 ? in.skip(item.data_size) : nullptr;
  return !in.failed();
}

}  // namespace

KVDLG_TEMPLATE* kvplat_dlgtemplate_read(const void* data, DWORD size) {
  if (data == nullptr) return nullptr;
  TplCursor in(data, size);
  auto* st = new (std::nothrow) DlgStorage;
  if (st == nullptr) return nullptr;
  KVDLG_TEMPLATE& d = st->rec;
  d.storage = st;
  // The extended layout starts with version 1 and the signature 0xFFFF.
  const unsigned char* p = in.here();
  d.extended = size >= 4 && p[0] == 1 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
  if (d.extended) {
    in.word();
    in.word();
    d.helpid = in.dword();
    d.exstyle = in.dword();
    d.style = in.dword();
  } else {
    d.style = in.dword();
    d.exstyle = in.dword();
  }
  d.count = in.word();
  read_geometry(in, d);
  d.menu = in.name(st->texts);
  d.cls = in.name(st->texts);
  d.title = in.text(st->texts);
  if (d.style & kSetFont) {
    d.has_font = TRUE;
    d.point_size = in.word();
    if (d.extended) {
      d.weight = in.word();
      d.italic = in.byte();
      d.charset = in.byte();
    }
    d.face = in.text(st->texts);
  }
  // Every item takes at least 18 bytes (24 extended): a count the rest of the
  // resource cannot hold is refused before anything is reserved for it.
  size_t least = d.extended ? 24 : 18;
  if (in.failed() || d.count > in.left() / least) {
    delete st;
    return nullptr;
  }
  st->items.resize(d.count);
  for (KVDLG_ITEM& item : st->items) {
    if (!read_item(in, d.extended, st->texts, item)) {
      delete st;
      return nullptr;
    }
  }
  d.items = st->items.data();
  return &d;
}

void kvplat_dlgtemplate_free(KVDLG_TEMPLATE* dlg) {
  if (dlg != nullptr) delete static_cast<DlgStorage*>(dlg->storage);
}
