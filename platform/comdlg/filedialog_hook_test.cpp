// The file dialogs with the caller's hooks and templates: old style, where the
// caller's template is the dialog, and Explorer style, where the caller's
// part is a child dialog that gets the notifications.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comdlg_fixture.h"

namespace {

using kvtest::click;
using kvtest::look;
using kvtest::Script;
using kvtest::type;

// SetUp selects the second pair, so the file list starts with a.txt and b.txt.
constexpr char kFilter[] = "Excel\0*.xls\0Text\0*.txt\0";
constexpr int kHeaderBox = 2002;  // a check box of the callers' templates
constexpr WORD kGraphTemplate = 2000, kChildTemplate = 2001, kNameOnlyTemplate = 2003;

// What a caller's hook keeps: the flag its check box edits, and what it saw.
struct Request {
  int header = 0;
  // A count and not a flag, so that a second WM_INITDIALOG would show.
  int inits = 0;
  LPARAM init_param = 0;
  HWND init_window = nullptr;
  int ok_refusals = 0;  // CDN_FILEOK answers that keep the dialog
  int helps = 0;
  // Events in the order they came; the tests compare the whole list, so a missing, extra or
  // misplaced one fails.
  std::vector<std::string> seen;
};

// Valid once the hook has stored the pointer on WM_INITDIALOG. It went through a LONG there, so
// this relies on pointers that fit one.
Request* request_of(HWND hook_window) { return (Request*)(LONG_PTR)GetWindowLongA(hook_window, DWL_USER); }

// The hook of a graph's save dialog: the request in the window's DWL_USER, the
// header box set from it and read back on a click, the dialog centred.
UINT_PTR CALLBACK graph_hook(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  // lparam is the caller's OPENFILENAMEA in both styles. hdlg is the dialog itself in the old
  // style and the child in the Explorer style, where explorer_init passes the record on.
  if (msg == WM_INITDIALOG) {
    auto* req = (Request*)((LPOPENFILENAMEA)lparam)->lCustData;
    SetWindowLongA(hdlg, DWL_USER, (LONG)(LONG_PTR)req);
    // Without a request the hook ends the dialog and must return before the lines below use req.
    if (!req) {
      EndDialog(hdlg, -1);
      return TRUE;
    }
    ++req->inits;
    req->init_param = lparam;
    req->init_window = hdlg;
    CheckDlgButton(hdlg, kHeaderBox, req->header ? BST_CHECKED : BST_UNCHECKED);
    RECT r;
    GetWindowRect(hdlg, &r);
    // Half of what the window leaves free: 300 wide on a screen of 800 gives x = 250. An Explorer
    // child does not stay there, because place_child moves it after its WM_INITDIALOG.
    SetWindowPos(hdlg, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
  // The box has already changed when BN_CLICKED arrives, so its new state is what gets stored. The
  // hook still returns 0, leaving the message to the dialog too.
  if (msg == WM_COMMAND && LOWORD(wparam) == kHeaderBox && HIWORD(wparam) == BN_CLICKED)
    request_of(hdlg)->header = IsDlgButtonChecked(hdlg, kHeaderBox) == BST_CHECKED;
  return 0;
}

// ctx is a std::string here. The size plus 1 takes the NUL along: 17 characters of
// C:\fdlg\graph.txt make 18 bytes, well within the 128 of file_.
BOOL CALLBACK answer_file(int, LPOPENFILENAMEA ofn, void* ctx) {
  auto* answer = (const std::string*)ctx;
  memcpy(ofn->lpstrFile, answer->data(), answer->size() + 1);
  return TRUE;
}

class FileDialogHook : public kvtest::InFileTree {
 protected:
  void SetUp() override {
    InFileTree::SetUp();
    memset(file_, 0, sizeof file_);
    // The whole record is cleared, so no flag, hook, template or title of one case reaches the
    // next.
    ofn_ = {};
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFilter = kFilter;
    ofn_.nFilterIndex = 2;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = 128;
    // The hooks find the request through this pointer. Assigning a new Request to req_ afterwards
    // keeps its address, so the pointer stays good.
    ofn_.lCustData = (LPARAM)&req_;
    req_ = Request{};
  }
  // Adds no OK of its own: the hooks count or refuse presses, so each test spells out its own.
  BOOL save(std::vector<kvtest::Step> steps) {
    Script script(std::move(steps));
    return GetSaveFileNameA(&ofn_);
  }
  char file_[128];
  OPENFILENAMEA ofn_ = {};
  Request req_;
};

TEST_F(FileDialogHook, TheCallersTemplateIsTheDialogAndItsHookSeesIt) {
  const std::string answer = "C:\\fdlg\\graph.txt";
  const struct {
    const char* how;
    bool by_responder;  // the file-dialog responder answers, else the name is typed
  } cases[] = {{"typed", false}, {"file responder", true}};
  for (const auto& c : cases) {
    SetUp();
    ofn_.lpstrTitle = "Save graph data";
    // OFN_EXPLORER is not among these, so the template replaces the dialog and graph_hook runs on
    // the dialog window. The name graph.txt is not in the tree, so the overwrite prompt stays
    // quiet.
    ofn_.Flags = 0x8866;  // no read-only return, path must exist, template, hook, hide read-only, overwrite prompt
    ofn_.lpTemplateName = MAKEINTRESOURCEA(kGraphTemplate);
    ofn_.lpfnHook = graph_hook;
    if (c.by_responder) kvplat_set_file_dialog_responder(answer_file, (void*)&answer);
    HWND own_box = nullptr;
    std::string caption;
    std::vector<std::string> listed;
    bool centred = false;
    // The window is gone once save() returns, so what the test wants to know of it is copied out
    // while it is open.
    std::vector<kvtest::Step> steps = {look([&](HWND dlg) {
                                         own_box = GetDlgItem(dlg, kHeaderBox);
                                         char buf[64] = {};
                                         GetWindowTextA(dlg, buf, sizeof buf);
                                         caption = buf;
                                         listed = kvtest::list_items(dlg, lst1);
                                         RECT r;
                                         GetWindowRect(dlg, &r);
                                         centred = r.left == (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
                                       }),
                                       click(kHeaderBox)};
    // With the responder the script just clicks the box; name and acceptance come from
    // answer_file. header must still be 1, so the click has to be handled before the dialog ends.
    if (!c.by_responder) steps.insert(steps.end(), {type(edt1, "graph.txt"), click(IDOK)});
    EXPECT_TRUE(save(steps)) << c.how;
    EXPECT_STREQ(file_, answer.c_str()) << c.how;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.how;
    EXPECT_NE(own_box, nullptr) << c.how;
    EXPECT_EQ(caption, "Save graph data") << c.how;
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt"})) << c.how;
    EXPECT_TRUE(centred) << c.how;
    EXPECT_EQ(req_.inits, 1) << c.how;
    EXPECT_EQ(req_.init_param, (LPARAM)&ofn_) << c.how;
    EXPECT_EQ(req_.header, 1) << c.how;
    EXPECT_EQ(ofn_.nFilterIndex, 2u) << c.how;
    TearDown();
  }
}

TEST_F(FileDialogHook, AHookEndingTheDialogAtItsStart) {
  ofn_.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn_.lpTemplateName = MAKEINTRESOURCEA(kGraphTemplate);
  ofn_.lpfnHook = graph_hook;
  // A null request makes graph_hook end the dialog from its WM_INITDIALOG, before a step could
  // run. The call must fail and leave the name in file_ as it was.
  ofn_.lCustData = 0;
  strcpy(file_, "keep");
  EXPECT_FALSE(save({}));
  EXPECT_STREQ(file_, "keep");
}

// Takes the first OK press, and notes whether the dialog was filled when it started.
UINT_PTR CALLBACK taking_hook(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Static, because the later WM_COMMAND brings no record to find the request by. It serves one
  // dialog at a time.
  static Request* req;
  if (msg == WM_INITDIALOG) {
    req = (Request*)((LPOPENFILENAMEA)lparam)->lCustData;
    // The filter box must be filled before the hook gets WM_INITDIALOG; kFilter gives it two
    // entries.
    req->seen.push_back("filters " + std::to_string(SendDlgItemMessageA(hdlg, cmb1, CB_GETCOUNT, 0, 0)));
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wparam) == IDOK) {
    req->seen.push_back("ok");
    // True for the first press alone: "filters 2" and "ok" make two entries, and a nonzero return
    // keeps the message from the dialog. The second press makes three, returns 0 and is carried
    // out.
    return req->seen.size() == 2;
  }
  return 0;
}

TEST_F(FileDialogHook, AnOldStyleHookSeesMessagesFirst) {
  ofn_.Flags = OFN_ENABLEHOOK;
  ofn_.lpfnHook = taking_hook;
  EXPECT_TRUE(save({type(edt1, "a.txt"), click(IDOK), click(IDOK)}));
  EXPECT_EQ(req_.seen, (std::vector<std::string>{"filters 2", "ok", "ok"}));
  EXPECT_STREQ(file_, "C:\\fdlg\\a.txt");
}

TEST_F(FileDialogHook, TemplatesOfFewerControls) {
  // The template's memory handed over in place of a module.
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kNameOnlyTemplate), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  DWORD size = SizeofResource(nullptr, found);
  // Movable memory is reached through GlobalLock. It is unlocked again before the dialog gets the
  // handle, which takes the place of hInstance under OFN_ENABLETEMPLATEHANDLE.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  memcpy(GlobalLock(memory), LockResource(LoadResource(nullptr, found)), size);
  GlobalUnlock(memory);
  const struct {
    DWORD flags;
    HINSTANCE inst;
  } cases[] = {{OFN_ENABLETEMPLATE, nullptr}, {OFN_ENABLETEMPLATEHANDLE, (HINSTANCE)memory}};
  // Both ways of handing over the template must give the same dialog. The typed name is relative
  // and has a directory part, so it is completed from the current directory C:\fdlg.
  for (const auto& c : cases) {
    SetUp();
    ofn_.Flags = c.flags;
    ofn_.hInstance = c.inst;
    ofn_.lpTemplateName = MAKEINTRESOURCEA(kNameOnlyTemplate);
    std::string caption;
    EXPECT_TRUE(save({look([&](HWND dlg) {
                        char buf[64] = {};
                        GetWindowTextA(dlg, buf, sizeof buf);
                        caption = buf;
                      }),
                      type(edt1, "sub\\n.txt"), click(IDOK)}))
        << c.flags;
    EXPECT_STREQ(file_, "C:\\fdlg\\sub\\n.txt") << c.flags;
    EXPECT_EQ(caption, "Name only") << c.flags;  // without lpstrTitle the template's caption stays
    TearDown();
  }
  // The memory stays the caller's, so it is freed here, after the last dialog made from it.
  GlobalFree(memory);
}

TEST_F(FileDialogHook, RecordsAskingForWhatIsNotThere) {
  // No hook, no module, and templates by names that are not there.
  const struct {
    DWORD flags;
    LPCSTR name;
    DWORD error;
  } cases[] = {
      {OFN_ENABLEHOOK, nullptr, CDERR_NOHOOK},
      {OFN_ENABLETEMPLATE, nullptr, CDERR_NOTEMPLATE},
      {OFN_ENABLETEMPLATE, MAKEINTRESOURCEA(4321), CDERR_FINDRESFAILURE},
      {OFN_ENABLETEMPLATE | OFN_EXPLORER, "NOSUCH", CDERR_FINDRESFAILURE},
      {OFN_ENABLETEMPLATEHANDLE, nullptr, CDERR_NOHINSTANCE},
  };
  // The record is refused before a dialog could run, so no steps are given. lpfnHook is still null
  // from SetUp, which is what the first case needs.
  for (const auto& c : cases) {
    ofn_.Flags = c.flags;
    ofn_.lpTemplateName = c.name;
    ofn_.hInstance = nullptr;
    EXPECT_FALSE(save({})) << c.flags;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.flags;
  }
}

// The dialog answers with the text's length and its NUL, 8 for C:\fdlg. If the copied text does
// not match that, the size is returned in its place and shows up in the list of events.
std::string cdm_text(HWND dlg, UINT msg) {
  char buf[MAX_PATH] = {};
  LRESULT need = SendMessageA(dlg, msg, sizeof buf, (LPARAM)buf);
  return need == (LRESULT)strlen(buf) + 1 ? buf : "(size " + std::to_string(need) + ")";
}

// An Explorer hook that writes down what it is told and asks the dialog back;
// it refuses the first name OK takes.
UINT_PTR CALLBACK noting_hook(HWND child, UINT msg, WPARAM, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    auto* req = (Request*)((LPOPENFILENAMEA)lparam)->lCustData;
    // Kept on the child, where request_of finds it again for each notification.
    SetWindowLongA(child, DWL_USER, (LONG)(LONG_PTR)req);
    req->init_param = lparam;
    req->init_window = child;
    req->seen.push_back("init");
    return TRUE;
  }
  // Messages sent before WM_INITDIALOG leave here too, before the request is looked up.
  if (msg != WM_NOTIFY) return 0;
  auto* note = (LPOFNOTIFYA)lparam;
  Request* req = request_of(child);
  HWND dlg = GetParent(child);
  EXPECT_EQ(note->hdr.hwndFrom, dlg);
  EXPECT_EQ(note->lpOFN, (LPOPENFILENAMEA)req->init_param);
  switch (note->hdr.code) {
    case CDN_INITDONE: {
      // Four bytes cannot hold the 8 of C:\fdlg. The answer must be the size needed and the buffer
      // must stay as it was, which gives "8abc" in the list.
      char small[4] = "abc";
      LRESULT need = SendMessageA(dlg, CDM_GETFOLDERPATH, sizeof small, (LPARAM)small);
      req->seen.push_back("initdone " + cdm_text(dlg, CDM_GETFOLDERPATH) + " " + std::to_string(need) + small);
      break;
    }
    case CDN_FOLDERCHANGE: req->seen.push_back("folder " + cdm_text(dlg, CDM_GETFOLDERPATH)); break;
    // The name field has to be filled before this notification is sent, since CDM_GETSPEC reads
    // it.
    case CDN_SELCHANGE: req->seen.push_back("sel " + cdm_text(dlg, CDM_GETSPEC)); break;
    case CDN_FILEOK: {
      // The caller's buffer must already hold the full path at this point, the same one
      // CDM_GETFILEPATH gives.
      req->seen.push_back("fileok " + cdm_text(dlg, CDM_GETFILEPATH) + " " + note->lpOFN->lpstrFile);
      // With ok_refusals 1 the first name is refused and the count falls to 0; the second finds 0
      // and passes.
      bool refuse = req->ok_refusals-- > 0;
      // The answer travels in DWL_MSGRESULT and the TRUE below claims the message. 1 keeps the
      // dialog open, 0 lets it end.
      SetWindowLongA(child, DWL_MSGRESULT, refuse);
      return TRUE;
    }
  }
  return 0;
}

TEST_F(FileDialogHook, AnExplorerHookIsToldWhatHappens) {
  auto pick = [](int index) {
    return look([index](HWND dlg) {
      SendDlgItemMessageA(dlg, lst1, LB_SETCURSEL, index, 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, lst1));
    });
  };
  ofn_.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  ofn_.lpfnHook = noting_hook;
  req_.ok_refusals = 1;
  HWND dialog = nullptr, hook_parent = nullptr;
  // sub and .. are entered as directories, each giving a folder line. The OK after pick(1) is the
  // one refused, so a.txt can follow. The parent is asked for while the windows still exist.
  EXPECT_TRUE(save({look([&](HWND dlg) { dialog = dlg, hook_parent = GetParent(req_.init_window); }), type(edt1, "sub"), click(IDOK), type(edt1, ".."),
                    click(IDOK), pick(1), click(IDOK), type(edt1, "a.txt"), click(IDOK)}));
  // Typed names give no "sel" line; only the pick from the list does.
  EXPECT_EQ(req_.seen, (std::vector<std::string>{
                           "init",
                           "initdone C:\\fdlg 8abc",
                           "folder C:\\fdlg",
                           "folder C:\\fdlg\\sub",
                           "folder C:\\fdlg",
                           "sel b.txt",
                           "fileok C:\\fdlg\\b.txt C:\\fdlg\\b.txt",
                           "fileok C:\\fdlg\\a.txt C:\\fdlg\\a.txt",
                       }));
  EXPECT_STREQ(file_, "C:\\fdlg\\a.txt");
  EXPECT_EQ(req_.init_param, (LPARAM)&ofn_);
  EXPECT_EQ(hook_parent, dialog);
}

