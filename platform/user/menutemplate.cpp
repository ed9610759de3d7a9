// Menu templates, plain and extended, read into records.
#include <new>
#include <vector>

#include "tpl_cursor.h"

namespace {

constexpr uint16_t kPopup = 0x10;  // MF_POPUP
constexpr uint16_t kEnd = 0x80;    // MF_END: the last item of its level
constexpr uint16_t kExPopup = 0x01;

struct MenuStorage {
  KVMENU_TEMPLATE rec{};
  std::deque<std::vector<KVMENU_ITEM>> levels;  // moving a level keeps its items in place
  std::deque<std::string> texts;
};

// Reads the items of one level through the one marked last.
bool read_level(TplCursor& in, bool ex, int depth, MenuStorage& st, KVMENU_ITEM*& items, DWORD& count) {
  if (depth > KVMENU_MAX_DEPTH) return false;
  std::vector<KVMENU_ITEM> level;
  bool last = false;
  while (!last) {
    KVMENU_ITEM item{};
    if (ex) {
      item.type = in.dword();
      item.state = in.dword();
      item.id = in.dword();
      uint16_t res_info = in.word();
      item.text = in.text(st.texts);
      in.align4();
      item.popup = (res_info & kExPopup) != 0;
      last = (res_info & kEnd) != 0;
      if (item.popup) item.helpid = in.dword();
    } else {
      uint16_t flags = in.word();
      item.popup = (flags & kPopup) != 0;
      if (!item.popup) item.id = in.word();
      item.text = in.text(st.texts);
      item.flags = flags & ~(kPopup | kEnd);
      last = (flags & kEnd) != 0;
    }
    if (in.failed()) return false;
    if (item.popup && !read_level(in, ex, depth + 1, st, item.items, item.count)) return false;
    level.push_back(item);
  }
  count = static_cast<DWORD>(level.size());
  st.levels.push_back(std::move(level));
  items = st.levels.back().data();
  return true;
}

}  // namespace

KVMENU_TEMPLATE* kvplat_menutemplate_read(const void* data, DWORD size) {
  if (data == nullptr) return nullptr;
  TplCursor in(data, size);
  auto* st = new (std::nothrow) MenuStorage;
  if (st == nullptr) return nullptr;
  KVMENU_TEMPLATE& m = st->rec;
  m.storage = st;
  uint16_t version = in.word();
  uint16_t offset = in.word();  // from here to the first item
  const unsigned char* header = in.skip(offset);
  m.extended = version == 1;
  if (m.extended && offset >= 4 && header != nullptr)
    m.helpid = static_cast<DWORD>(header[0] | header[1] << 8 | header[2] << 16) | static_cast<DWORD>(header[3]) << 24;
  if (in.failed() || version > 1 || !read_level(in, m.extended, 1, *st, m.items, m.count)) {
    delete st;
    return nullptr;
  }
  return &m;
}

void kvplat_menutemplate_free(KVMENU_TEMPLATE* menu) {
  if (menu != nullptr) delete static_cast<MenuStorage*>(menu->storage);
}
