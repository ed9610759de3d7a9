// Objects of the test document server inserted into a control by class,
// from a ".kvd" file and from a dialog choice with an icon picture, saved to
// a blob that an independent reader opens, loaded into another control and
// equal; the refusals of the insertion.
#include "kvolecontrol_docfixture.h"

#include <sys/stat.h>

#include <fstream>
#include <initializer_list>

#include "command_output.h"
#include "dialog_driver.h"
#include "filled_metafile.h"
#include "kvplat_screenshot.h"
#include "ob_session.h"
#include "ole/api/kvroicontrol.h"
#include "ole/api/kvroiinsert.h"
#include "ole/kvoleobject_local.h"
#include "testdoc_server.h"

namespace {

struct Insertion : oletest::DocumentControls {
  // The blob of the control loaded into the other one; what olefile lists
  // of it (root class id, then the entries).
  std::string round_trip() {
    void* blob = nullptr;
    EXPECT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &blob));
    if (blob == nullptr) return "";
    uint32_t size = 0;
    memcpy(&size, blob, 4);
    const std::string file = dir + "/object.cfb";
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(blob) + 4, size);
    EXPECT_EQ(0, KvOleLoadFromBlob(other, blob));
    return kvtest::CommandOutput("/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n"
                                 "print(o.root.clsid)\nprint(sorted('/'.join(e) for e in o.listdir()))\" '" +
                                 file + "' 2>&1");
  }
};

constexpr const char* kDocClass = "6B7C0110-4B56-11D2-9E31-0060084B5670";

TEST_F(Insertion, AnObjectInsertedByClassSavesToABlobAndLoadsBackEqual) {
  KvOleInsertClassRecord record{};
  strcpy(record.class_name, KVTESTDOC_PROGID);
  ASSERT_EQ(0, KVROI_ControlInsertClass(c, &record));
  ASSERT_NE(nullptr, c->object);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_EMBEDDED), c->kind);
  const std::string listing = round_trip();
  if (listing.find("No module") == std::string::npos) {
    // The object's text, and the presentation its cache keeps for the
    // content the insertion asked to draw.
    EXPECT_EQ(std::string(kDocClass) + "\n['\\x02OlePres000', '" KVTESTDOC_STREAM "']\n", listing);
  }
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(text_of(c), text_of(other));
  char name[64] = "";
  EXPECT_EQ(0, KVOLECONTROL_UserClassName(other, name, sizeof name));
  EXPECT_STREQ(KVTESTDOC_USER_TYPE, name);
}

// The colour at the middle of the control drawn into a white window, with
// a margin of 10 pixels left white; with a name, a PNG of the window in the
// test output.
COLORREF drawn_middle(KVOLECONTROL* control, const char* png = nullptr) {
  HWND shown = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 120, nullptr, nullptr, nullptr,
                               nullptr);
  if (shown == nullptr) return CLR_INVALID;
  HDC dc = GetDC(shown);
  RECT all = {0, 0, 120, 120};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT place = {10, 10, 110, 110};
  EXPECT_EQ(0, KVOLECONTROL_Draw(control, dc, &place));
  const COLORREF middle = GetPixel(dc, 60, 60);
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 5, 5)) << "drawn inside the place only";
  ReleaseDC(shown, dc);
  if (png != nullptr) {
    const std::string out = KV_BIN_DIR "/../test-output";
    mkdir(out.c_str(), 0755);
    EXPECT_TRUE(kvplat_screenshot(shown, (out + "/" + png).c_str()));
  }
  DestroyWindow(shown);
  return middle;
}

