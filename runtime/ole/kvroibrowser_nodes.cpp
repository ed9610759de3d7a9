// The class browser's nodes: class items with their pictures and
// sub-nodes, a root's classes from the class enumeration, a class's
// registry lines and its members from its type information.
#include <string.h>

#include <string>
#include <vector>

#include "ole/api/kvroiapp.h"
#include "ole/api/kvolecustomnames.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/kvroibrowser_local.h"

namespace {

// Fills the browser's tree lazily. Every item made here goes through kvbrowser_insert, which ties
// it to a heap record holding a kind and a text; an item without a record is only a placeholder.
// kvbrowser_load_children picks the filler from the record's kind: a root runs the class
// enumeration, whose callback kvbrowser_insert_class adds items under the shared state's parent,
// while information and member nodes replace their placeholder with lines. The shared state also
// carries the class being searched for and the member lines already listed, so a filler sets or
// clears its part before it starts an enumeration.
constexpr UINT kInfoLabel = 8083, kPropertiesLabel = 8082, kEventsLabel = 8081, kMethodsLabel = 8080;
constexpr UINT kExcludedNames = 32500;
constexpr int kExcludedCount = 7;
// The same grey that sized() fills round a bitmap it centres in a larger target.
constexpr COLORREF kPictureMask = RGB(192, 192, 192);

// A kind with neither the controls nor the automation bit, even one with no category at all, gets
// the insertable image.
int category_image(uint32_t kind) {
  if (kind & KVROI_TREE_CONTROLS) return kImageControls;
  if (kind & KVROI_TREE_AUTOMATION) return kImageAutomation;
  return kImageInsertable;
}

uint32_t category_of(uint32_t kind) {
  return kind & (KVROI_TREE_INSERTABLE | KVROI_TREE_CONTROLS | KVROI_TREE_AUTOMATION);
}

// Reads the default value of a subkey into a zeroed buffer, offering one byte less than it holds
// so that the text stays terminated. A value longer than that makes the call fail; out is then
// left as it was.
bool value_of(HKEY key, const std::string& sub, std::string* out) {
  char text[1025] = "";
  LONG size = sizeof text - 1;
  if (RegQueryValueA(key, sub.c_str(), text, &size) != ERROR_SUCCESS) return false;
  *out = text;
  return true;
}

// The class's picture in dialog mode: the cached one, else the one its
// toolbox value names; -1 without one.
int class_picture(const char* clsid) {
  KVOLETREEVIEWINFO& state = kvbrowser_state();
  // Outside dialog mode no picture is looked up, and the -1 makes kvbrowser_insert_class fall back
  // to image 0.
  if (state.dialog_flags[0] == 0) return -1;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  HBITMAP bitmap = KvCachedClassBitmap(clsid, window);
  if (bitmap == nullptr) {
    HKEY classes = nullptr;
    char toolbox[257];
    // The registry is opened only when the cache had nothing, so a cached class costs no toolbox
    // lookup.
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &classes) == ERROR_SUCCESS) {
      if (KvToolboxValue(classes, clsid, toolbox, sizeof toolbox)) bitmap = KvToolboxClassBitmap(toolbox, clsid, window);
      RegCloseKey(classes);
    }
  }
  if (bitmap == nullptr) return -1;
  const int index = kvbrowser_add_picture(bitmap, kPictureMask);
  DeleteObject(bitmap);
  return index;
}

// The tail of a member line that starts with the member's name.
std::string member_tail(const std::string& line, bool property) {
  size_t blank = std::string::npos;
  const size_t mark = line.rfind(property ? '[' : '(');
  if (mark != std::string::npos) blank = line.rfind(' ', mark);
  else if (property) blank = line.rfind(' ');
  return blank == std::string::npos ? line : line.substr(blank + 1);
}

// What add_member needs for each line. It lives on the stack of fill_members and is reached
// through the request's data pointer, so it is valid only while that enumeration runs.
struct MemberFill {
  HWND tree;
  HTREEITEM node;
  uint32_t kind;
  bool property;
};

// Callback of the type information enumeration, called with one member line at a time. The label
// is the whole line, the record's text only its tail, which is what the sort compares.
int32_t add_member(const char* text, void* data) {
  auto* fill = static_cast<MemberFill*>(data);
  if (text == nullptr) return 0;
  KVOLETREEVIEWINFO& state = kvbrowser_state();
  const std::string line = text;
  const std::string marked = "\t" + line + "\t";
  // Seen lines are kept in one string, each ended by a tab. Searching with a tab on both sides
  // matches whole lines only, so "long A" is not taken for a repeat of "long AB"; the tab put in
  // front lets the first entry match too.
  if (("\t" + state.member_names).find(marked) != std::string::npos) return 0;
  state.member_names += line + "\t";
  KVROI_TREEITEM* record = kvbrowser_record(fill->kind, member_tail(line, fill->property).c_str());
  if (record == nullptr) return -1;
  kvbrowser_insert(fill->tree, fill->node, text, kImageMember, record, false);
  return 0;
}

