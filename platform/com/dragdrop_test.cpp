// Drag and drop within the process: drop targets registered on windows,
// and the drag's modal loop over injected input (the target under the
// mouse, the keys, the source's answers, the responder's end and cancel).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "ole2.h"
#include "plain_window.h"
#include "winuser.h"

namespace {

// A drop target writing down what it is told; it answers `answer` as the
// effect (or the keys' own effect when answer is ~0).
struct Target {
  IDropTarget iface;
  int refs = 0;
  DWORD answer = ~0u;
  HRESULT drop_result = S_OK;
  std::vector<std::string> log;
};
Target* tg(IDropTarget* t) { return reinterpret_cast<Target*>(t); }
DWORD keys_effect(DWORD keys) {
  if (!(keys & MK_CONTROL)) return DROPEFFECT_MOVE;
  return (keys & MK_SHIFT) ? DROPEFFECT_LINK : DROPEFFECT_COPY;
}
HRESULT STDMETHODCALLTYPE t_q(IDropTarget*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE t_add(IDropTarget* t) { return ++tg(t)->refs; }
ULONG STDMETHODCALLTYPE t_rel(IDropTarget* t) { return --tg(t)->refs; }
std::string keys_text(DWORD keys) {
  std::string s;
  if (keys & MK_LBUTTON) s += "L";
  if (keys & MK_CONTROL) s += "C";
  if (keys & MK_SHIFT) s += "S";
  return s;
}
HRESULT STDMETHODCALLTYPE t_enter(IDropTarget* t, IDataObject*, DWORD keys, POINT pt, DWORD* effect) {
  tg(t)->log.push_back("enter " + keys_text(keys) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y) +
                       " allowed " + std::to_string(*effect));
  *effect = tg(t)->answer == ~0u ? keys_effect(keys) : tg(t)->answer;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE t_over(IDropTarget* t, DWORD keys, POINT pt, DWORD* effect) {
  tg(t)->log.push_back("over " + keys_text(keys) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  *effect = tg(t)->answer == ~0u ? keys_effect(keys) : tg(t)->answer;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE t_leave(IDropTarget* t) {
  tg(t)->log.push_back("leave");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE t_drop(IDropTarget* t, IDataObject*, DWORD keys, POINT pt, DWORD* effect) {
  tg(t)->log.push_back("drop " + keys_text(keys) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  *effect = tg(t)->answer == ~0u ? keys_effect(keys) : tg(t)->answer;
  return tg(t)->drop_result;
}
const IDropTargetVtbl kTarget = {t_q, t_add, t_rel, t_enter, t_over, t_leave, t_drop};

// A drop source answering as the published rules say, and counting the
// feedback it gave.
struct Source {
  IDropSource iface;
  std::vector<DWORD> feedback;
};
HRESULT STDMETHODCALLTYPE s_q(IDropSource*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE s_ref(IDropSource*) { return 1; }
HRESULT STDMETHODCALLTYPE s_continue(IDropSource*, BOOL escape, DWORD keys) {
  if (escape) return DRAGDROP_S_CANCEL;
  return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}
HRESULT STDMETHODCALLTYPE s_feedback(IDropSource* s, DWORD effect) {
  reinterpret_cast<Source*>(s)->feedback.push_back(effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}
const IDropSourceVtbl kSource = {s_q, s_ref, s_ref, s_continue, s_feedback};

// Any data object: the loop only hands it on.
struct Data {
  IDataObject iface;
};
HRESULT STDMETHODCALLTYPE d_q(IDataObject*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE d_ref(IDataObject*) { return 1; }
HRESULT STDMETHODCALLTYPE d_none(IDataObject*, FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
HRESULT STDMETHODCALLTYPE d_query(IDataObject*, FORMATETC*) { return DV_E_FORMATETC; }
HRESULT STDMETHODCALLTYPE d_canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_enum(IDataObject*, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_unadv(IDataObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_enum_adv(IDataObject*, void**) { return E_NOTIMPL; }
const IDataObjectVtbl kData = {d_q,   d_ref,  d_ref, d_none,  d_none,   d_query,
                               d_canon, d_set, d_enum, d_adv, d_unadv, d_enum_adv};

// Each step the responder is asked runs the next script entry (injected
// input) and answers its code; past the script it passes.
struct Script {
  std::vector<std::pair<std::function<void()>, int>> steps;
  size_t at = 0;
  std::vector<HWND> asked_over;
};
int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR*, void* ctx) {
  auto* s = static_cast<Script*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DRAGDROP) return KVPLAT_MODAL_PASS;
  s->asked_over.push_back(loop->hwnd);
  if (s->at >= s->steps.size()) return KVPLAT_MODAL_PASS;
  auto& step = s->steps[s->at++];
  if (step.first) step.first();
  return step.second;
}

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    left_ = window(100, 100);
    right_ = window(400, 100);
    SetForegroundWindow(left_);
    SetFocus(left_);
    child_ = CreateWindowExA(0, "KvPlainTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, right_, nullptr, nullptr, nullptr);
    a_.iface.lpVtbl = &kTarget;
    b_.iface.lpVtbl = &kTarget;
    source_.iface.lpVtbl = &kSource;
    data_.iface.lpVtbl = &kData;
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    RevokeDragDrop(left_);
    RevokeDragDrop(right_);
    kvplat_input_key(VK_CONTROL, FALSE);
    kvplat_input_key(VK_SHIFT, FALSE);
    if (GetAsyncKeyState(VK_LBUTTON) < 0) kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    DestroyWindow(left_);
    DestroyWindow(right_);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  static HWND window(int x, int y) { return plain_popup(x, y, 200, 200); }
  // Presses the left button on the left window, then drags with the script.
  HRESULT drag(Script& script, DWORD* effect, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
    kvplat_input_mouse_move(150, 150);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    // A drag starts in the handler of the press: what came before is taken.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    kvplat_set_modal_responder(respond, &script);
    return DoDragDrop(&data_.iface, &source_.iface, allowed, effect);
  }
  HWND left_ = nullptr, right_ = nullptr, child_ = nullptr;
  Target a_, b_;
  Source source_;
  Data data_;
};

TEST_F(DragDrop, RegistrationHoldsTheTargetUntilRevoked) {
  struct Case {
    HWND hwnd;
    IDropTarget* target;
    HRESULT expected;
  } cases[] = {
      {reinterpret_cast<HWND>(0x7777), &a_.iface, DRAGDROP_E_INVALIDHWND},
      {left_, nullptr, E_INVALIDARG},
      {left_, &a_.iface, S_OK},
      {left_, &b_.iface, DRAGDROP_E_ALREADYREGISTERED},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, RegisterDragDrop(c.hwnd, c.target));
  EXPECT_EQ(1, a_.refs);
  EXPECT_EQ(0, b_.refs);
  EXPECT_EQ(S_OK, RevokeDragDrop(left_));
  EXPECT_EQ(0, a_.refs);
  EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, RevokeDragDrop(left_));
  EXPECT_EQ(DRAGDROP_E_INVALIDHWND, RevokeDragDrop(reinterpret_cast<HWND>(0x7777)));
  DWORD effect = 0;
  EXPECT_EQ(E_INVALIDARG, DoDragDrop(nullptr, &source_.iface, DROPEFFECT_COPY, &effect));
  EXPECT_EQ(E_INVALIDARG, DoDragDrop(&data_.iface, nullptr, DROPEFFECT_COPY, &effect));
  EXPECT_EQ(E_INVALIDARG, DoDragDrop(&data_.iface, &source_.iface, DROPEFFECT_COPY, nullptr));
}

TEST_F(DragDrop, TheTargetUnderTheMouseIsToldAndTakesTheDropWithTheKeys) {
  ASSERT_EQ(S_OK, RegisterDragDrop(left_, &a_.iface));
  // The child of the right window finds its registered parent.
  ASSERT_EQ(S_OK, RegisterDragDrop(right_, &b_.iface));
  Script script;
  script.steps = {{[] { kvplat_input_mouse_move(160, 150); }, KVPLAT_MODAL_RUN},
                  {[] {
                     kvplat_input_mouse_move(420, 120);
                     kvplat_input_key(VK_CONTROL, TRUE);
                   },
                   KVPLAT_MODAL_RUN},
                  {[] { kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE); }, KVPLAT_MODAL_RUN}};
  DWORD effect = 0;
  EXPECT_EQ(DRAGDROP_S_DROP, drag(script, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
  const std::vector<std::string> left = {"enter L 150,150 allowed 3", "over L 160,150", "leave"};
  EXPECT_EQ(left, a_.log);
  const std::vector<std::string> right = {"enter L 420,120 allowed 3", "over LC 420,120", "drop C 420,120"};
  EXPECT_EQ(right, b_.log);
  EXPECT_EQ(1, a_.refs);
  EXPECT_EQ(1, b_.refs);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), source_.feedback.back());
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(DragDrop, EscapeCancelsAndTheTargetIsLeft) {
  ASSERT_EQ(S_OK, RegisterDragDrop(left_, &a_.iface));
  Script script;
  script.steps = {{[] { kvplat_input_key(VK_ESCAPE, TRUE); }, KVPLAT_MODAL_RUN}};
  DWORD effect = 7;
  EXPECT_EQ(DRAGDROP_S_CANCEL, drag(script, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  ASSERT_FALSE(a_.log.empty());
  EXPECT_EQ("leave", a_.log.back());
  kvplat_input_key(VK_ESCAPE, FALSE);
}

TEST_F(DragDrop, TheResponderEndsOrCancelsAndARefusedDropIsNone) {
  ASSERT_EQ(S_OK, RegisterDragDrop(left_, &a_.iface));
  struct Case {
    int answer;       // the responder's first answer
    DWORD target;     // the target's effect (~0: by the keys)
    HRESULT drop;     // the target's Drop answer
    HRESULT expected;
    DWORD effect;
    const char* last;  // the target's last call
  } cases[] = {
      {KVPLAT_MODAL_END, ~0u, S_OK, DRAGDROP_S_DROP, DROPEFFECT_MOVE, "drop L 150,150"},
      {KVPLAT_MODAL_CANCEL, ~0u, S_OK, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, "leave"},
      {KVPLAT_MODAL_PASS, ~0u, S_OK, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, "leave"},
      // Nothing queued after RUN: no input would ever come.
      {KVPLAT_MODAL_RUN, ~0u, S_OK, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, "leave"},
      {KVPLAT_MODAL_END, DROPEFFECT_NONE, S_OK, DRAGDROP_S_DROP, DROPEFFECT_NONE, "leave"},
      {KVPLAT_MODAL_END, ~0u, E_FAIL, E_FAIL, DROPEFFECT_NONE, "drop L 150,150"},
  };
  for (const Case& c : cases) {
    a_.log.clear();
    a_.answer = c.target;
    a_.drop_result = c.drop;
    Script script;
    script.steps = {{nullptr, c.answer}};
    DWORD effect = 7;
    EXPECT_EQ(c.expected, drag(script, &effect)) << c.answer << " " << c.last;
    EXPECT_EQ(c.effect, effect) << c.answer << " " << c.last;
    ASSERT_FALSE(a_.log.empty());
    EXPECT_EQ(c.last, a_.log.back());
    EXPECT_EQ(1, a_.refs);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
}

TEST_F(DragDrop, OverNoTargetTheDropHasNoEffect) {
  Script script;
  script.steps = {{[] { kvplat_input_mouse_move(700, 600); }, KVPLAT_MODAL_RUN},
                  {[] { kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE); }, KVPLAT_MODAL_RUN}};
  DWORD effect = 7;
  EXPECT_EQ(DRAGDROP_S_DROP, drag(script, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), source_.feedback.back());
  for (HWND over : script.asked_over) EXPECT_EQ(nullptr, over);
}

}  // namespace
