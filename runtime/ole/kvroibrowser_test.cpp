// The class browser over the test registry and the type library of the
// panel class, in the runtime library's tree view: three roots, a root's
// classes loaded once, a class's sub-nodes, method lists without the
// interface's own names, paste texts, the refusal and the cleanup.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <commctrl.h>
#include <objbase.h>
#include <windows.h>

#include "class_registry.h"
#include "cp932_text.h"
#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroibrowser.h"
#include "typeinfo_library.h"

namespace {

using testsupport::Cp932;

// Drives the browser through its public calls and checks the resulting tree by item labels and
// records. The suite registers three classes that differ in their marker keys, and each test gets
// a fresh tree view in a hidden owner window. Expansion is simulated by handing the handler a
// notification built by hand, so no message loop is needed. Helpers re-read the tree on each call,
// which matters because loading and expanding replace items. This class is the insertable one
// without a ProgID.
const char* const kPlain = "{0D1A0101-0000-4000-8000-00000000C1A5}";
// The automation class: it has both ProgID forms but no type library.
const char* const kNamed = "{0D1A0102-0000-4000-8000-00000000C1A5}";

// Signature of the runtime's exported registration function, which is looked up by name at run
// time.
typedef int(KVAPI* RegisterControlsFn)(HINSTANCE);

// Returns an empty string when the item has no text or the query fails, since the buffer starts
// empty. Longer labels are cut to the buffer.
std::string label(HWND tree, HTREEITEM item) {
  char text[256] = "";
  TVITEMA read{};
  read.mask = TVIF_TEXT;
  read.hItem = item;
  read.pszText = text;
  read.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
  return text;
}

// Null for a placeholder, so tests check the pointer or know the item before they read through it.
const KVROI_TREEITEM* record(HWND tree, HTREEITEM item) {
  TVITEMA read{};
  read.mask = TVIF_PARAM;
  read.hItem = item;
  SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
  return reinterpret_cast<const KVROI_TREEITEM*>(read.lParam);
}

// The code selects the relation: first child, next sibling, first root or the caret. The root and
// caret queries take a null item.
HTREEITEM next(HWND tree, UINT code, HTREEITEM item) {
  return (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, code, (LPARAM)item);
}

// Direct children only, in display order; a null parent stands for the top level.
std::vector<HTREEITEM> children(HWND tree, HTREEITEM parent) {
  std::vector<HTREEITEM> out;
  for (HTREEITEM i = parent ? next(tree, TVGN_CHILD, parent) : next(tree, TVGN_ROOT, nullptr); i != nullptr;
       i = next(tree, TVGN_NEXT, i))
    out.push_back(i);
  return out;
}

std::vector<std::string> labels(HWND tree, HTREEITEM parent) {
  std::vector<std::string> out;
  for (HTREEITEM i : children(tree, parent)) out.push_back(label(tree, i));
  return out;
}

// The first child with exactly this label, or null. Tests use the null to show that a class is
// absent.
HTREEITEM child_named(HWND tree, HTREEITEM parent, const std::string& name) {
  for (HTREEITEM i : children(tree, parent))
    if (label(tree, i) == name) return i;
  return nullptr;
}

// The runtime library and the registry entries are shared by the whole suite, while the windows
// and the KVROI_Init and KVROI_Term pair belong to each test.
class Browser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kvtest::register_library();
    runtime_ = LoadLibraryA(KV_BIN_DIR "/kvvm70j.dll");
    ASSERT_NE(runtime_, nullptr);
    auto reg = reinterpret_cast<RegisterControlsFn>(reinterpret_cast<void*>(GetProcAddress(runtime_,
                                                                                         "KVSHR_RegisterControls")));
    ASSERT_NE(reg, nullptr);
    // Registers the library's controls, without which CreateWindowExA in SetUp would not find the
    // tree view class.
    reg(runtime_);
    char server[MAX_PATH];
    // The server entries must name a file that exists, because the enumeration drops classes whose
    // server is not found. The loaded library's own path meets that.
    GetModuleFileNameA(runtime_, server, sizeof server);
    const std::string panel = std::string("CLSID\\") + kvtest::kPanel;
    set_class_value(panel, "KvBrowse Panel");
    // An empty value is enough: the class enumeration asks only whether the marker key can be
    // read.
    set_class_value(panel + "\\Control", "");
    set_class_value(panel + "\\InprocServer32", server);
    set_class_value(std::string("CLSID\\") + kPlain, "KvBrowse Plain");
    set_class_value(std::string("CLSID\\") + kPlain + "\\Insertable", "");
    set_class_value(std::string("CLSID\\") + kPlain + "\\InprocServer32", server);
    set_class_value(std::string("CLSID\\") + kNamed, "KvBrowse Named");
    set_class_value(std::string("CLSID\\") + kNamed + "\\Programmable", "");
    set_class_value(std::string("CLSID\\") + kNamed + "\\InprocServer32", server);
    set_class_value(std::string("CLSID\\") + kNamed + "\\ProgID", "KvBrowse.Named.1");
    // The paste test expects this text and not the ProgID with its version, so the two values must
    // differ.
    set_class_value(std::string("CLSID\\") + kNamed + "\\VersionIndependentProgID", "KvBrowse.Named");
  }
  void SetUp() override {
    ASSERT_GE(KVROI_Init(), 0);
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    tree_ = CreateWindowExA(0, "KVTreeView32_70", "", WS_CHILD | TVS_HASBUTTONS, 0, 0, 300, 250, owner_, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(tree_, nullptr);
  }
  void TearDown() override {
    // Cleanup needs the tree window, so it comes before the owner is destroyed, which takes its
    // child window along. KVROI_Term comes last to match KVROI_Init.
    KVROI_TreeViewCleanup(tree_);
    DestroyWindow(owner_);
    KVROI_Term();
  }
  // Calls the handler as a parent window would on an expanding notification. The item's record
  // goes into lParam, where a tree view puts it; the item itself is not opened on screen.
  void expand(HTREEITEM item) {
    NMTREEVIEWA n{};
    n.hdr.hwndFrom = tree_;
    n.hdr.code = (UINT)TVN_ITEMEXPANDINGA;
    n.action = TVE_EXPAND;
    n.itemNew.hItem = item;
    n.itemNew.lParam = (LPARAM)record(tree_, item);
    KVROI_TreeViewExpand(tree_, 0, &n);
  }
  // The paste function is given only the tree, so the item has to be made the selection first. A
  // null answer becomes "<null>" to tell it from an empty text.
  std::string paste(HTREEITEM item) {
    SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    const char* text = KVROI_TreeViewGetPasteText(tree_);
    return text ? text : "<null>";
  }
  // Looks the root up anew each time, so it stays right after a reload; an index out of range
  // throws.
  HTREEITEM root(int index) { return children(tree_, nullptr).at(index); }
  static HMODULE runtime_;
  HWND owner_ = nullptr, tree_ = nullptr;
};
HMODULE Browser::runtime_ = nullptr;