TEST_F(FileDialogHook, AnExplorerChildOfTheCallersTemplate) {
  ofn_.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn_.lpTemplateName = MAKEINTRESOURCEA(kChildTemplate);
  ofn_.lpfnHook = graph_hook;
  RECT child_rect = {}, dialog_client = {}, child_client = {};
  HWND parent_box = nullptr;
  auto click_child_box = look([&](HWND dlg) {
    HWND child = req_.init_window;
    GetWindowRect(child, &child_rect);
    // The two points of the RECT go from screen to dialog coordinates, to be compared with the
    // dialog's client area.
    MapWindowPoints(nullptr, dlg, (LPPOINT)&child_rect, 2);
    GetClientRect(dlg, &dialog_client);
    GetClientRect(child, &child_client);
    parent_box = GetDlgItem(dlg, kHeaderBox);
    // GetDlgItem finds direct children only, so the box has to be looked up in the child and
    // clicked there.
    SendMessageA(GetDlgItem(child, kHeaderBox), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(save({click_child_box, type(edt1, "b.txt"), click(IDOK)}));
  EXPECT_STREQ(file_, "C:\\fdlg\\b.txt");
  EXPECT_EQ(req_.header, 1);
  EXPECT_EQ(parent_box, nullptr);  // the box is the child's
  // The child sits below the dialog's own controls, which grew to hold it.
  EXPECT_EQ(child_rect.left, 0);
  EXPECT_GT(child_rect.top, 0);
  // place_child puts the child at the old client bottom and adds its height to the dialog: a
  // client area 200 high and a child of 50 give a child from 200 to 250 and a client bottom of
  // 250.
  EXPECT_EQ(child_rect.bottom, dialog_client.bottom);
  EXPECT_GT(child_client.bottom, 0);
}

// The bytes of a literal with its terminating NUL.
template <size_t N>
std::string bytes(const char (&s)[N]) {
  // The length is given because a string made from the pointer alone would stop at the first NUL,
  // after the directory.
  return std::string(s, N);
}

// A hook that keeps its data on the dialog, and, as the child of an Explorer
// dialog, also on the parent, whose procedure it replaces to serve Help.
WNDPROC g_parent_proc = nullptr;
const char kProp[] = "shPROP";

// The Help button belongs to the dialog, so its WM_COMMAND goes to the parent and not to the
// child's hook. Everything else must reach the replaced procedure, or the dialog would stop
// working.
LRESULT CALLBACK parent_subclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND && LOWORD(wparam) == pshHelp) {
    ++((Request*)GetPropA(hwnd, kProp))->helps;
    return 0;
  }
  return CallWindowProcA(g_parent_proc, hwnd, msg, wparam, lparam);
}

UINT_PTR CALLBACK subclassing_hook(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    auto* req = (Request*)((LPOPENFILENAMEA)lparam)->lCustData;
    SetPropA(hdlg, kProp, (HANDLE)req);
    // WS_CHILD tells the styles apart: an old-style hook runs on the dialog itself and has no
    // parent to subclass. The property goes on the parent first, since parent_subclass reads it as
    // soon as it is in place.
    if (GetWindowLongA(hdlg, GWL_STYLE) & WS_CHILD) {
      HWND parent = GetParent(hdlg);
      SetPropA(parent, kProp, (HANDLE)req);
      g_parent_proc = (WNDPROC)(LONG_PTR)SetWindowLongA(parent, GWL_WNDPROC, (LONG)(LONG_PTR)parent_subclass);
    }
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wparam) == pshHelp) {
    ++((Request*)GetPropA(hdlg, kProp))->helps;
    return TRUE;
  }
  return 0;
}

