// The readers of dialog, menu and accelerator resources, over templates the
// resource compiler wrote (testdata/templates.rc) and hand-made damaged ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libloaderapi.h"
#include "textcodec.h"
#include "kvplat_templates.h"

namespace {

constexpr DWORD kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr DWORD kTabStop = 0x00010000;

// The readers answer texts in the ANSI code page, so the expected UTF-8 literals are converted to
// code page 932 before they are compared.
std::string cp932(const char* utf8) { return kvplat::text::utf8_to_cp932(utf8, strlen(utf8)); }

// The bytes of a resource of the test program.
std::vector<unsigned char> resource(int id, LPCSTR type) {
  // A null module means the running test program itself. A missing resource gives an empty vector,
  // not a failure here; the tests notice it through their own assertions.
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
  if (r == nullptr) return {};
  auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, r)));
  return std::vector<unsigned char>(p, p + SizeofResource(nullptr, r));
}

// A string goes before an ordinal, and an ordinal of 0 counts as no name: ordinal 300 gives
// "#300", neither gives "".
std::string name_of(const KVTPL_NAME& n) {
  return n.name != nullptr ? n.name : n.ordinal != 0 ? "#" + std::to_string(n.ordinal) : "";
}

// The plain layout, compared field by field with the dialog's source. It stores item ids in 16
// bits, which is why the first label expects 0xFFFF and not 0xFFFFFFFF.
TEST(DialogTemplate, PrinterDialogAsCompiled) {
  std::vector<unsigned char> bytes = resource(1001, RT_DIALOG);
  ASSERT_FALSE(bytes.empty());
  KVDLG_TEMPLATE* d = kvplat_dlgtemplate_read(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->extended);
  EXPECT_EQ(d->style, 0x80u | 0x80000000u | 0x00C00000u | 0x00080000u | 0x40u);
  EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{0, 0, 244, 108}));
  EXPECT_EQ(d->title, cp932("プリンタの設定"));
  EXPECT_EQ(name_of(d->menu) + name_of(d->cls), "");
  ASSERT_TRUE(d->has_font);
  EXPECT_EQ(d->point_size, 9);
  EXPECT_EQ(d->face, cp932("ＭＳ ゴシック"));
  struct Want {
    int cls;
    DWORD id;
    std::vector<int> rect;
    const char* title;
    DWORD style;
  };
  const Want want[] = {
      {0x82, 0xFFFF, {8, 8, 60, 10}, "プリンタ(&P):", kChildVisible | 0x00020000},
      {0x83, 100, {8, 18, 172, 86}, "", kChildVisible | 0x00800000 | 0x1 | 0x00200000 | kTabStop},
      {0x80, 1, {188, 8, 48, 16}, "OK", kChildVisible | kTabStop | 0x1},
      {0x80, 2, {188, 28, 48, 16}, "キャンセル", kChildVisible | kTabStop},
      {0x80, 101, {188, 82, 48, 16}, "設定(&S)...", kChildVisible | kTabStop},
  };
  // Has to hold before the loop, which indexes the items by the length of the expected list.
  ASSERT_EQ(d->count, std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const KVDLG_ITEM& it = d->items[i];
    SCOPED_TRACE(i);
    // A class given by ordinal leaves the name null, so a consumer can tell the two forms apart by
    // the pointer.
    EXPECT_EQ(it.cls.ordinal, want[i].cls);
    EXPECT_EQ(it.cls.name, nullptr);
    EXPECT_EQ(it.id, want[i].id);
    EXPECT_EQ((std::vector<int>{it.x, it.y, it.cx, it.cy}), want[i].rect);
    EXPECT_EQ(it.title.name, cp932(want[i].title));
    EXPECT_EQ(it.style, want[i].style);
    EXPECT_EQ(it.data_size, 0);
  }
  kvplat_dlgtemplate_free(d);
}