// Compares the records, not the labels, so members sort by name whatever their return type, and
// without regard to case. Items without a record come first; two of them are equal.
int CALLBACK by_record_text(LPARAM a, LPARAM b, LPARAM) {
  const auto* x = reinterpret_cast<const KVROI_TREEITEM*>(a);
  const auto* y = reinterpret_cast<const KVROI_TREEITEM*>(b);
  if (x == nullptr || y == nullptr) return x == y ? 0 : (x == nullptr ? -1 : 1);
  return lstrcmpiA(x->text, y->text);
}

// Removes placeholders from the front and stops at the first child that has a record, so children
// already loaded stay. The first child is asked for anew each time because the previous one has
// just been deleted.
void delete_children(HWND tree, HTREEITEM item) {
  HTREEITEM child;
  while ((child = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item)) != nullptr) {
    if (kvbrowser_item_record(tree, child) != nullptr) break;
    SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)child);
  }
}

void fill_members(HWND tree, HTREEITEM node, const KVROI_TREEITEM* record) {
  const uint32_t bit = record->kind & (KVROI_TREE_METHODS | KVROI_TREE_EVENTS | KVROI_TREE_PROPERTIES);
  delete_children(tree, node);
  std::vector<std::string> names;
  std::vector<const char*> excluded;
  KVOLE_ENUMREQUEST request{};
  if (bit == KVROI_TREE_METHODS) {
    request.kind = KVOLE_ENUM_METHODS;
    for (int i = 0; i < kExcludedCount; ++i) names.push_back(kvroi_resource_text(kExcludedNames + i));
    // The pointers are taken only after names is complete; growing the vector later would move the
    // strings and leave them dangling. Both vectors have to outlive the enumeration call below.
    for (const auto& n : names) excluded.push_back(n.c_str());
    // The list carries no count, so a null pointer marks its end.
    excluded.push_back(nullptr);
    request.excluded = excluded.data();
  } else {
    request.kind = bit == KVROI_TREE_EVENTS ? KVOLE_ENUM_EVENTS : KVOLE_ENUM_PROPERTIES;
  }
  // Each member's kind repeats the category and list bit of its node, so a member can be traced to
  // both without asking its parents.
  MemberFill fill{tree, node, category_of(record->kind) | bit | KVROI_TREE_MEMBER, bit == KVROI_TREE_PROPERTIES};
  request.callback = add_member;
  request.data = &fill;
  // Cleared first so that lines left from another node cannot suppress members here, and cleared
  // again afterwards because the list has no use outside this enumeration.
  kvbrowser_state().member_names.clear();
  KVOLE_EnumClassTypeInfo(record->text, &request);
  kvbrowser_state().member_names.clear();
  // Sorting goes by record text, so it has to wait until the enumeration has added all members.
  TVSORTCB sort{node, by_record_text, 0};
  SendMessageA(tree, TVM_SORTCHILDRENCB, 0, (LPARAM)&sort);
}

// Label and record text are the same line here, unlike for members, whose record holds only the
// tail.
void info_line(HWND tree, HTREEITEM parent, uint32_t kind, const std::string& line) {
  kvbrowser_insert(tree, parent, line.c_str(), kImageMember, kvbrowser_record(kind, line.c_str()), false);
}