TEST_F(Browser, ShowsThreeExpandableRootsInOrder) {
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, nullptr), 0);
  EXPECT_EQ(labels(tree_, nullptr), (std::vector<std::string>{Cp932("挿入可能なオブジェクト"),
                                                             Cp932("OLE カスタム コントロール"),
                                                             Cp932("OLE オートメーション オブジェクト")}));
  // Each root carries 0x1 plus one category bit; the classes below it carry the category bit
  // alone, as 0x400 in the next test.
  const uint32_t kinds[] = {0x101, 0x201, 0x401};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(record(tree_, root(i)), nullptr);
    EXPECT_EQ(record(tree_, root(i))->kind, kinds[i]);
    EXPECT_EQ(children(tree_, root(i)).size(), 1u) << "placeholder";
  }
  EXPECT_EQ(next(tree_, TVGN_CARET, nullptr), root(0));
  KVROI_CLASSRECORD options{};
  // A single category bit limits the load to that root. Finding just one label also shows that the
  // second load replaced the three roots of the first.
  options.kind = 0x200;
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, &options), 0);
  EXPECT_EQ(labels(tree_, nullptr), std::vector<std::string>{Cp932("OLE カスタム コントロール")});
}

TEST_F(Browser, ExpandsARootOnceWithItsClassesSorted) {
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, nullptr), 0);
  expand(root(2));
  HTREEITEM named = child_named(tree_, root(2), "KvBrowse Named");
  ASSERT_NE(named, nullptr);
  // The plain class has only the insertable marker, so it must be missing from the automation
  // root.
  EXPECT_EQ(child_named(tree_, root(2), "KvBrowse Plain"), nullptr);
  EXPECT_EQ(std::string(record(tree_, named)->text), kNamed);
  EXPECT_EQ(record(tree_, named)->kind, 0x400u);
  // Without a type library only the class information.
  EXPECT_EQ(labels(tree_, named), std::vector<std::string>{Cp932("クラス情報")});
  auto all = labels(tree_, root(2));
  auto sorted = all;
  // std::sort orders by byte value, so the registered type names must come out the same in that
  // order and in the tree's own.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(all, sorted);
  const size_t count = all.size();
  // A repeated expansion must add nothing; without the loaded state every class would appear
  // twice.
  expand(root(2));
  EXPECT_EQ(labels(tree_, root(2)).size(), count);
  // The class information lists the GUID and the class's keys.
  HTREEITEM info = child_named(tree_, named, Cp932("クラス情報"));
  expand(info);
  const auto lines = labels(tree_, info);
  // The GUID line is inserted before the registry keys are read, so it is always first.
  EXPECT_EQ(lines.front(), std::string("GUID = ") + kNamed);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ProgID = KvBrowse.Named.1"), lines.end());
  // An empty key is listed by its name alone, without " = ".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Programmable"), lines.end());
}