// The extended layout adds help ids, an extended style for the dialog, and the font's weight,
// italic flag and character set. Names are met in both forms: menu by ordinal, window class by
// string.
TEST(DialogTemplate, ExtendedLayoutFields) {
  std::vector<unsigned char> bytes = resource(1002, RT_DIALOG);
  KVDLG_TEMPLATE* d = kvplat_dlgtemplate_read(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->extended);
  EXPECT_EQ((std::vector<DWORD>{d->helpid, d->exstyle, d->style}), (std::vector<DWORD>{77, 0x10000, 0x80C00040}));
  EXPECT_EQ(name_of(d->menu), "#300");
  EXPECT_EQ(name_of(d->cls), "MyDialogClass");
  EXPECT_EQ((std::vector<int>{d->point_size, d->weight, d->italic, d->charset}), (std::vector<int>{8, 700, 1, 128}));
  EXPECT_STREQ(d->face, "Tahoma");
  ASSERT_EQ(d->count, 4u);
  EXPECT_EQ((std::vector<DWORD>{d->items[0].style, d->items[0].exstyle, d->items[0].helpid}),
            (std::vector<DWORD>{kChildVisible | 0x80 | kTabStop, 0x200, 55}));
  EXPECT_EQ(name_of(d->items[1].cls), "msctls_progress32");
  // Extended items have 32-bit ids, so an id of -1 fills all 32 bits here.
  EXPECT_EQ(d->items[2].id, 0xFFFFFFFFu);
  EXPECT_EQ(d->items[2].cls.ordinal, 0x80);
  EXPECT_EQ(name_of(d->items[3].title), "#7");
  kvplat_dlgtemplate_free(d);
}

// A resource cut anywhere before its end is refused whole; only trailing
// padding may be missing.
TEST(TemplateReaders, EveryShortenedResourceIsRefused) {
  struct Case {
    int id;
    LPCSTR type;
    size_t padding;  // trailing alignment bytes a reader may do without
  };
  // Only menu 301 ends in alignment bytes, two of them; the other resources need their last byte.
  const Case cases[] = {{1001, RT_DIALOG, 0}, {1002, RT_DIALOG, 0}, {300, RT_MENU, 0},
                        {301, RT_MENU, 2},    {400, RT_ACCELERATOR, 0}};
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = resource(c.id, c.type);
    ASSERT_GT(bytes.size(), c.padding) << c.id;
    // The range includes the full size, so every resource is also read uncut and has to be
    // accepted then.
    for (size_t n = 0; n <= bytes.size(); ++n) {
      // A copy of exactly n bytes, so that a read past it shows under the sanitizers.
      std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
      bool ok;
      if (c.type == RT_DIALOG) {
        KVDLG_TEMPLATE* d = kvplat_dlgtemplate_read(cut.data(), static_cast<DWORD>(n));
        ok = d != nullptr;
        // Runs for refused cuts too, where d is null, so the free function has to accept null. The
        // same holds for menus below.
        kvplat_dlgtemplate_free(d);
      } else if (c.type == RT_MENU) {
        KVMENU_TEMPLATE* m = kvplat_menutemplate_read(cut.data(), static_cast<DWORD>(n));
        ok = m != nullptr;
        kvplat_menutemplate_free(m);
      } else {
        // With no buffer and room for 0 entries the reader only validates and counts. Any cut
        // loses the mark on the last entry, so no positive count may come back.
        ok = kvplat_acceltable_read(cut.data(), static_cast<DWORD>(n), nullptr, 0) > 0;
      }
      // With a padding of 2 and a size of N, the lengths N-2, N-1 and N are accepted and
      // everything shorter is refused; with a padding of 0 only N is.
      EXPECT_EQ(ok, n + c.padding >= bytes.size()) << "resource " << c.id << " cut to " << n << " bytes";
    }
  }
}

// Little-endian pieces of a hand-made template.
struct Bytes {
  std::vector<unsigned char> b;
  // Appends one 16-bit word, low byte first: 0x1234 becomes 34 12. Higher bits are dropped. The
  // reference returned allows chained calls.
  Bytes& w(unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
    return *this;
  }
  // The low word goes first: 0x80000000 becomes the words 0 and 0x8000.
  Bytes& d(unsigned v) { return w(v & 0xFFFF).w(v >> 16); }
  // Each character becomes one 16-bit unit and a zero word ends the text, so "T" takes four bytes:
  // 54 00 00 00.
  Bytes& text(const char* ascii) {
    for (; *ascii; ++ascii) w(static_cast<unsigned char>(*ascii));
    return w(0);
  }
  // Aligns relative to the start of the template, not to an address in memory.
  Bytes& pad4() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};

