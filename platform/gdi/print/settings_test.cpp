// The virtual printers in win.ini, opening them, their settings records,
// the properties dialog and what DeviceCapabilitiesA answers.
#include <vector>

#include "print_fixture.h"

namespace {

using kvprinttest::PrintRoot;

// The size expected of a whole settings record: 156 bytes of dmSize and 8 of dmDriverExtra, 164 in
// all. Buffer places its guard bytes by the same sum.
constexpr int kRecordSize = 156 + 8;

std::string profile(const char* section, const char* key) {
  char buf[300];
  GetProfileStringA(section, key, "", buf, sizeof buf);
  return buf;
}

// The inner braces end the first root before the second one is built, so the entries are first
// written by the module and then partly set by the test. In the second half only the entry for KV
// PDF is left for install_printers to add.
TEST(Printers, AreWrittenIntoWinIniWhenAbsentAndKeptWhenPresent) {
  {
    PrintRoot root;
    HANDLE h = nullptr;
    // OpenPrinterA runs install_printers before it looks up the name, so this one call is enough
    // to write all three entries checked below.
    ASSERT_TRUE(OpenPrinterA((LPSTR) "KV PDF", &h, nullptr));
    ClosePrinter(h);
    EXPECT_EQ(profile("devices", "KV PDF"), "kvpdf,FILE:");
    EXPECT_EQ(profile("devices", "KV PNG"), "kvpng,FILE:");
    EXPECT_EQ(profile("windows", "device"), "KV PDF,kvpdf,FILE:");
  }
  PrintRoot root;
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PNG,kvpng,LPT1:"));
  ASSERT_TRUE(WriteProfileStringA("devices", "KV PNG", "kvpng,LPT1:"));
  char name[64];
  DWORD size = sizeof name;
  // Installing skips a key that already has a value, so the LPT1: entries survive. The name is
  // what stands before the first comma: "KV PNG,kvpng,LPT1:" gives "KV PNG".
  ASSERT_TRUE(GetDefaultPrinterA(name, &size));
  EXPECT_STREQ(name, "KV PNG");
  // The count includes the terminating null: six characters and one.
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(profile("windows", "device"), "KV PNG,kvpng,LPT1:");
  EXPECT_EQ(profile("devices", "KV PNG"), "kvpng,LPT1:");
  EXPECT_EQ(profile("devices", "KV PDF"), "kvpdf,FILE:");
  // A buffer that is too small makes the call fail, yet the size needed is still stored, so a
  // caller can allocate 7 and ask again.
  size = 3;
  EXPECT_FALSE(GetDefaultPrinterA(name, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 7u);
}

TEST(Printers, OnlyInstalledNamesOpenAndEachHandleClosesOnce) {
  PrintRoot root;
  // A value other than null to start with, so that the check below shows a failed open resetting
  // the handle.
  HANDLE h = (HANDLE)1;
  EXPECT_FALSE(OpenPrinterA((LPSTR) "Elsewhere", &h, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(h, nullptr);
  // Names are compared without regard to case, so this finds "KV PNG".
  ASSERT_TRUE(OpenPrinterA((LPSTR) "kv png", &h, nullptr));
  // With no mode flags the call only answers how many bytes a record takes.
  EXPECT_EQ(DocumentPropertiesA(nullptr, h, nullptr, nullptr, nullptr, 0), kRecordSize);
  EXPECT_TRUE(ClosePrinter(h));
  // The first close took the handle out of the set of open ones. The second finds nothing to erase
  // and returns before it would delete.
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(DocumentPropertiesA(nullptr, h, nullptr, nullptr, nullptr, 0), -1);
}

// An open printer for one test.
class Opened {
 public:
  // The result is not checked here. A failed open leaves h_ null, and the destructor then closes
  // nothing.
  explicit Opened(const char* name) { OpenPrinterA((LPSTR)name, &h_, nullptr); }
  ~Opened() {
    if (h_) ClosePrinter(h_);
  }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_ = nullptr;
};

// A settings buffer with guard bytes after the record.
struct Buffer {
  // The whole buffer is filled with 0xAB, the record's part too. Bytes 164 to 195 show a write
  // past the end, and an untouched byte 0 shows that no record was written.
  std::vector<unsigned char> bytes = std::vector<unsigned char>(kRecordSize + 32, 0xAB);
  DEVMODEA* dm() { return (DEVMODEA*)bytes.data(); }
  bool guard_intact() const {
    for (size_t i = kRecordSize; i < bytes.size(); ++i)
      if (bytes[i] != 0xAB) return false;
    return true;
  }
};

TEST(DocumentProperties, WritesTheDefaultsWithinTheSizeItAnswers) {
  PrintRoot root;
  Opened p("KV PDF");
  Buffer out;
  ASSERT_EQ(DocumentPropertiesA(nullptr, p.get(), nullptr, out.dm(), nullptr, DM_OUT_BUFFER), IDOK);
  const DEVMODEA& dm = *out.dm();
  EXPECT_STREQ((const char*)dm.dmDeviceName, "KV PDF");
  EXPECT_EQ(dm.dmSize, 156);
  EXPECT_EQ(dm.dmDriverExtra, 8);
  EXPECT_EQ(dm.dmSpecVersion, DM_SPECVERSION);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  // Paper measures are in tenths of a millimetre: 2100 by 2970 is the 210 by 297 mm of A4.
  EXPECT_EQ(dm.dmPaperWidth, 2100);
  EXPECT_EQ(dm.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmPrintQuality, 300);
  EXPECT_EQ(dm.dmCopies, 1);
  EXPECT_STREQ((const char*)dm.dmFormName, "A4");
  EXPECT_TRUE(dm.dmFields & DM_ORIENTATION && dm.dmFields & DM_PAPERSIZE && dm.dmFields & DM_PRINTQUALITY);
  EXPECT_TRUE(out.guard_intact());
}

TEST(DocumentProperties, MergesOnlyTheFieldsTheInputNames) {
  PrintRoot root;
  Opened p("KV PNG");
  Buffer defaults;
  ASSERT_EQ(DocumentPropertiesA(nullptr, p.get(), nullptr, defaults.dm(), nullptr, DM_OUT_BUFFER), IDOK);
  // A case sets four input fields but names at most one in its mask, so a value taken without its
  // flag shows up as a wrong result. The length is never set in the input: it stays 2970 from the
  // defaults, and 2794 in the paper case must therefore come from the paper code.
  struct Case {
    const char* what;
    DWORD fields;
    short orientation, paper, quality, copies;
    // What comes out.
    short want_orientation, want_paper, want_quality, want_copies, want_length;
  } cases[] = {
      {"nothing named", 0, DMORIENT_LANDSCAPE, DMPAPER_LETTER, DMRES_HIGH, 5, DMORIENT_PORTRAIT, DMPAPER_A4, 300, 1, 2970},
      {"orientation", DM_ORIENTATION, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 0, 0, DMORIENT_LANDSCAPE, DMPAPER_A4, 300, 1,
       2970},
      {"paper", DM_PAPERSIZE, 0, DMPAPER_LETTER, 0, 0, DMORIENT_PORTRAIT, DMPAPER_LETTER, 300, 1, 2794},
      {"unknown paper", DM_PAPERSIZE, 0, 999, 0, 0, DMORIENT_PORTRAIT, DMPAPER_A4, 300, 1, 2970},
      {"high quality", DM_PRINTQUALITY, 0, 0, DMRES_HIGH, 0, DMORIENT_PORTRAIT, DMPAPER_A4, 600, 1, 2970},
      {"draft quality", DM_PRINTQUALITY, 0, 0, DMRES_DRAFT, 0, DMORIENT_PORTRAIT, DMPAPER_A4, 150, 1, 2970},
      {"copies", DM_COPIES, 0, 0, 0, 3, DMORIENT_PORTRAIT, DMPAPER_A4, 300, 3, 2970},
  };
  for (const Case& c : cases) {
    // Each case starts from the defaults again, so no field of an earlier case carries over.
    DEVMODEA in = *defaults.dm();
    in.dmFields = c.fields;
    in.dmOrientation = c.orientation;
    in.dmPaperSize = c.paper;
    in.dmPrintQuality = c.quality;
    in.dmCopies = c.copies;
    Buffer out;
    ASSERT_EQ(DocumentPropertiesA(nullptr, p.get(), nullptr, out.dm(), &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK)
        << c.what;
    EXPECT_EQ(out.dm()->dmOrientation, c.want_orientation) << c.what;
    EXPECT_EQ(out.dm()->dmPaperSize, c.want_paper) << c.what;
    EXPECT_EQ(out.dm()->dmPrintQuality, c.want_quality) << c.what;
    EXPECT_EQ(out.dm()->dmCopies, c.want_copies) << c.what;
    EXPECT_EQ(out.dm()->dmPaperLength, c.want_length) << c.what;
    EXPECT_TRUE(out.guard_intact()) << c.what;
  }
}

TEST(DocumentProperties, RefusesARecordOfAnotherSize) {
  PrintRoot root;
  Opened p("KV PDF");
  Buffer defaults;
  ASSERT_EQ(DocumentPropertiesA(nullptr, p.get(), nullptr, defaults.dm(), nullptr, DM_OUT_BUFFER), IDOK);
  // Each pair departs from the accepted 156 and 8 in one value: a shorter public part, no driver
  // bytes, or too many of them.
  for (auto [size, extra] : {std::pair<WORD, WORD>{148, 8}, {156, 0}, {156, 64}}) {
    DEVMODEA in = *defaults.dm();
    in.dmSize = size;
    in.dmDriverExtra = extra;
    Buffer out;
    EXPECT_EQ(DocumentPropertiesA(nullptr, p.get(), nullptr, out.dm(), &in, DM_IN_BUFFER | DM_OUT_BUFFER), -1)
        << size << " " << extra;
    // A written record would begin with the device name, so this byte would be 'K', not the fill
    // value. The input has to be checked before any output.
    EXPECT_EQ(out.bytes[0], 0xAB) << "nothing written";
  }
}

// Answers the properties dialog: checks it, then clicks the controls in turn.
struct DialogScript {
  // The control ids to click, in order; next is the index of the one to give out.
  std::vector<LONG_PTR> clicks;
  size_t next = 0;
  std::string caption, cls;
  static int CALLBACK answer(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* s = (DialogScript*)ctx;
    // Other modal loops are passed on, so they use up none of the script's clicks.
    if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
    char text[128];
    GetClassNameA(loop->hwnd, text, sizeof text);
    s->cls = text;
    GetWindowTextA(loop->hwnd, text, sizeof text);
    s->caption = text;
    // A dialog still asking after the last click is cancelled, which keeps the index within the
    // vector.
    if (s->next >= s->clicks.size()) return KVPLAT_MODAL_CANCEL;
    *value = s->clicks[s->next++];
    return KVPLAT_MODAL_CLICK;
  }
};

TEST(DocumentProperties, PromptsWithAPropertiesDialogThatOkOrCancelEnds) {
  PrintRoot root;
  Opened p("KV PDF");
  constexpr LONG_PTR kLandscapeButton = 1057;
  // The orientation of the cancelled case is a filler: that branch checks only that the output is
  // untouched.
  struct Case {
    std::vector<LONG_PTR> clicks;
    LONG answer;
    short orientation;
  } cases[] = {
      {{kLandscapeButton, IDOK}, IDOK, DMORIENT_LANDSCAPE},
      {{IDOK}, IDOK, DMORIENT_PORTRAIT},
      {{kLandscapeButton, IDCANCEL}, IDCANCEL, 0},
  };
  for (const Case& c : cases) {
    DialogScript script;
    script.clicks = c.clicks;
    // The responder holds a pointer to this turn's script, so it is taken away again before the
    // script goes out of scope.
    kvplat_set_modal_responder(DialogScript::answer, &script);
    Buffer out;
    LONG r = DocumentPropertiesA(nullptr, p.get(), nullptr, out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
    kvplat_set_modal_responder(nullptr, nullptr);
    EXPECT_EQ(r, c.answer);
    // The class name Windows gives its standard dialogs.
    EXPECT_EQ(script.cls, "#32770");
    EXPECT_EQ(script.caption, "KV PDF Properties");
    if (c.answer == IDOK)
      EXPECT_EQ(out.dm()->dmOrientation, c.orientation);
    else
      EXPECT_EQ(out.bytes[0], 0xAB) << "nothing written after Cancel";
  }
}

TEST(DeviceCapabilities, ListThePapersBinsAndResolutions) {
  PrintRoot root;
  // Without an output buffer the call answers the number of papers, which sizes the three arrays.
  int n = DeviceCapabilitiesA("KV PDF", "FILE:", DC_PAPERS, nullptr, nullptr);
  ASSERT_GT(n, 0);
  std::vector<WORD> codes(n);
  std::vector<POINT> sizes(n);
  // A paper name takes a fixed 64 characters, so name i begins at 64 * i.
  std::vector<char> names(64 * n);
  EXPECT_EQ(DeviceCapabilitiesA("KV PDF", "FILE:", DC_PAPERS, (LPSTR)codes.data(), nullptr), n);
  EXPECT_EQ(DeviceCapabilitiesA("KV PDF", "FILE:", DC_PAPERSIZE, (LPSTR)sizes.data(), nullptr), n);
  EXPECT_EQ(DeviceCapabilitiesA("KV PDF", "FILE:", DC_PAPERNAMES, names.data(), nullptr), n);
  struct Known {
    WORD code;
    const char* name;
    LONG w, h;
  } known[] = {{DMPAPER_A4, "A4", 2100, 2970}, {DMPAPER_LETTER, "Letter", 2159, 2794}, {DMPAPER_A3, "A3", 2970, 4200}};
  // Papers are found by code, not by position. One index then serves all three arrays, so the
  // three queries must list the papers in the same order.
  for (const Known& k : known) {
    auto at = std::find(codes.begin(), codes.end(), k.code);
    ASSERT_NE(at, codes.end()) << k.name;
    size_t i = at - codes.begin();
    EXPECT_STREQ(&names[64 * i], k.name);
    EXPECT_EQ(sizes[i].x, k.w) << k.name;
    EXPECT_EQ(sizes[i].y, k.h) << k.name;
  }
  WORD bins[4];
  EXPECT_EQ(DeviceCapabilitiesA("KV PNG", nullptr, DC_BINS, (LPSTR)bins, nullptr), 1);
  EXPECT_EQ(bins[0], DMBIN_AUTO);
  LONG res[8];
  // The answer counts pairs of horizontal and vertical resolution, so 3 means six LONGs are
  // filled.
  ASSERT_EQ(DeviceCapabilitiesA("KV PNG", nullptr, DC_ENUMRESOLUTIONS, (LPSTR)res, nullptr), 3);
  EXPECT_EQ(std::vector<LONG>(res, res + 6), (std::vector<LONG>{600, 600, 300, 300, 150, 150}));
  // Capabilities answered by the return value alone. DC_SIZE and DC_EXTRA together make up
  // kRecordSize.
  const struct {
    WORD cap;
    int want;
  } single[] = {{DC_ORIENTATION, 90}, {DC_SIZE, 156}, {DC_EXTRA, 8}, {DC_VERSION, DM_SPECVERSION}, {DC_COLORDEVICE, 1}};
  for (const auto& s : single) EXPECT_EQ(DeviceCapabilitiesA("KV PDF", nullptr, s.cap, nullptr, nullptr), s.want) << s.cap;
  EXPECT_GT(DeviceCapabilitiesA("KV PDF", nullptr, DC_COPIES, nullptr, nullptr), 1);
  // An unknown printer and an unknown capability both answer -1.
  EXPECT_EQ(DeviceCapabilitiesA("Elsewhere", nullptr, DC_PAPERS, nullptr, nullptr), -1);
  EXPECT_EQ(DeviceCapabilitiesA("KV PDF", nullptr, 9999, nullptr, nullptr), -1);
}

}  // namespace
