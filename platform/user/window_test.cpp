// Windows: the creation and destruction sequences, links, window data,
// subclassing, text and properties.
#include "wm_fixture.h"

#include <string.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "errhandlingapi.h"
#include "kvplat_props.h"
#include "winatom.h"
#include "processthreadsapi.h"
#include "winerror.h"

namespace {

using WindowTest = WmTest;

// Keeps the order of the log, so comparing the result with a list checks the sequence as well as
// the messages.
std::vector<UINT> msgs_of(const std::vector<Seen>& seen, HWND hwnd) {
  std::vector<UINT> out;
  for (const Seen& s : seen)
    if (s.hwnd == hwnd) out.push_back(s.msg);
  return out;
}

TEST_F(WindowTest, CreationSendsTheSequenceOfItsKind) {
  HWND parent = make();
  // None of the styles has WS_VISIBLE, so ShowWindow is not reached and the lists end with
  // WM_MOVE. WM_GETMINMAXINFO goes to the overlapped window alone, being neither child nor popup.
  struct Case {
    DWORD style;
    bool child;
    std::vector<UINT> expected;
    std::vector<UINT> to_parent;  // the only messages to another window
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, false, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, {}},
      {WS_POPUP, false, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, {}},
      {WS_CHILD, true, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, {WM_PARENTNOTIFY}},
  };
  for (const Case& c : cases) {
    // Drops what earlier windows were sent, including the messages of making the parent, so the
    // log holds one creation.
    forget();
    HWND h = make(c.style, c.child ? parent : nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(c.expected, msgs_of(log(), h)) << std::hex << c.style;
    EXPECT_EQ(c.to_parent, msgs_of(log(), parent)) << std::hex << c.style;
    // The two lists cover the new window and the parent; the total would be larger if a third
    // window had been sent something.
    EXPECT_EQ(c.expected.size() + c.to_parent.size(), log().size()) << "no message to another window";
  }
}

// A window that hides its vertical bar while it is created (an empty
// range) hears the client size without the bar.
int g_sized_width = -1;
LRESULT CALLBACK bar_hider(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Runs between WM_CREATE and WM_SIZE of the same creation. CreateWindowExA reads the client
  // rectangle again after WM_CREATE, so WM_SIZE can carry the width without the bar.
  if (msg == WM_CREATE) SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  if (msg == WM_SIZE) g_sized_width = LOWORD(lp);
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(WindowTest, TheSizeAfterCreationIsTheClientAreaWMCreateLeft) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = bar_hider;
  wc.lpszClassName = "bar_hider";
  ASSERT_TRUE(RegisterClassA(&wc));
  // A popup without a border: once the bar is gone the client area is the full 120 wide. A size
  // taken before WM_CREATE would be smaller by the bar's width.
  HWND h = CreateWindowExA(0, "bar_hider", "", WS_POPUP | WS_VSCROLL, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(g_sized_width, 120);
  DestroyWindow(h);
  UnregisterClassA("bar_hider", nullptr);
}

// Captures the CREATESTRUCTA of WM_CREATE.
CREATESTRUCTA g_cs;
std::string g_cs_name;
LRESULT CALLBACK capture_create(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    g_cs = *(CREATESTRUCTA*)lp;
    // The structure copied above holds only a pointer to the name, which is good during the call;
    // the text itself is kept for the checks that follow.
    g_cs_name = g_cs.lpszName;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(WindowTest, CreateStructCarriesTheArguments) {
  ASSERT_TRUE(register_plain_class("KvCapture", capture_create));
  int param = 0;
  HWND parent = make();
  // The class was registered as "KvCapture": class names are found in any case. For a child the
  // menu argument is its identifier, here 12, read back below through GWL_ID.
  HWND h = CreateWindowExA(WS_EX_TOOLWINDOW, "kvcapture", "named", WS_CHILD, 3, 4, 30, 40, parent,
                           (HMENU)(ULONG_PTR)12, nullptr, &param);
  ASSERT_TRUE(h);
  EXPECT_EQ(&param, g_cs.lpCreateParams);
  EXPECT_EQ(parent, g_cs.hwndParent);
  EXPECT_EQ((HMENU)(ULONG_PTR)12, g_cs.hMenu);
  EXPECT_EQ(3, g_cs.x);
  EXPECT_EQ(4, g_cs.y);
  EXPECT_EQ(30, g_cs.cx);
  EXPECT_EQ(40, g_cs.cy);
  EXPECT_EQ((LONG)WS_CHILD, g_cs.style);
  EXPECT_EQ((DWORD)WS_EX_TOOLWINDOW, g_cs.dwExStyle);
  EXPECT_EQ("named", g_cs_name);
  EXPECT_EQ(12, GetWindowLongA(h, GWL_ID));
  char text[16];
  EXPECT_EQ(5, GetWindowTextA(h, text, sizeof text));
  EXPECT_STREQ("named", text);
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_TRUE(UnregisterClassA("KvCapture", nullptr));
}

TEST_F(WindowTest, RefusedCreationUndoesTheWindow) {
  // A refused WM_NCCREATE leads straight to WM_NCDESTROY, with no WM_DESTROY. A WM_CREATE answered
  // with -1 goes through DestroyWindow, so the window gets both.
  struct Case {
    UINT refusing;
    LRESULT answer;
    std::vector<UINT> expected;
  } cases[] = {
      {WM_NCCREATE, 0, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case& c : cases) {
    forget();
    Recorder::get().answer(c.refusing, c.answer);
    EXPECT_EQ(nullptr, make(WS_POPUP));
    std::vector<Seen> seen = log();
    ASSERT_FALSE(seen.empty());
    // Creation returned null, so the handle can only be learnt from the first message the window
    // was sent.
    HWND h = seen[0].hwnd;
    EXPECT_EQ(c.expected, msgs_of(seen, h));
    EXPECT_FALSE(IsWindow(h));
  }
}

TEST_F(WindowTest, DestructionGoesParentFirstThenChildrenFirst) {
  HWND top = make();
  HWND a = make(WS_CHILD, top);
  HWND a1 = make(WS_CHILD, a);
  HWND b = make(WS_CHILD, top);
  // It takes a child as its owner argument; creation climbs from there to the top-level window and
  // stores that as the owner.
  HWND owned = make(WS_POPUP, a);  // owned by top, the top-level window of a
  ASSERT_TRUE(top && a && a1 && b && owned);
  EXPECT_EQ(top, GetParent(owned));
  forget();
  EXPECT_TRUE(DestroyWindow(top));
  // The owned window is destroyed completely before its owner gets WM_DESTROY. Then WM_DESTROY
  // runs down the tree and WM_NCDESTROY runs up it. No WM_PARENTNOTIFY appears, as only the window
  // passed to DestroyWindow would send it, and top is no child.
  std::vector<Seen> expected = {{owned, WM_DESTROY, 0}, {owned, WM_NCDESTROY, 0}, {top, WM_DESTROY, 0},
                                {a, WM_DESTROY, 0},     {a1, WM_DESTROY, 0},      {b, WM_DESTROY, 0},
                                {a1, WM_NCDESTROY, 0},  {a, WM_NCDESTROY, 0},     {b, WM_NCDESTROY, 0},
                                {top, WM_NCDESTROY, 0}};
  EXPECT_EQ(expected, log());
  for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
  // Cleared so that the error read below must come from the second DestroyWindow.
  SetLastError(0);
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST_F(WindowTest, LinksBetweenWindows) {
  HWND top = make();
  HWND child = make(WS_CHILD, top);
  HWND grandchild = make(WS_CHILD, child);
  // HWND_MESSAGE stands in for the parent that WS_CHILD calls for, but no link is stored, so
  // GetParent gives null below.
  HWND message_only = make(WS_CHILD, HWND_MESSAGE);
  ASSERT_TRUE(top && child && grandchild && message_only);
  EXPECT_EQ(top, GetParent(child));
  EXPECT_EQ(nullptr, GetParent(top));
  EXPECT_EQ(nullptr, GetParent(message_only));
  EXPECT_TRUE(IsChild(top, grandchild));
  EXPECT_FALSE(IsChild(grandchild, top));
  // The walk starts at the parent of the window asked about, so a window is not its own child.
  EXPECT_FALSE(IsChild(top, top));
  EXPECT_EQ((LONG)(ULONG_PTR)top, GetWindowLongA(child, GWL_HWNDPARENT));
  DWORD pid = 0;
  EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(child, &pid));
  EXPECT_EQ((DWORD)getpid(), pid);
  SetLastError(0);
  // A child without a parent and a child of a dead handle both fail, with different errors. 1406
  // is ERROR_TLW_WITH_WSCHILD, as window.cpp defines it when the headers do not.
  EXPECT_EQ(nullptr, make(WS_CHILD, nullptr));
  EXPECT_EQ(1406u, GetLastError());
  EXPECT_EQ(nullptr, make(WS_CHILD, (HWND)(ULONG_PTR)0x7777));
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST_F(WindowTest, WindowDataAndExtraBytes) {
  HWND h = make();
  // Negative indices name window data, the others are byte offsets into the extra bytes. A LONG
  // takes four bytes, so kRecorderWndExtra - 4 is the last offset that fits.
  struct Case {
    int index;
    LONG value;
  } cases[] = {{GWL_USERDATA, 0x1234}, {GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE)}, {GWL_EXSTYLE, 0x80},
               {GWL_ID, 99},           {0, -5},                                    {kRecorderWndExtra - 4, 77}};
  for (const Case& c : cases) {
    LONG before = GetWindowLongA(h, c.index);
    // SetWindowLongA gives back the value it replaces, which has to be the one just read.
    EXPECT_EQ(before, SetWindowLongA(h, c.index, c.value)) << c.index;
    EXPECT_EQ(c.value, GetWindowLongA(h, c.index)) << c.index;
  }
  EXPECT_EQ(-5, GetWindowLongA(h, 0)) << "a later write elsewhere keeps the bytes";
  // Three ways to miss: a LONG that begins in the extra bytes but runs one byte past them, one
  // that begins at their end, and a negative index that names nothing.
  for (int bad : {kRecorderWndExtra - 3, kRecorderWndExtra, -100}) {
    SetLastError(0);
    EXPECT_EQ(0, GetWindowLongA(h, bad));
    EXPECT_EQ((DWORD)ERROR_INVALID_INDEX, GetLastError()) << bad;
  }
}

// What a window hears of a change of its styles: each message's index and
// structure; asked before the change, it adds bits to the new style.
struct StyleNote {
  UINT msg;
  WPARAM index;
  DWORD old_style, new_style;
  // Lets whole vectors of notes be compared, so the order and the number of messages are checked
  // too.
  bool operator==(const StyleNote&) const = default;
};
std::vector<StyleNote> g_style_notes;
DWORD g_style_added;
WNDPROC g_style_previous;
// Notes the new style as it was asked for and only then adds its own bits. The added bits thus
// show in the note of WM_STYLECHANGED, not in that of WM_STYLECHANGING.
LRESULT CALLBACK style_watch(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_STYLECHANGING || msg == WM_STYLECHANGED) {
    STYLESTRUCT* s = (STYLESTRUCT*)lp;
    g_style_notes.push_back({msg, wp, s->styleOld, s->styleNew});
    if (msg == WM_STYLECHANGING) s->styleNew |= g_style_added;
  }
  return CallWindowProcA(g_style_previous, h, msg, wp, lp);
}

TEST_F(WindowTest, StyleChangesAreToldBeforeAndAfter) {
  HWND h = make(WS_POPUP);
  g_style_previous = (WNDPROC)SetWindowLongA(h, GWL_WNDPROC, (LONG)style_watch);
  // A mark, not a style: the loop replaces it by the value just read, so the call sets what is
  // already there and no message is expected.
  constexpr LONG kSame = -1;  // the value the window has
  struct Case {
    const char* what;
    int index;
    LONG value;
    DWORD added;  // by the window while asked
    bool told;
  };
  const Case cases[] = {
      {"style", GWL_STYLE, (LONG)(WS_POPUP | WS_BORDER), 0, true},
      {"style changed by the window", GWL_STYLE, (LONG)WS_POPUP, WS_DISABLED, true},
      {"extended style", GWL_EXSTYLE, 0x80, 0, true},
      {"the same style", GWL_STYLE, kSame, 0, false},
      {"the same extended style", GWL_EXSTYLE, kSame, 0, false},
      {"user data", GWL_USERDATA, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one window and each starts from what the row before stored, so the old value
    // is read here and not written in the table.
    const LONG before = GetWindowLongA(h, c.index);
    const LONG value = c.value == kSame ? before : c.value;
    g_style_notes.clear();
    g_style_added = c.added;
    EXPECT_EQ(before, SetWindowLongA(h, c.index, value));
    // What the window added while asked is stored as well. With WS_POPUP asked for and WS_DISABLED
    // added, the first note has WS_POPUP as the new style, the second has both bits.
    const LONG stored = value | (LONG)c.added;
    EXPECT_EQ(stored, GetWindowLongA(h, c.index));
    // Stays empty for rows that are not told, so a stray message fails the comparison.
    std::vector<StyleNote> want;
    if (c.told)
      want = {{WM_STYLECHANGING, (WPARAM)c.index, (DWORD)before, (DWORD)value},
              {WM_STYLECHANGED, (WPARAM)c.index, (DWORD)before, (DWORD)stored}};
    EXPECT_EQ(want, g_style_notes);
  }
  DestroyWindow(h);
}

// A subclass procedure: counts, answers WM_USER itself, passes the rest on.
WNDPROC g_previous;
int g_sub_calls;
// Counting comes first, so messages it answers itself are counted like those it passes on.
LRESULT CALLBACK subclass(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ++g_sub_calls;
  if (msg == WM_USER) return 42;
  return CallWindowProcA(g_previous, h, msg, wp, lp);
}

TEST_F(WindowTest, SubclassingThroughTheWindowProcedure) {
  HWND h = make();
  g_sub_calls = 0;
  // The call returns the procedure it replaces, which the subclass needs for passing messages on
  // and the test for putting it back at the end.
  g_previous = (WNDPROC)SetWindowLongA(h, GWL_WNDPROC, (LONG)subclass);
  EXPECT_EQ((WNDPROC)Recorder::proc, g_previous);
  EXPECT_EQ((LONG)subclass, GetWindowLongA(h, GWL_WNDPROC));
  forget();
  // 42 comes from the subclass alone; the log stays empty because the recorder beneath it is not
  // reached.
  EXPECT_EQ(42, SendMessageA(h, WM_USER, 0, 0));
  EXPECT_TRUE(log().empty());
  // A posted message reaches the subclass too, through the queue and DispatchMessageA, and is
  // passed on to the recorder. With WM_USER above that makes two calls.
  PostMessageA(h, WM_USER + 1, 3, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, h, 0, 0, PM_REMOVE));
  DispatchMessageA(&m);
  EXPECT_EQ(std::vector<Seen>{Seen({h, WM_USER + 1, 3})}, log());
  EXPECT_EQ(2, g_sub_calls);
  // The class keeps its procedure: a new window is not subclassed.
  EXPECT_EQ((DWORD)Recorder::proc, GetClassLongA(h, GCL_WNDPROC));
  // With the recorder back in place, WM_USER gets its answer 0 and the count stays at 2.
  SetWindowLongA(h, GWL_WNDPROC, (LONG)g_previous);
  EXPECT_EQ(0, SendMessageA(h, WM_USER, 0, 0));
  EXPECT_EQ(2, g_sub_calls);
}

TEST_F(WindowTest, PropertiesByStringOrAtom) {
  HWND h = make();
  HWND other = make();
  ATOM atom = GlobalAddAtomA("KvPropAtom");
  ASSERT_TRUE(atom);
  EXPECT_TRUE(SetPropA(h, "Colour", (HANDLE)1));
  EXPECT_TRUE(SetPropA(h, MAKEINTATOM(atom), (HANDLE)2));
  EXPECT_EQ((HANDLE)1, GetPropA(h, "COLOUR"));
  EXPECT_EQ((HANDLE)2, GetPropA(h, "kvpropatom")) << "an atom key is its name";
  EXPECT_EQ(nullptr, GetPropA(other, "Colour")) << "properties belong to one window";
  // Differs from the first key in case only, so it replaces the value and adds no second entry.
  // That is why one RemovePropA below leaves nothing under the name.
  EXPECT_TRUE(SetPropA(h, "colour", (HANDLE)3));
  EXPECT_EQ((HANDLE)3, GetPropA(h, "Colour")) << "set again replaces";
  EXPECT_EQ((HANDLE)3, RemovePropA(h, "Colour"));
  EXPECT_EQ(nullptr, GetPropA(h, "Colour"));
  EXPECT_EQ(nullptr, RemovePropA(h, "Colour"));
  // Removing one property leaves the window's others in place.
  EXPECT_EQ((HANDLE)2, GetPropA(h, MAKEINTATOM(atom)));
  EXPECT_FALSE(SetPropA(h, "", (HANDLE)1));
  DestroyWindow(h);
  EXPECT_FALSE(SetPropA(h, "Colour", (HANDLE)1));
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
  GlobalDeleteAtom(atom);
}

// A property keeps its key's atom: found by the atom and by the name, in
// any case, while it lives, whatever the caller does with its own reference;
// the number never passes to another name meanwhile, and the property's
// hold on the atom ends with it. A name is its global atom: a property under
// a local atom is found by that atom only.
TEST_F(WindowTest, PropertiesHoldTheirAtoms) {
  // NAME and ATOM_KEY stand for the row's own key in its two forms. The OTHER_ ones name an atom
  // added after the caller's reference is gone, which must not lead to the property.
  enum Key { NAME, ATOM_KEY, OTHER_NAME, OTHER_ATOM };
  enum Between { NOTHING, DELETED, DELETED_TWICE, DELETED_THEN_OTHER_ADDED };
  enum Ends { REMOVED, WINDOW_DESTROYED };
  // The rows named "#300" and "#301" use integer atoms, which are plain numbers below MAXINTATOM
  // and have no reference count. The last four rows repeat the idea with the local table, where
  // the name no longer finds the property.
  const struct Case {
    const char* name;  // null: a string atom of the case's own
    Key set;
    Between between;  // done to the caller's reference
    Key get;
    bool found;
    Ends ends;
    bool local = false;  // the caller's atom is of the local table
  } cases[] = {
      {nullptr, NAME, NOTHING, ATOM_KEY, true, REMOVED},
      {nullptr, ATOM_KEY, NOTHING, NAME, true, WINDOW_DESTROYED},
      {nullptr, ATOM_KEY, DELETED, ATOM_KEY, true, REMOVED},
      {nullptr, ATOM_KEY, DELETED, NAME, true, WINDOW_DESTROYED},
      {nullptr, NAME, DELETED, NAME, true, REMOVED},
      {nullptr, ATOM_KEY, DELETED_TWICE, ATOM_KEY, true, WINDOW_DESTROYED},
      {nullptr, ATOM_KEY, DELETED_THEN_OTHER_ADDED, OTHER_ATOM, false, REMOVED},
      {nullptr, NAME, DELETED_THEN_OTHER_ADDED, OTHER_NAME, false, WINDOW_DESTROYED},
      {"#300", NAME, NOTHING, ATOM_KEY, true, REMOVED},
      {"#301", ATOM_KEY, DELETED, NAME, true, WINDOW_DESTROYED},
      {nullptr, ATOM_KEY, NOTHING, ATOM_KEY, true, REMOVED, true},
      {nullptr, ATOM_KEY, DELETED, ATOM_KEY, true, WINDOW_DESTROYED, true},
      {nullptr, ATOM_KEY, NOTHING, NAME, false, REMOVED, true},
      {nullptr, ATOM_KEY, DELETED_THEN_OTHER_ADDED, OTHER_ATOM, false, WINDOW_DESTROYED, true},
  };
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    // A name of its own for each row, so an atom that outlived one row could not help or spoil the
    // next.
    const std::string name = c.name ? c.name : "KvHeldProp" + std::to_string(row);
    const std::string other = "KvOtherProp" + std::to_string(row);
    // A property set by name is set in lower case and read in upper case, so such a row checks
    // that case is ignored as well.
    std::string lower = name, upper = name;
    for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
    for (char& ch : upper) ch = (char)toupper((unsigned char)ch);
    HWND h = make();
    auto add = c.local ? AddAtomA : GlobalAddAtomA;
    auto remove = c.local ? DeleteAtom : GlobalDeleteAtom;
    const ATOM atom = add(name.c_str());
    ATOM other_atom = 0;
    ASSERT_TRUE(atom) << row;
    ASSERT_TRUE(SetPropA(h, c.set == NAME ? lower.c_str() : MAKEINTATOM(atom), (HANDLE)7)) << row;
    bool caller_holds = true;
    if (c.between != NOTHING) {
      // Zero means the deletion succeeded. It gives up the caller's one reference, and from here
      // the property alone keeps the atom.
      EXPECT_EQ(0, remove(atom)) << row;
      caller_holds = false;
    }
    if (c.between == DELETED_TWICE && atom >= MAXINTATOM) {
      // On failure the delete functions return the atom itself. The atom still exists, but the
      // caller has no reference left to give up.
      EXPECT_EQ(atom, remove(atom)) << row << ": the property's hold is not the caller's to delete";
    }
    if (c.between == DELETED_THEN_OTHER_ADDED) {
      // Added while the property still holds the first atom. Had that number been freed, the new
      // name could get it and would then find a property that is not its own.
      other_atom = add(other.c_str());
      EXPECT_NE(atom, other_atom) << row << ": a held number goes to no other name";
    }
    const LPCSTR key = c.get == NAME ? upper.c_str()
                       : c.get == ATOM_KEY ? MAKEINTATOM(atom)
                       : c.get == OTHER_NAME ? other.c_str()
                                             : MAKEINTATOM(other_atom);
    EXPECT_EQ(c.found ? (HANDLE)7 : nullptr, GetPropA(h, key)) << row;
    if (c.ends == REMOVED) {
      // Removal is by the atom in each such row, even where the lookup above was to find nothing:
      // the property is still there under its own key.
      EXPECT_EQ((HANDLE)7, RemovePropA(h, MAKEINTATOM(atom))) << row;
    } else {
      DestroyWindow(h);
    }
    // A reference the caller still has must go first, or the atom would be found below for the
    // caller's sake and say nothing about the property.
    if (caller_holds) {
      EXPECT_EQ(0, remove(atom)) << row;
    }
    if (other_atom) remove(other_atom);
    // Integer atoms are left out: they are never stored in a table, so looking one up succeeds at
    // any time.
    if (atom >= MAXINTATOM) {
      EXPECT_EQ(0, (c.local ? FindAtomA : GlobalFindAtomA)(name.c_str())) << row << ": the hold ends with the property";
    }
  }
}

// A property read once and then changed is read anew: set again or removed
// on another thread, or its window destroyed (no answer, the handle's error).
TEST_F(WindowTest, APropertyReadAgainAfterAChangeGivesTheNewAnswer) {
  // ADDED_ELSEWHERE covers a first read that found nothing: that answer too must not outlive the
  // change.
  enum Change { SET_ELSEWHERE, REMOVED_ELSEWHERE, ADDED_ELSEWHERE, WINDOW_DESTROYED };
  const struct Case {
    Change change;
    bool set_first;
    HANDLE after;
  } cases[] = {
      {SET_ELSEWHERE, true, (HANDLE)9},
      {REMOVED_ELSEWHERE, true, nullptr},
      {ADDED_ELSEWHERE, false, (HANDLE)9},
      {WINDOW_DESTROYED, true, nullptr},
  };
  const ATOM atom = GlobalAddAtomA("KvPropReadAgain");
  ASSERT_TRUE(atom);
  for (const Case& c : cases) {
    HWND h = make();
    HWND other = make();
    if (c.set_first) {
      ASSERT_TRUE(SetPropA(h, MAKEINTATOM(atom), (HANDLE)7));
    }
    ASSERT_TRUE(SetPropA(other, MAKEINTATOM(atom), (HANDLE)8));
    // Read twice, the other window between: each is answered for itself,
    // by the quiet read of an atom key as by GetPropA.
    for (int k = 0; k < 2; ++k) {
      // Null is expected where nothing was set first, and both ways of reading must agree on it.
      EXPECT_EQ(c.set_first ? (HANDLE)7 : nullptr, kvplat_window_atom_prop(h, atom)) << c.change;
      EXPECT_EQ(c.set_first ? (HANDLE)7 : nullptr, GetPropA(h, MAKEINTATOM(atom))) << c.change;
      EXPECT_EQ((HANDLE)8, GetPropA(other, MAKEINTATOM(atom))) << c.change;
    }
    if (c.change == WINDOW_DESTROYED) {
      DestroyWindow(h);
    } else {
      // The change is made on a thread other than the one that has just read, so an answer kept by
      // the reading thread has to be noticed as stale. The join makes sure the change is complete
      // before the next read.
      std::thread([&] {
        if (c.change == REMOVED_ELSEWHERE)
          RemovePropA(h, MAKEINTATOM(atom));
        else
          SetPropA(h, MAKEINTATOM(atom), (HANDLE)9);
      }).join();
    }
    SetLastError(0);
    EXPECT_EQ(c.after, GetPropA(h, MAKEINTATOM(atom))) << c.change;
    // Only the dead window is an error for GetPropA; a property that is merely absent leaves the
    // last error at 0.
    EXPECT_EQ(c.change == WINDOW_DESTROYED ? (DWORD)ERROR_INVALID_WINDOW_HANDLE : 0u, GetLastError()) << c.change;
    SetLastError(0);
    EXPECT_EQ(c.after, kvplat_window_atom_prop(h, atom)) << c.change;
    EXPECT_EQ(0u, GetLastError()) << c.change << ": the quiet read sets no error";
    EXPECT_EQ(nullptr, kvplat_window_atom_prop(nullptr, atom));
    EXPECT_EQ(0u, GetLastError()) << "no window: no error either";
    EXPECT_EQ((HANDLE)8, GetPropA(other, MAKEINTATOM(atom))) << c.change;
    // One row has already destroyed this window.
    if (IsWindow(h)) DestroyWindow(h);
    DestroyWindow(other);
  }
  GlobalDeleteAtom(atom);
}

// The count of property changes moves with every change of any window's
// properties and with a window gone, and stays while they are only read.
TEST_F(WindowTest, ThePropertyStampMovesWithEveryChangeAndOnlyThen) {
  const ATOM atom = GlobalAddAtomA("KvPropStamp");
  ASSERT_TRUE(atom);
  HWND h = make();
  HWND other = make();
  ASSERT_TRUE(SetPropA(h, MAKEINTATOM(atom), (HANDLE)7));
  // The rows run in order and build on each other: the second gives the other window a property
  // and the fourth removes it, so the fifth destroys a window that has none. Setting the same
  // value again still counts as a change.
  const struct Case {
    const char* what;
    std::function<void()> step;
    bool moves;
  } cases[] = {
      {"read", [&] { kvplat_window_atom_prop(h, atom); GetPropA(h, MAKEINTATOM(atom)); }, false},
      {"set on another thread", [&] { std::thread([&] { SetPropA(other, MAKEINTATOM(atom), (HANDLE)8); }).join(); },
       true},
      {"set again to the same", [&] { SetPropA(h, MAKEINTATOM(atom), (HANDLE)7); }, true},
      {"removed", [&] { RemovePropA(other, MAKEINTATOM(atom)); }, true},
      {"a window without properties destroyed", [&] { DestroyWindow(other); }, true},
      {"nothing", [] {}, false},
  };
  for (const Case& c : cases) {
    const DWORD before = kvplat_window_props_stamp();
    c.step();
    // Only whether the stamp differs is checked, not by how much, so a step may move it more than
    // once.
    EXPECT_EQ(kvplat_window_props_stamp() != before, c.moves) << c.what;
  }
  DestroyWindow(h);
  GlobalDeleteAtom(atom);
}

// What a window is sent while it is destroyed, with its property as read
// during each message.
struct EndSeen {
  HWND hwnd;
  UINT msg;
  HANDLE prop;
  bool operator==(const EndSeen&) const = default;
};
// Lets a failed comparison print the window, the message and the property in readable form.
std::ostream& operator<<(std::ostream& os, const EndSeen& e) {
  return os << "{" << (void*)e.hwnd << ", " << e.msg << ", " << e.prop << "}";
}
std::vector<EndSeen> g_end_seen;
bool g_end_recording = false;
LRESULT CALLBACK end_recorder(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The property is looked up while the message is being handled, so a null in the record means it
  // was already gone at that moment. The flag keeps the messages of creation out.
  if (g_end_recording) g_end_seen.push_back(EndSeen{h, msg, GetPropA(h, "KvEndProp")});
  return DefWindowProcA(h, msg, wp, lp);
}

// WM_NCDESTROY is the last message a window gets, children before their
// parent, and its properties can still be read in it.
TEST_F(WindowTest, NcDestroyComesLastWithThePropertiesStillThere) {
  ASSERT_TRUE(register_plain_class("KvEndRecorder", end_recorder));
  HWND parent = CreateWindowExA(0, "KvEndRecorder", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                                nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "KvEndRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(parent && child);
  // Different values for the two windows, so a property read from the wrong one would show.
  ASSERT_TRUE(SetPropA(parent, "KvEndProp", (HANDLE)1));
  ASSERT_TRUE(SetPropA(child, "KvEndProp", (HANDLE)2));
  g_end_seen.clear();
  g_end_recording = true;
  DestroyWindow(parent);
  g_end_recording = false;
  // The index of the last message a window got, or the size of the record when it got none; the
  // two ASSERT_LT below rule that out before the index is used.
  auto last = [](HWND h) {
    size_t at = g_end_seen.size();
    for (size_t i = 0; i < g_end_seen.size(); ++i)
      if (g_end_seen[i].hwnd == h) at = i;
    return at;
  };
  ASSERT_LT(last(parent), g_end_seen.size());
  ASSERT_LT(last(child), g_end_seen.size());
  EXPECT_EQ((EndSeen{child, WM_NCDESTROY, (HANDLE)2}), g_end_seen[last(child)]);
  EXPECT_EQ((EndSeen{parent, WM_NCDESTROY, (HANDLE)1}), g_end_seen[last(parent)]);
  EXPECT_LT(last(child), last(parent)) << "the child's end before its parent's";
  // Holds for both windows together: after the parent's WM_NCDESTROY neither is sent anything
  // more.
  EXPECT_EQ(g_end_seen.size() - 1, last(parent)) << "nothing after the parent's WM_NCDESTROY";
  UnregisterClassA("KvEndRecorder", nullptr);
}

TEST_F(WindowTest, TextThroughTheDefaultProcedure) {
  HWND h = make();
  char buf[8];
  EXPECT_EQ(5, GetWindowTextA(h, buf, sizeof buf));
  EXPECT_TRUE(SetWindowTextA(h, "a longer text"));
  EXPECT_EQ(13, SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
  // The text has 13 characters and the buffer 8 bytes, so 7 characters and the terminator fit, and
  // the length returned is that of the cut text.
  EXPECT_EQ(7, GetWindowTextA(h, buf, sizeof buf)) << "cut to the buffer";
  EXPECT_STREQ("a longe", buf);
  forget();
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h)) << "the default answer to WM_CLOSE destroys";
}

TEST_F(WindowTest, TextIsNeverCutInsideADoubleByteCharacter) {
  HWND h = make();
  ASSERT_TRUE(SetWindowTextA(h, "a\x8A\xBF\x8E\x9A"));  // "a" and two kanji
  // The text is five bytes: one, then two pairs. Size 5 leaves four bytes beside the terminator,
  // which would split the second pair, so three are copied. Size 3 leaves two and would split the
  // first, so only "a" is. Size 1 has room for the terminator alone.
  struct Case {
    int size;
    int length;
    const char* text;
  } cases[] = {{6, 5, "a\x8A\xBF\x8E\x9A"}, {5, 3, "a\x8A\xBF"}, {4, 3, "a\x8A\xBF"}, {3, 1, "a"},
               {2, 1, "a"},                    {1, 0, ""}};
  for (const Case& c : cases) {
    char buf[8];
    // Filled with a letter, so a missing terminator would show in the comparison.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(c.length, GetWindowTextA(h, buf, c.size)) << c.size;
    EXPECT_STREQ(c.text, buf) << c.size;
  }
}

TEST_F(WindowTest, OnlyTheOwningThreadDestroys) {
  HWND h = make();
  BOOL ok = TRUE;
  DWORD error = 0;
  std::thread([&] {
    ok = DestroyWindow(h);
    // The last error belongs to a thread, so it has to be fetched on the one that made the call.
    error = GetLastError();
  }).join();
  EXPECT_FALSE(ok);
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, error);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(WindowTest, WindowsOfAnEndedThreadAreGone) {
  HWND h = nullptr;
  // The thread ends without destroying its window, and the join makes sure it has ended before the
  // handle is checked.
  std::thread([&] { h = make(WS_POPUP); }).join();
  ASSERT_TRUE(h);
  EXPECT_FALSE(IsWindow(h));
}

// Windows come and go on one thread while others ask after them: a window
// of a batch that is destroyed answers false to every thread from then on,
// though its slot serves a new window of the next batch, and a window that
// stays answers true throughout.
TEST_F(WindowTest, AWindowDestroyedOnAnotherThreadIsNoWindowForAnyThread) {
  HWND stays = make(WS_POPUP);
  // That makes 1920 windows. The 48 of a batch all exist before the first of them is destroyed,
  // and the next batch can take over their slots.
  constexpr int kBatches = 40, kBatch = 48;
  std::atomic<HWND> last_dead{nullptr};
  std::atomic<bool> done{false};
  std::atomic<int> dead_seen_live{0}, live_seen_dead{0}, asked{0}, asking{0};
  std::vector<HWND> all_dead;
  std::thread maker([&] {
    // The windows come and go once both threads have begun asking.
    while (asking.load(std::memory_order_acquire) < 2) std::this_thread::yield();
    for (int b = 0; b < kBatches; ++b) {
      HWND batch[kBatch];
      for (HWND& h : batch) h = CreateWindowExA(0, kRecorderClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      for (HWND h : batch) {
        DestroyWindow(h);
        // Published only after DestroyWindow has returned. The release here pairs with the acquire
        // in the asking loop, so a thread that reads this handle also sees its window destroyed.
        last_dead.store(h, std::memory_order_release);
        // Touched by the maker alone until it is joined, so it needs no lock.
        all_dead.push_back(h);
      }
    }
    done.store(true, std::memory_order_release);
  });
  auto ask = [&] {
    bool first = true;
    // Asks before testing the end mark, so each thread completes a round at least once.
    do {
      if (HWND dead = last_dead.load(std::memory_order_acquire); dead && IsWindow(dead)) ++dead_seen_live;
      if (!IsWindow(stays)) ++live_seen_dead;
      ++asked;
      // Counted once per thread, after its first questions, which is what the maker waits for.
      if (first) ++asking;
      first = false;
    } while (!done.load(std::memory_order_acquire));
  };
  std::thread a(ask), b(ask);
  maker.join();
  a.join();
  b.join();
  EXPECT_EQ(0, dead_seen_live.load());
  EXPECT_EQ(0, live_seen_dead.load());
  EXPECT_GT(asked.load(), 0);
  ASSERT_EQ((size_t)kBatches * kBatch, all_dead.size());
  // By now many of the slots may have served later windows, and the old handles must still be
  // refused.
  for (HWND h : all_dead) EXPECT_FALSE(IsWindow(h)) << h;
  EXPECT_TRUE(IsWindow(stays));
  EXPECT_FALSE(IsWindow(nullptr));
  // A handle of the right slot and the wrong generation is none.
  EXPECT_FALSE(IsWindow((HWND)((ULONG_PTR)stays ^ 0x10000)));
}

}  // namespace