TEST(DialogTemplate, CountsAndTextsThatDoNotFitAreRefused) {
  // A plain template with one item: count, texts and creation data varied.
  auto make = [](unsigned count, unsigned data_size, bool terminated) {
    Bytes t;
    // The fixed fields take 18 bytes, the empty menu and class names 4 and the title 4, which
    // makes 26; pad4 brings it to 28, where the item starts.
    t.d(0x80000000).d(0).w(count).w(0).w(0).w(10).w(10).w(0).w(0).text("T").pad4();
    // The item's rectangle is 1, 2, 3, 4 and its id 7. 0xFFFF announces that the class is an
    // ordinal, here 0x80.
    t.d(kChildVisible).d(0).w(1).w(2).w(3).w(4).w(7).w(0xFFFF).w(0x80);
    // Without its terminator the title is ended by the zero data size that follows, and then no
    // word is left for the size itself.
    if (terminated) t.text("OK"); else t.w('O').w('K');
    t.w(data_size);
    // At most four bytes are really written, so sizes of 5 and 0xFFFF promise more than the
    // template holds.
    for (unsigned i = 0; i < data_size && i < 4; ++i) t.b.push_back(0xAB);
    return t.b;
  };
  struct Case {
    unsigned count, data_size;
    bool terminated, ok;
  };
  // Just one item is present in each template, so counts of 2 and 0xFFFF run past the end. The two
  // accepted cases show that the template is otherwise well formed.
  const Case cases[] = {
      {1, 0, true, true}, {1, 4, true, true}, {2, 0, true, false}, {0xFFFF, 0, true, false},
      {1, 5, true, false}, {1, 0xFFFF, true, false}, {1, 0, false, false},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = make(c.count, c.data_size, c.terminated);
    KVDLG_TEMPLATE* d = kvplat_dlgtemplate_read(bytes.data(), static_cast<DWORD>(bytes.size()));
    EXPECT_EQ(d != nullptr, c.ok) << c.count << " " << c.data_size << " " << c.terminated;
    // Byte 3 is the last one of the creation data, so the whole block has to be reachable through
    // the item.
    if (d != nullptr && c.data_size == 4) {
      ASSERT_NE(d->items[0].data, nullptr);
      EXPECT_EQ(d->items[0].data[3], 0xAB);
      EXPECT_STREQ(d->items[0].title.name, "OK");
      EXPECT_EQ(d->items[0].id, 7u);
    }
    kvplat_dlgtemplate_free(d);
  }
}

// The menu tree as text: items in order, a popup's items in brackets.
std::string tree(const KVMENU_ITEM* items, DWORD count) {
  std::string out;
  for (DWORD i = 0; i < count; ++i) {
    const KVMENU_ITEM& it = items[i];
    // An entry reads text:id/flags/type/state, so "&Help:13/16384/0/0" has id 13 and flags 16384.
    // The text may be empty but not null, since a std::string is built from it.
    out += (i ? " " : "") + std::string(it.text) + ":" + std::to_string(it.id) + "/" + std::to_string(it.flags) +
           "/" + std::to_string(it.type) + "/" + std::to_string(it.state);
    // Only popups get the help id and brackets, even when the help id is 0, so a popup without
    // items would still differ from a plain item.
    if (it.popup) out += "/h" + std::to_string(it.helpid) + "[" + tree(it.items, it.count) + "]";
  }
  return out;
}

// In the expected trees the plain form fills flags and leaves type and state 0, while the extended
// form does the reverse. A popup has id 0 in the plain tree but can carry its own in the extended
// one, as 20 does.
TEST(MenuTemplate, PlainAndExtendedTrees) {
  struct Case {
    int id;
    bool extended;
    const char* want;
  };
  const Case cases[] = {
      {300, false, "&File:0/0/0/0/h0[&Open\tCtrl+O:10/0/0/0 :0/0/0/0 &Recent:0/0/0/0/h0[one:11/9/0/0] E&xit:12/64/0/0]"
                   " &Help:13/16384/0/0"},
      {301, true, "&Edit:20/0/0/0/h99[&Copy:21/0/512/4104 :0/0/2048/0] &View:22/0/0/0"},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = resource(c.id, RT_MENU);
    KVMENU_TEMPLATE* m = kvplat_menutemplate_read(bytes.data(), static_cast<DWORD>(bytes.size()));
    ASSERT_NE(m, nullptr) << c.id;
    EXPECT_EQ(m->extended, c.extended);
    EXPECT_EQ(tree(m->items, m->count), c.want);
    kvplat_menutemplate_free(m);
  }
}

