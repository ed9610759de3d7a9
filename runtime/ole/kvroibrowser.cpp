// The class browser's tree: the load with its roots or the one class it
// opens, the expansion of nodes, the paste text of the selected node and
// the cleanup; and the browser dialog.
#include <stdio.h>
#include <string.h>

#include "foundation/api/rtentry.h"
#include "kvimagelist.h"
#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvroibrowser_local.h"

namespace {

constexpr UINT kRootLabels[3] = {8028, 8029, 8030};
constexpr uint32_t kCategories[3] = {KVROI_TREE_INSERTABLE, KVROI_TREE_CONTROLS, KVROI_TREE_AUTOMATION};
constexpr UINT kPrefixControl = 8031, kPrefixCustom = 8032, kPrefixObject = 8033, kProgIdText = 8034,
               kObjectText = 8035;
constexpr UINT kDialogPictures[] = {32331, 32330, 32332, 32334, 32333, 32335, 32338, 32339, 32340, 32341};
constexpr UINT kHostPicture = 32336;
constexpr COLORREF kDialogMask = RGB(255, 0, 255), kHostMask = RGB(192, 192, 192);
constexpr uint32_t kRefusedAfterCleanup = 99;
constexpr const char* kRuntimeLibrary = "kvvm70j.dll";

KVOLETREEVIEWINFO g_state{};

// The image-list operations of the runtime library, bound by name: the
// list belongs with the tree control that shows it.
typedef KV_IMAGELIST(KVAPI* CreateFn)(int32_t, int32_t, uint32_t, int32_t, int32_t);
typedef int32_t(KVAPI* DestroyFn)(KV_IMAGELIST);
typedef int32_t(KVAPI* AddMaskedFn)(KV_IMAGELIST, HBITMAP, COLORREF);
struct ImageLists {
  HMODULE runtime = nullptr;
  CreateFn create = nullptr;
  DestroyFn destroy = nullptr;
  AddMaskedFn add_masked = nullptr;
};

const ImageLists& image_lists() {
  static const ImageLists bound = [] {
    ImageLists b;
    b.runtime = LoadLibraryA(kRuntimeLibrary);
    if (b.runtime != nullptr) {
      b.create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(b.runtime, "KVImageList_Create")));
      b.destroy =
          reinterpret_cast<DestroyFn>(reinterpret_cast<void*>(GetProcAddress(b.runtime, "KVImageList_Destroy")));
      b.add_masked =
          reinterpret_cast<AddMaskedFn>(reinterpret_cast<void*>(GetProcAddress(b.runtime, "KVImageList_AddMasked")));
    }
    return b;
  }();
  return bound;
}

void destroy_image_list() {
  if (g_state.image_list != nullptr && image_lists().destroy != nullptr)
    image_lists().destroy(static_cast<KV_IMAGELIST>(g_state.image_list));
  g_state.image_list = nullptr;
}

void make_image_list(HWND tree) {
  const ImageLists& lists = image_lists();
  if (lists.create == nullptr || lists.add_masked == nullptr) return;
  const bool dialog = g_state.dialog_flags[0] != 0;
  KV_IMAGELIST list = dialog ? lists.create(20, 19, KVILC_MASK | KVILC_COLOR8, 10, 10)
                             : lists.create(1, 1, KVILC_MASK | KVILC_COLOR8, 1, 10);
  if (list == nullptr) return;
  g_state.image_list = list;
  if (dialog) {
    for (UINT id : kDialogPictures) {
      HBITMAP bitmap = LoadBitmapA(rt_lib_instance(), MAKEINTRESOURCEA(id));
      if (bitmap != nullptr) lists.add_masked(list, bitmap, kDialogMask);
      DeleteObject(bitmap);
    }
  } else if (HBITMAP bitmap = LoadBitmapA(rt_lib_instance(), MAKEINTRESOURCEA(kHostPicture))) {
    lists.add_masked(list, bitmap, kHostMask);
    DeleteObject(bitmap);
  }
  SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)list);
}

void free_paste_text() {
  void* text = g_state.paste_text;
  KVROI_Free(&text);
  g_state.paste_text = nullptr;
}