// An accepted choice with an icon picture: the control draws that picture
// (a PNG of the drawing is left in the test output) and the picture, the
// caller's, is freed. The object keeps it in its storage (a presentation
// of the icon aspect, as an independent reader sees it), and the control
// it is loaded into draws it too.
TEST_F(Insertion, TheChosenIconPictureIsDrawnAndGoesWithTheObjectThroughTheBlob) {
  KVROI_OLEUIINSERTOBJECT choice{};
  choice.file_name = choice.file_buffer;
  choice.file_capacity = KVROI_INSERT_FILE_CHARS;
  choice.create_new = 1;
  choice.display_as_icon = 1;
  choice.clsid = CLSID KVTESTDOC_CLSID_INIT;
  choice.icon_picture = filled_picture(RGB(200, 0, 0));
  ASSERT_EQ(0, KVOLECONTROL_SetDisplayType(c, KVOLECONTROL_ICON));
  ASSERT_EQ(0, KVOLECONTROL_InsertFromDialogResult(c, &choice, nullptr));
  ASSERT_NE(nullptr, c->object);
  EXPECT_EQ(static_cast<DWORD>(DVASPECT_ICON), c->format.dwAspect);
  EXPECT_EQ(0u, GlobalSize(choice.icon_picture)) << "the picture is freed";
  EXPECT_EQ(RGB(200, 0, 0), drawn_middle(c, "ole_dialog_icon_aspect.png"));
  ASSERT_EQ(0, KVOLECONTROL_SetDisplayType(other, KVOLECONTROL_ICON));
  void* blob = nullptr;
  ASSERT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &blob));
  uint32_t size = 0;
  memcpy(&size, blob, 4);
  const std::string file = dir + "/icon.cfb";
  std::ofstream(file, std::ios::binary).write(static_cast<const char*>(blob) + 4, size);
  ASSERT_EQ(0, KvOleLoadFromBlob(other, blob));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(RGB(200, 0, 0), drawn_middle(other));
  // Each presentation stream: its clipboard format and aspect.
  const std::string listing = kvtest::CommandOutput(
      "/usr/bin/python3 -c \"import olefile,struct,sys\no=olefile.OleFileIO(sys.argv[1])\n"
      "for e in sorted(o.listdir()):\n  if e[0].startswith('\\x02OlePres'):\n"
      "    b=o.openstream(e).read(); print(e[0][1:], struct.unpack('<I',b[4:8])[0], struct.unpack('<I',b[12:16])[0])\" '" +
      file + "' 2>&1");
  if (listing.find("No module") == std::string::npos) {
    EXPECT_EQ("OlePres000 3 1\nOlePres001 3 4\n", listing) << "the content, then the icon";
  }
}

TEST_F(Insertion, AnObjectInsertedFromAFileKeepsItsTextThroughTheBlob) {
  const std::string file = dir + "/letter.kvd";
  std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
  KvOleInsertRecord record{};
  strcpy(record.file_name, file.c_str());
  ASSERT_EQ(0, KVROI_ControlInsert(c, &record));
  ASSERT_NE(nullptr, c->object);
  const std::string text = text_of(c);
  EXPECT_NE(std::string::npos, text.find("Hello"));
  EXPECT_NE(std::string::npos, text.find("World"));
  round_trip();
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(text, text_of(other));
}

TEST_F(Insertion, ALinkToAnItemOfAFileNamesItAfterTheBangAndLoadsBackLinked) {
  const std::string file = dir + "/letter.kvd";
  std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
  KvOleInsertRecord record{};
  record.link = 1;
  strcpy(record.file_name, file.c_str());
  strcpy(record.item_name, "second");
  ASSERT_EQ(0, KVROI_ControlInsert(c, &record));
  ASSERT_NE(nullptr, c->object);
  ASSERT_NE(nullptr, c->link);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_LINKED), c->kind);
  char* name = nullptr;
  ASSERT_EQ(0, KVOLECONTROL_GetLinkItem(c, session.ctx(), &name));
  ASSERT_NE(nullptr, name);
  const std::string display = name;
  EXPECT_EQ("!second", display.substr(display.size() - 7));
  round_trip();
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_LINKED), other->kind);
  char* again = nullptr;
  ASSERT_EQ(0, KVOLECONTROL_GetLinkItem(other, session.ctx(), &again));
  EXPECT_EQ(display, std::string(again != nullptr ? again : ""));
}