TEST(MenuTemplate, NestingDepthAndEndMarks) {
  // depth levels of one popup each, the innermost with one plain item.
  auto nested = [](int depth, bool end_mark) {
    Bytes t;
    t.w(0).w(0);
    // A popup entry is flags and text without an id; the plain item below has an id between the
    // two. 0x80 marks the last item of a level, and as each level has one item, every popup
    // carries it. Depth 3 gives two popups around "x".
    for (int i = 1; i < depth; ++i) t.w(0x10 | 0x80).text("p");
    t.w(end_mark ? 0x80 : 0).w(5).text("x");
    return t.b;
  };
  struct Case {
    int depth;
    bool end_mark, ok;
  };
  // The limit itself is accepted and one level more refused. In the last case the innermost level
  // has no end mark, so the reader looks for another item and finds the end of the data.
  const Case cases[] = {{1, true, true}, {KVMENU_MAX_DEPTH, true, true}, {KVMENU_MAX_DEPTH + 1, true, false},
                        {3, false, false}};
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = nested(c.depth, c.end_mark);
    KVMENU_TEMPLATE* m = kvplat_menutemplate_read(bytes.data(), static_cast<DWORD>(bytes.size()));
    EXPECT_EQ(m != nullptr, c.ok) << c.depth;
    if (m != nullptr) {
      const KVMENU_ITEM* it = m->items;
      // Depth counts the innermost level too, so depth - 1 steps lead to the item with id 5; at
      // depth 1 it is the root item.
      for (int i = 1; i < c.depth; ++i) it = it->items;
      EXPECT_EQ(it->id, 5u);
    }
    kvplat_menutemplate_free(m);
  }
  Bytes version2;
  // The item is well formed and has its end mark, which leaves the version word 2 as the reason
  // for refusal.
  version2.w(2).w(0).w(0x80).w(1).text("a");
  EXPECT_EQ(kvplat_menutemplate_read(version2.b.data(), static_cast<DWORD>(version2.b.size())), nullptr);
  Bytes offset;
  offset.w(1).w(0x40).d(0);  // the items would start beyond the end
  EXPECT_EQ(kvplat_menutemplate_read(offset.b.data(), static_cast<DWORD>(offset.b.size())), nullptr);
}

// The answer is the number of entries, or -1 for a table without an end mark. The mark is not
// handed out: the last entry's flags are expected as a plain 1.
TEST(AcceleratorTable, EntriesThroughTheLastMark) {
  std::vector<unsigned char> bytes = resource(400, RT_ACCELERATOR);
  KVACCEL_ENTRY e[8] = {};
  ASSERT_EQ(kvplat_acceltable_read(bytes.data(), static_cast<DWORD>(bytes.size()), e, 8), 4);
  struct Want {
    int flags, key, cmd;
  };
  const Want want[] = {{15, 116, 500}, {0, 3, 501}, {0x10, 'a', 502}, {1, 'X', 503}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((std::vector<int>{e[i].flags, e[i].key, e[i].cmd}),
              (std::vector<int>{want[i].flags, want[i].key, want[i].cmd}))
        << i;
  }
  // Only max entries are stored; the count is still the table's.
  KVACCEL_ENTRY one[2] = {};
  // The array has room for two while max says 1, so a second entry stored by mistake would show up
  // in one[1].
  EXPECT_EQ(kvplat_acceltable_read(bytes.data(), static_cast<DWORD>(bytes.size()), one, 1), 4);
  EXPECT_EQ(one[1].key, 0);
  Bytes unmarked;
  // One whole entry of 8 bytes whose flags lack the end mark, so the reader would need another
  // entry after it.
  unmarked.w(1).w(2).w(3).w(0);
  EXPECT_EQ(kvplat_acceltable_read(unmarked.b.data(), 8, nullptr, 0), -1);
}

}  // namespace