void fill_class_info(HWND tree, HTREEITEM node, const KVROI_TREEITEM* record) {
  delete_children(tree, node);
  const uint32_t kind = category_of(record->kind) | KVROI_TREE_CLASSINFO | KVROI_TREE_MEMBER;
  const std::string clsid = record->text;
  // Added before the class key is opened, so the node shows its GUID even when the key cannot be
  // opened.
  info_line(tree, node, kind, "GUID = " + clsid);
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str(), &key) != ERROR_SUCCESS) return;
  char name[257];
  for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    std::string value;
    value_of(key, name, &value);
    const bool typelib = lstrcmpiA(name, "TypeLib") == 0;
    const std::string label = std::string(name) + (typelib ? " - GUID" : "");
    // A subkey with an empty or unreadable default value is shown by its name alone, as with
    // "Programmable"; one with a value becomes "ProgID = KvBrowse.Named.1".
    const std::string line = value.empty() ? label : label + " = " + value;
    HTREEITEM item = kvbrowser_insert(tree, node, line.c_str(), kImageMember, kvbrowser_record(kind, line.c_str()),
                                      false);
    // A failed insertion ends the listing but still reaches the RegCloseKey below.
    if (item == nullptr) break;
    if (typelib) {
      QMCPPSTRING path{};
      if (KvOleGetTypeLibPath(clsid.c_str(), &path) == 0 && path.text != nullptr) {
        char text[600];
        snprintf(text, sizeof text, "TypeLib = %s", path.text);
        info_line(tree, item, kind, text);
      }
      // Released whether or not the path was found, which is why path starts out zeroed.
      KvOleThreadTextFree(&path);
    } else if (lstrcmpiA(name, "Korvanthemis") == 0) {
      HKEY own = nullptr;
      if (RegOpenKeyA(key, name, &own) == ERROR_SUCCESS) {
        char sub[257];
        for (DWORD j = 0; RegEnumKeyA(own, j, sub, sizeof sub) == ERROR_SUCCESS; ++j) {
          std::string sub_value;
          value_of(own, sub, &sub_value);
          info_line(tree, item, kind, std::string(sub) + " = " + sub_value);
        }
        RegCloseKey(own);
      }
    }
  }
  RegCloseKey(key);
}

void fill_root(HWND tree, HTREEITEM root, KVROI_TREEITEM* record) {
  delete_children(tree, root);
  KVOLETREEVIEWINFO& state = kvbrowser_state();
  // kvbrowser_insert_class receives only the tree and the class, so the item to insert under
  // travels through the shared state and must be set before the enumeration.
  state.parent = root;
  const uint32_t category = category_of(record->kind);
  KVROI_ENUMCONTEXT context;
  KvInitEnumContext(&context, tree, kvbrowser_insert_class, category);
  // KvInitEnumContext sets this to 1, which would make the enumerations send a list box reset to
  // the tree.
  context.clears = 0;
  if (category == KVROI_TREE_INSERTABLE) {
    KVOLECLSIDITERATOR ids;
    KVOLECLSIDITERATOR_Construct(&ids);
    // The accepted class ids are collected in ids and then handed to the OLE 1 enumeration as its
    // excluded list, so a class registered both ways appears once. The two calls therefore cannot
    // change places.
    KvEnumRegisteredClasses(&context, 0, nullptr, &ids, KVROI_CLASSES_INSERTABLE);
    KvEnumOle1Servers(&context, (uint32_t)ids.count, ids.entries, nullptr);
    KVOLECLSIDITERATOR_Destroy(&ids);
  } else {
    KvEnumRegisteredClasses(&context, 0, nullptr, nullptr,
                            category == KVROI_TREE_CONTROLS ? KVROI_CLASSES_CONTROLS : KVROI_CLASSES_AUTOMATION);
  }
  SendMessageA(tree, TVM_SORTCHILDREN, 0, (LPARAM)root);
  // Drops the root and category bits, after which kvbrowser_load_children finds nothing to do for
  // this record. The category had to be read before this point.
  record->kind &= KVROI_TREE_LOADED;
  for (HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root); item != nullptr;
       item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item))
    kvbrowser_insert_subnodes(tree, item);
}

}  // namespace

// Allocates the kind and the text in one block: a 38-character class id takes 4 + 38 + 1 = 43
// bytes. Text must not be null. The result is null when the allocation fails, and otherwise
// belongs to whoever passes it to kvbrowser_insert.
KVROI_TREEITEM* kvbrowser_record(uint32_t kind, const char* text) {
  const size_t length = strlen(text);
  void* block = nullptr;
  KVROI_Alloc(&block, (uint32_t)(sizeof(uint32_t) + length + 1), "browser item");
  if (block == nullptr) return nullptr;
  auto* record = static_cast<KVROI_TREEITEM*>(block);
  record->kind = kind;
  memcpy(record->text, text, length + 1);
  return record;
}

// The record stays the property of the item. Null means no item, a failed query or a placeholder,
// and delete_children relies on the last.
KVROI_TREEITEM* kvbrowser_item_record(HWND tree, HTREEITEM item) {
  if (item == nullptr) return nullptr;
  TVITEMA read{};
  read.mask = TVIF_PARAM;
  read.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read)) return nullptr;
  return reinterpret_cast<KVROI_TREEITEM*>(read.lParam);
}