TEST_F(FileDialogHook, AHookThatSubclassesItsParent) {
  constexpr DWORD kChooser = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_HIDEREADONLY;
  const struct {
    DWORD flags;
    const char* typed;
    std::string file;  // with its terminating NULs
  } cases[] = {
      {kChooser, "c.doc", bytes("C:\\fdlg\\c.doc")},
      {kChooser | OFN_EXPLORER, "c.doc", bytes("C:\\fdlg\\c.doc")},
      {kChooser | OFN_ALLOWMULTISELECT, "a.txt c.doc", bytes("C:\\fdlg a.txt c.doc")},
      {kChooser | OFN_ALLOWMULTISELECT | OFN_EXPLORER, "\"a.txt\" \"c.doc\"", bytes("C:\\fdlg\0a.txt\0c.doc\0")},
  };
  for (const auto& c : cases) {
    SetUp();
    ofn_.Flags = c.flags;
    ofn_.lpfnHook = subclassing_hook;
    ofn_.lpstrFilter = "All\0*.*\0";
    ofn_.nFilterIndex = 1;
    // Cleared for each case, or the pointer left by an Explorer case would show up in the
    // old-style case after it.
    g_parent_proc = nullptr;
    bool parent_has_prop = false;
    // missing.txt is refused by OFN_FILEMUSTEXIST and leaves the dialog open for the second name.
    EXPECT_TRUE(save({click(pshHelp), look([&](HWND dlg) { parent_has_prop = GetPropA(dlg, kProp) != nullptr; }),
                      type(edt1, "missing.txt"), click(IDOK), type(edt1, c.typed), click(IDOK)}))
        << c.flags;
    // Compared by length, because a string comparison would end at the NUL behind the directory
    // and miss the names.
    EXPECT_EQ(std::string(file_, c.file.size()), c.file) << c.flags;
    // One press must be counted once, by the hook in the old style and by parent_subclass in the
    // other.
    EXPECT_EQ(req_.helps, 1) << c.flags;
    EXPECT_TRUE(parent_has_prop) << c.flags;
    EXPECT_EQ(g_parent_proc != nullptr, (c.flags & OFN_EXPLORER) != 0) << c.flags;
    TearDown();
  }
}

TEST_F(FileDialogHook, AReadOnlyFileRefusedWhenAskedTo) {
  HANDLE h = CreateFileA("C:\\fdlg\\ro.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  ASSERT_TRUE(SetFileAttributesA("C:\\fdlg\\ro.txt", FILE_ATTRIBUTE_READONLY));
  const struct {
    // With the flag ro.txt is refused and the dialog goes on to a.txt. Without it the first OK
    // ends the dialog and the remaining steps go unused.
    DWORD flags;
    const char* file;
  } cases[] = {{OFN_NOREADONLYRETURN, "C:\\fdlg\\a.txt"}, {0, "C:\\fdlg\\ro.txt"}};
  for (const auto& c : cases) {
    ofn_.Flags = c.flags;
    EXPECT_TRUE(save({type(edt1, "ro.txt"), click(IDOK), type(edt1, "a.txt"), click(IDOK)})) << c.flags;
    EXPECT_STREQ(file_, c.file) << c.flags;
  }
  // DeleteFileA fails on a read-only file, so the attribute is taken off first.
  SetFileAttributesA("C:\\fdlg\\ro.txt", FILE_ATTRIBUTE_NORMAL);
  DeleteFileA("C:\\fdlg\\ro.txt");
}

}  // namespace