// Opens the class the options record names: its name from its key, then
// the class item with its filled sub-nodes.
void open_class(HWND tree, KVROI_CLASSRECORD* options) {
  const uint32_t flags = options->kind;
  HKEY clsid_key = nullptr;
  RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &clsid_key);
  options->key = clsid_key;
  g_state.class_name[0] = '\0';
  LONG size = sizeof g_state.class_name - 1;
  const std::string key = std::string("CLSID\\") + options->key_name;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), g_state.class_name, &size) != ERROR_SUCCESS)
    g_state.class_name[0] = '\0';
  options->type_name = g_state.class_name;
  options->kind = (flags & KVROI_TREE_INSERTABLE) ? KVROI_TREE_INSERTABLE | KVROI_TREE_OPEN_CLASS
                                                   : KVROI_TREE_CONTROLS | KVROI_TREE_OPEN_CLASS;
  g_state.parent = TVI_ROOT;
  KVROI_CLASSRECORD item = *options;
  item.kind = options->kind & ~KVROI_TREE_OPEN_CLASS;
  kvbrowser_insert_class(tree, &item);
  if (clsid_key != nullptr) RegCloseKey(clsid_key);
  options->key = nullptr;
  HTREEITEM found = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  if (found != nullptr) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)found);
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)found);
  }
}

void load(HWND tree, KVROI_CLASSRECORD* options) {
  const uint32_t flags = options != nullptr ? options->kind : 0x700;
  const bool open = options != nullptr && (flags & KVROI_TREE_OPEN_CLASS) && options->key_name != nullptr &&
                    options->key_name[0] != '\0';
  g_state.find_target = open ? options : nullptr;
  make_image_list(tree);
  if (open) {
    open_class(tree, options);
    g_state.find_target = nullptr;
  } else {
    for (int i = 0; i < 3; ++i) {
      if (!(flags & kCategories[i])) continue;
      KVROI_TREEITEM* record = kvbrowser_record(kCategories[i] | KVROI_TREE_ROOT, "");
      HTREEITEM root = kvbrowser_insert(tree, TVI_ROOT, kvroi_resource_text(kRootLabels[i]).c_str(), i, record, true);
      if (root != nullptr) kvbrowser_insert(tree, root, "", i, nullptr, false);
    }
  }
  if (SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) == 0) {
    HTREEITEM first = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    if (first != nullptr) SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)first);
  }
}

// The name part of a member line: from the blank before the member's name.
std::string member_name_part(const std::string& text, bool property) {
  size_t blank = std::string::npos;
  if (property) {
    const size_t bracket = text.find('[');
    blank = bracket != std::string::npos ? text.rfind(' ', bracket) : text.rfind(' ');
  } else {
    const size_t paren = text.find('(');
    if (paren != std::string::npos) blank = text.rfind(' ', paren);
  }
  return blank == std::string::npos ? text : text.substr(blank);
}

// The ProgID of a class (the version-independent one first); false when
// the text is no class id or the class has none.
bool class_prog_id(const char* clsid, std::string* out) {
  char value[81] = "";
  LONG size = sizeof value - 1;
  const std::string key = std::string("CLSID\\") + clsid + "\\VersionIndependentProgID";
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) == ERROR_SUCCESS && value[0] != '\0') {
    *out = value;
    return true;
  }
  WCHAR wide[64];
  if (MultiByteToWideChar(CP_ACP, 0, clsid, -1, wide, 64) == 0) return false;
  CLSID id;
  if (FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide), &id))) return false;
  LPOLESTR prog = nullptr;
  if (FAILED(ProgIDFromCLSID(&id, &prog)) || prog == nullptr) return false;
  char narrow[256] = "";
  WideCharToMultiByte(CP_ACP, 0, prog, -1, narrow, sizeof narrow, nullptr, nullptr);
  CoTaskMemFree(prog);
  *out = narrow;
  return true;
}

std::string paste_text(const char* item_text, const KVROI_TREEITEM* record) {
  const uint32_t kind = record->kind, k = kind & 0xFFF;
  std::string prefix;
  if (kind & KVROI_TREE_INSERTABLE) prefix = kvroi_resource_text(kPrefixControl);
  else if (k & KVROI_TREE_CONTROLS) prefix = kvroi_resource_text(kPrefixCustom);
  else if (k & KVROI_TREE_AUTOMATION) prefix = kvroi_resource_text(kPrefixObject);
  std::string second;
  if (!(k & (KVROI_TREE_ROOT | KVROI_TREE_EVENTS | KVROI_TREE_AUTOMATION))) second = kvroi_resource_text(kObjectText);
  std::string name;
  if ((k & KVROI_TREE_MEMBER) && !(k & KVROI_TREE_CLASSINFO) && item_text[0] != '\0') {
    second += ".";
    name = member_name_part(item_text, (k & KVROI_TREE_PROPERTIES) != 0);
  }
  if (k == KVROI_TREE_INSERTABLE || k == KVROI_TREE_CONTROLS || k == KVROI_TREE_AUTOMATION) {
    second.clear();
    if (class_prog_id(record->text, &name)) {
      prefix.clear();
    } else {
      prefix = kvroi_resource_text(kProgIdText);
      name.clear();
    }
  }
  const size_t start = name.find_first_not_of(' ');
  return prefix + second + (start == std::string::npos ? "" : name.substr(start));
}