TEST_F(Browser, TheMethodListLeavesOutTheInterfaceNames) {
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, nullptr), 0);
  expand(root(1));
  HTREEITEM panel = nullptr;
  // The panel is found by the class id in its record, which does not depend on its display name.
  for (HTREEITEM c : children(tree_, root(1)))
    if (std::string(record(tree_, c)->text) == kvtest::kPanel) panel = c;
  ASSERT_NE(panel, nullptr);
  // The panel has a type library, so it shows all four nodes, in the order in which they are
  // inserted.
  EXPECT_EQ(labels(tree_, panel), (std::vector<std::string>{Cp932("クラス情報"), Cp932("プロパティ"),
                                                           Cp932("イベント"), Cp932("メソッド")}));
  HTREEITEM methods = child_named(tree_, panel, Cp932("メソッド"));
  expand(methods);
  const auto lines = labels(tree_, methods);
  ASSERT_FALSE(lines.empty());
  // The three IUnknown and four IDispatch methods. Looking for a blank before the name and a
  // bracket after it keeps a longer name that merely contains one of them from matching.
  for (const char* hidden :
       {"QueryInterface", "AddRef", "Release", "GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"})
    for (const auto& line : lines) EXPECT_EQ(line.find(std::string(" ") + hidden + "("), std::string::npos) << line;
  // A member's paste text: the category, ".object." and its name part.
  HTREEITEM first = children(tree_, methods).front();
  const std::string line = label(tree_, first);
  // Repeats the cut that the member record went through: in "long Foo(short x)" the bracket is at
  // 8 and the blank before it at 4, so the tail starts at 5 and reads "Foo(short x)".
  const std::string tail = line.substr(line.rfind(' ', line.find('(')) + 1);
  EXPECT_EQ(paste(first), Cp932("OLE カスタム コントロール") + ".object." + tail);
}

TEST_F(Browser, PasteTextsOfClassesAndRoots) {
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, nullptr), 0);
  expand(root(0));
  expand(root(2));
  EXPECT_EQ(paste(child_named(tree_, root(2), "KvBrowse Named")), "KvBrowse.Named");
  // No ProgID is registered for this class, and the answer is then the literal word "ProgID".
  EXPECT_EQ(paste(child_named(tree_, root(0), "KvBrowse Plain")), "ProgID");
  // A root after its expansion keeps only its loaded bit.
  EXPECT_EQ(record(tree_, root(2))->kind, 0x1000u);
  // With the category bits gone nothing stands before ".object".
  EXPECT_EQ(paste(root(2)), ".object");
}

TEST_F(Browser, OpensOneClassWithItsNodesFilled) {
  // A class id has 38 characters, so 40 bytes hold it with its terminator. The copy is needed
  // because the options take a writable pointer.
  char key[40];
  lstrcpyA(key, kvtest::kPanel);
  KVROI_CLASSRECORD options{};
  // The category bit 0x200 together with 0x2, which asks for the found class to be opened with its
  // nodes filled.
  options.kind = 0x202;
  options.key_name = key;
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, &options), 0);
  const auto top = children(tree_, nullptr);
  // In a search the class itself is the top item; no category root is shown above it.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(options.kind, 0x202u);
  EXPECT_STREQ(options.type_name, label(tree_, top[0]).c_str());
  EXPECT_EQ(next(tree_, TVGN_CARET, nullptr), top[0]);
  HTREEITEM methods = child_named(tree_, top[0], Cp932("メソッド"));
  ASSERT_NE(methods, nullptr);
  EXPECT_GT(children(tree_, methods).size(), 0u);
  // A placeholder would also count as a child, so the loaded bit is what proves that the methods
  // were really read.
  EXPECT_NE(record(tree_, methods)->kind & KVROI_TREE_LOADED, 0u);
}

TEST_F(Browser, ARefusalAndTheCleanupStopTheBrowser) {
  // The third argument is refused with this error, and the tree must be left empty.
  EXPECT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 5, nullptr), (int32_t)0xF055FF9D);
  EXPECT_TRUE(children(tree_, nullptr).empty());
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, nullptr), 0);
  KVROI_TreeViewCleanup(tree_);
  // Cleanup leaves the items in the tree but ends the browser's service for it: pasting gives null
  // and expanding leaves just the placeholder.
  EXPECT_EQ(paste(root(0)), "<null>");
  expand(root(0));
  EXPECT_EQ(children(tree_, root(0)).size(), 1u) << "not loaded after the cleanup";
  // Loading again after a cleanup must bring the browser back to work.
  ASSERT_EQ(KVROI_FindListLoadTree(tree_, nullptr, 0, nullptr), 0);
  EXPECT_EQ(paste(root(0)), Cp932("OLE コントロール"));
}

}  // namespace