TEST_F(Insertion, RefusedInsertionsAnswerTheirCodesAndLeaveTheControlEmpty) {
  KvOleInsertClassRecord unknown{};
  strcpy(unknown.class_name, "KvTest.NoSuchClass");
  EXPECT_EQ(-1, static_cast<int16_t>(KVROI_ControlInsertClass(c, &unknown) & 0xFFFF));
  EXPECT_EQ(nullptr, c->object);
  KvOleInsertRecord missing{};
  strcpy(missing.file_name, (dir + "/none.kvd").c_str());
  EXPECT_EQ(-1, static_cast<int16_t>(KVROI_ControlInsert(c, &missing) & 0xFFFF));
  EXPECT_EQ(nullptr, c->object);
  // The insert-object dialog answers cancelled.
  {
    kvtest::DialogDriver driver(IDOK, [](HWND, LONG_PTR*) { return KVPLAT_MODAL_CANCEL; });
    KvOleInsertRecord dialog{};
    EXPECT_EQ(1, static_cast<int16_t>(KVROI_ControlInsert(c, &dialog) & 0xFFFF));
  }
  // Opening a file that is no compound file without conversion.
  const std::string text = dir + "/plain.txt";
  std::ofstream(text) << "plain";
  KvOleOpenRecord open{};
  strcpy(open.name, text.c_str());
  EXPECT_EQ(-1, static_cast<int16_t>(KVROI_ControlOpen(c, &open) & 0xFFFF));
  EXPECT_EQ(static_cast<uint16_t>(-4057), static_cast<uint32_t>(KVROI_ControlOpen(c, &open)) >> 16);
}

// The clipboard holding an embedding's data, then a link's as well, then a
// picture only, as the paste queries of an empty control answer it for
// each setting of the contents allowed (0 embedded only, 1 linked only, 2
// either).
void put_on_clipboard(std::initializer_list<const char*> formats) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (const char* name : formats) {
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, 16);
    const UINT format = name != nullptr ? RegisterClipboardFormatA(name) : CF_TEXT;
    SetClipboardData(format, data);
  }
  CloseClipboard();
}

// A picture alone on the clipboard (a DIB another program put there)
// pastes as a static picture object that the control draws.
TEST_F(Insertion, ADibOnTheClipboardPastesAsAStaticPicture) {
  const BITMAPINFOHEADER header = {sizeof header, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const DWORD green = 0x0000A000;  // B, G, R, 0 in memory
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof header + 4 * sizeof green);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(dib));
  memcpy(bytes, &header, sizeof header);
  for (int k = 0; k < 4; ++k) memcpy(bytes + sizeof header + 4 * k, &green, sizeof green);
  GlobalUnlock(dib);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_DIB, dib);
  CloseClipboard();
  ASSERT_EQ(0, KVROI_ControlClipboardPaste(other));
  ASSERT_NE(nullptr, other->object);
  CLSID clsid{};
  ASSERT_EQ(S_OK, other->object->lpVtbl->GetUserClassID(other->object, &clsid));
  const CLSID kStaticDib = {0x00000316, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  EXPECT_EQ(0, memcmp(&clsid, &kStaticDib, sizeof clsid));
  EXPECT_EQ(RGB(0, 0xA0, 0), drawn_middle(other));
  ASSERT_NO_FATAL_FAILURE(put_on_clipboard({}));
}

TEST_F(Insertion, ThePasteQueriesFollowTheContentsAllowed) {
  struct Answers {
    int32_t paste, link, special;
  };
  const struct {
    std::initializer_list<const char*> formats;
    Answers allowed[3];
  } cases[] = {
      {{"Native"}, {{1, 0, 1}, {0, 0, 0}, {1, 0, 1}}},
      {{"Native", "Link Source"}, {{1, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
      {{"Link Source"}, {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}}},
      {{nullptr}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},  // a text: nothing to embed or link
  };
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; ++n) {
    ASSERT_NO_FATAL_FAILURE(put_on_clipboard(cases[n].formats));
    for (uint32_t allowed = 0; allowed < 3; ++allowed) {
      other->contents_allowed = allowed;
      Answers got{-1, -1, -1};
      EXPECT_EQ(0, KVROI_ControlCanPaste(other, &got.paste));
      EXPECT_EQ(0, KVROI_ControlCanPasteLink(other, &got.link));
      EXPECT_EQ(0, KVROI_ControlCanPasteSpecial(other, &got.special));
      const Answers& want = cases[n].allowed[allowed];
      EXPECT_EQ(want.paste, got.paste) << "case " << n << " allowed " << allowed;
      EXPECT_EQ(want.link, got.link) << "case " << n << " allowed " << allowed;
      EXPECT_EQ(want.special, got.special) << "case " << n << " allowed " << allowed;
    }
  }
  ASSERT_NO_FATAL_FAILURE(put_on_clipboard({}));
  int32_t flag = 7;
  EXPECT_EQ(KVOLE_E_NO_CONTROL, KVROI_ControlCanPaste(nullptr, &flag));
}

}  // namespace