void free_records(HWND tree, HTREEITEM item) {
  while (item != nullptr) {
    free_records(tree, (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item));
    if (KVROI_TREEITEM* record = kvbrowser_item_record(tree, item)) {
      void* block = record;
      KVROI_Free(&block);
      TVITEMA clear{};
      clear.mask = TVIF_PARAM;
      clear.hItem = item;
      SendMessageA(tree, TVM_SETITEMA, 0, (LPARAM)&clear);
    }
    item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item);
  }
}

}  // namespace

KVOLETREEVIEWINFO& kvbrowser_state() { return g_state; }

int kvbrowser_add_picture(HBITMAP bitmap, COLORREF mask) {
  if (g_state.image_list == nullptr || image_lists().add_masked == nullptr) return -1;
  return image_lists().add_masked(static_cast<KV_IMAGELIST>(g_state.image_list), bitmap, mask);
}

int32_t KVAPI KVROI_FindListLoadTree(HWND tree, HWND second, uint32_t refusal, KVROI_CLASSRECORD* options) {
  SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
  if (KVROI_GetOleState() == nullptr) {
    const int code = KVROI_Init();
    if (code < 0) return code;
  }
  g_state.refusal = refusal;
  if (refusal != 0) return KVROI_PACK_RESULT(KVROI_E_BROWSER_REFUSED);
  destroy_image_list();
  g_state.loaded = 0;
  load(tree, options);
  g_state.loaded = 1;
  if (second != nullptr) SendMessageA(second, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
  return 0;
}

void KVAPI KVROI_TreeViewExpand(HWND tree, uint32_t, NMTREEVIEWA* notification) {
  if (notification == nullptr) return;
  HTREEITEM item = notification->itemNew.hItem;
  KVROI_TREEITEM* record = kvbrowser_item_record(tree, item);
  if (g_state.loaded && g_state.refusal == 0 && (notification->action & TVE_EXPAND) && record != nullptr &&
      !(record->kind & KVROI_TREE_LOADED)) {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    kvbrowser_load_children(tree, item, record);
    SetCursor(previous);
    record->kind |= KVROI_TREE_LOADED;
  }
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
}

const char* KVAPI KVROI_TreeViewGetPasteText(HWND tree) {
  free_paste_text();
  HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  if (item == nullptr || g_state.refusal != 0) return nullptr;
  char text[256] = "";
  TVITEMA read{};
  read.mask = TVIF_TEXT | TVIF_PARAM;
  read.hItem = item;
  read.pszText = text;
  read.cchTextMax = sizeof text;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read) || read.lParam == 0) return nullptr;
  const std::string paste = paste_text(text, reinterpret_cast<KVROI_TREEITEM*>(read.lParam));
  void* block = nullptr;
  KVROI_Alloc(&block, (uint32_t)paste.size() + 1, "paste text");
  if (block == nullptr) return nullptr;
  memcpy(block, paste.c_str(), paste.size() + 1);
  g_state.paste_text = static_cast<char*>(block);
  return g_state.paste_text;
}

void KVAPI KVROI_TreeViewFreePasteText(void) { free_paste_text(); }

void KVAPI KVROI_TreeViewCleanup(HWND tree) {
  free_records(tree, (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  g_state.refusal = kRefusedAfterCleanup;
  destroy_image_list();
  free_paste_text();
}

void KVAPI KVROI_TreeViewPrintIt(void) {}

INT_PTR CALLBACK KvBrowserDialogProc(HWND dialog, UINT message, WPARAM word, LPARAM value) {
  HWND tree = GetDlgItem(dialog, KVROI_BROWSER_TREE);
  switch (message) {
    case WM_INITDIALOG:
      g_state.dialog_flags[0] = g_state.dialog_flags[1] = 1;
      KVROI_FindListLoadTree(tree, nullptr, 0, reinterpret_cast<KVROI_CLASSRECORD*>(value));
      return TRUE;
    case WM_NOTIFY: {
      auto* notification = reinterpret_cast<NMTREEVIEWA*>(value);
      if (notification != nullptr && notification->hdr.code == (UINT)TVN_ITEMEXPANDINGA)
        KVROI_TreeViewExpand(tree, 0, notification);
      return FALSE;
    }
    case WM_DESTROY:
      KVROI_TreeViewCleanup(tree);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(word) == IDOK) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (LOWORD(word) == KVROI_BROWSER_SHOW_PASTE) {
        if (const char* text = KVROI_TreeViewGetPasteText(tree)) MessageBoxA(dialog, text, "", MB_OK);
        KVROI_TreeViewFreePasteText();
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