// Takes over the record: it is stored as the item's parameter, or freed here when the insertion
// fails, so callers must not free or use it after a null result. Items are appended, so call order
// is display order until a sort.
HTREEITEM kvbrowser_insert(HWND tree, HTREEITEM parent, const char* label, int image, KVROI_TREEITEM* record,
                           bool expandable) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<char*>(label);
  insert.item.iImage = insert.item.iSelectedImage = image;
  // The child count is stated rather than derived, so an expandable item shows its button before
  // it has real children.
  insert.item.cChildren = expandable ? 1 : 0;
  insert.item.lParam = (LPARAM)record;
  HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
  if (item == nullptr && record != nullptr) {
    void* block = record;
    KVROI_Free(&block);
  }
  return item;
}

// Gives a class item its information node and, when its TypeLib key can be read, the property,
// event and method nodes. Items without a record are ignored. Each node gets its own record with
// the class id, so it can be filled later without looking at the class item.
void kvbrowser_insert_subnodes(HWND tree, HTREEITEM item) {
  const KVROI_TREEITEM* record = kvbrowser_item_record(tree, item);
  if (record == nullptr) return;
  const uint32_t category = category_of(record->kind);
  const std::string clsid = record->text;
  struct Node {
    UINT label;
    uint32_t bit;
    int image;
  };
  std::vector<Node> nodes = {{kInfoLabel, KVROI_TREE_CLASSINFO, kImageInfo}};
  std::string typelib;
  if (value_of(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\TypeLib", &typelib)) {
    nodes.push_back({kPropertiesLabel, KVROI_TREE_PROPERTIES, kImageProperties});
    nodes.push_back({kEventsLabel, KVROI_TREE_EVENTS, kImageEvents});
    nodes.push_back({kMethodsLabel, KVROI_TREE_METHODS, kImageMethods});
  }
  for (const Node& n : nodes) {
    HTREEITEM node = kvbrowser_insert(tree, item, kvroi_resource_text(n.label).c_str(), n.image,
                                      kvbrowser_record(category | n.bit, clsid.c_str()), true);
    // An empty child with no record holds the place until the node is loaded; the missing record
    // is what lets delete_children recognise it.
    if (node != nullptr) kvbrowser_insert(tree, node, "", n.image, nullptr, false);
  }
}

// Does not mark the record as loaded; that is left to the caller. Member and information lines
// carry the same list bits as their nodes, so this is meant for roots and sub-nodes only, where
// the text is a class id. A class item's bare category matches no branch.
void kvbrowser_load_children(HWND tree, HTREEITEM item, KVROI_TREEITEM* record) {
  if (record->kind & KVROI_TREE_ROOT) fill_root(tree, item, record);
  else if (record->kind & KVROI_TREE_CLASSINFO) fill_class_info(tree, item, record);
  else if (record->kind & (KVROI_TREE_METHODS | KVROI_TREE_EVENTS | KVROI_TREE_PROPERTIES)) fill_members(tree, item, record);
}

// Callback of the class enumerations. A negative answer ends them, zero goes on to the next class.
int32_t KVAPI kvbrowser_insert_class(HWND tree, KVROI_CLASSRECORD* record) {
  KVOLETREEVIEWINFO& state = kvbrowser_state();
  std::string key = record->key_name != nullptr ? record->key_name : "";
  const size_t brace = key.find('}');
  // Cuts anything after the class id's closing brace, so a key name such as "{...}.x" is compared
  // and stored as "{...}". Names without a brace are kept whole.
  if (brace != std::string::npos) key.resize(brace + 1);
  // During a search every other class is passed over with 0, which keeps the enumeration running.
  // The comparison is exact, including case.
  if (state.find_target != nullptr && key != state.find_target->key_name) return 0;
  const uint32_t kind = category_of(record->kind);
  int image = class_picture(key.c_str());
  if (image < 0) image = state.dialog_flags[0] != 0 ? category_image(kind) : 0;
  HTREEITEM item = kvbrowser_insert(tree, state.parent, record->type_name, image,
                                    kvbrowser_record(kind, key.c_str()), true);
  if (item == nullptr) return -1;
  KVROI_CLASSRECORD* target = state.find_target;
  // Only a search that asks for an opened class, in a category this class has, fills the nodes at
  // once; otherwise they wait for their expansion.
  if (target != nullptr && (target->kind & kind) && (target->kind & KVROI_TREE_OPEN_CLASS)) {
    kvbrowser_insert_subnodes(tree, item);
    for (HTREEITEM node = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item); node != nullptr;
         node = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)node)) {
      if (KVROI_TREEITEM* sub = kvbrowser_item_record(tree, node)) {
        // Loading changes only what lies below the node, so both sub and the walk along the
        // siblings stay valid. The loaded bit is set afterwards, and the expansion then finds the
        // real children in place.
        kvbrowser_load_children(tree, node, sub);
        sub->kind |= KVROI_TREE_LOADED;
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)node);
      }
    }
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
  }
  return 0;
}
