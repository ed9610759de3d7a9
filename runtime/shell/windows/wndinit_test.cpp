// The window layer's start and end: the process-wide classes and atom of the
// first and last session, the context's pens, brush and fields, hosted
// sessions, and the refusal of an old system.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnrtstate.h"
#include "kvplat_base.h"
#include "shell/api/libhooks.h"
#include "kvplat_responder.h"
#include "kvplat_version.h"
#include "ob_session.h"
#include "shell/objcontrols/shellstate.h"
#include "windows.h"



namespace {

const char* const kClassNames[] = {"FNWND370", "FNWNS370", "FNUDO370", "FNFIXEDBAR70", "FNFLOATBAR70", "FNHELP70"};

bool registered(const char* name) {
  WNDCLASSA wc;
  return GetClassInfoA(fn_lib_instance(), name, &wc) != 0;
}

DWORD pool_bytes(KVSTG_POOL* pool) {
  KVSTG_STAT stat{};
  kvstg_stat(pool, &stat);
  return stat.bytes_in_use;
}

class WindowLayerInit : public ::testing::Test {
 protected:
  void SetUp() override { FN_LibAttach(GetModuleHandleA(nullptr)); }
  obtest::Session first_, second_;
};

TEST_F(WindowLayerInit, TheFirstSessionRegistersAndTheLastUnregisters) {
  for (const char* name : kClassNames) EXPECT_FALSE(registered(name)) << name;
  const DWORD before = pool_bytes(first_.pool());
  FN_RTCONTEXT* a = FN_Init(first_.ctx(), first_.pool(), nullptr, 0);
  ASSERT_NE(a, nullptr);
  const ATOM atom = fn_ctldata_atom();
  EXPECT_NE(atom, 0);
  EXPECT_EQ(FindAtomA("CTLDATA"), atom);

  struct {
    const char* name;
    UINT style;
    int extra;
    INT_PTR background;
  } classes[] = {
      {"FNWND370", 0x4008, 8, COLOR_WINDOW + 1},      {"FNWNS370", 0x4808, 8, COLOR_WINDOW + 1},
      {"FNUDO370", 0x4008, 8, COLOR_WINDOW + 1},      {"FNFIXEDBAR70", 11, 8, 0},
      {"FNFLOATBAR70", 11, 8, COLOR_BTNFACE + 1},     {"FNHELP70", 11, 0, COLOR_BTNFACE + 1},
  };
  for (const auto& c : classes) {
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(fn_lib_instance(), c.name, &wc)) << c.name;
    EXPECT_EQ(wc.style, c.style) << c.name;
    EXPECT_EQ(wc.cbWndExtra, c.extra) << c.name;
    EXPECT_EQ(wc.cbClsExtra, 0) << c.name;
    EXPECT_EQ((INT_PTR)wc.hbrBackground, c.background) << c.name;
    EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW)) << c.name;
    EXPECT_EQ(wc.hIcon, nullptr) << c.name;
  }

  FN_RTCONTEXT* b = FN_Init(second_.ctx(), second_.pool(), nullptr, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(fn_ctldata_atom(), atom);  // the second session adds nothing
  FN_Uninit(first_.ctx());
  for (const char* name : kClassNames) EXPECT_TRUE(registered(name)) << name;
  EXPECT_EQ(fn_ctldata_atom(), atom);
  const void* window_context = first_.ctx()->window_context;  // a packed field
  EXPECT_EQ(window_context, nullptr);
  EXPECT_EQ(pool_bytes(first_.pool()), before);

  FN_Uninit(second_.ctx());
  for (const char* name : kClassNames) EXPECT_FALSE(registered(name)) << name;
  EXPECT_EQ(fn_ctldata_atom(), 0);
  EXPECT_EQ(FindAtomA("CTLDATA"), 0);
}

// What the context starts with, for an executable's session and a hosted
// one; what the session's end deletes.
TEST_F(WindowLayerInit, TheContextHoldsThePensBrushAndSettings) {
  for (int32_t hosted : {0, 1}) {
    SCOPED_TRACE(hosted);
    obtest::Session s;
    const HINSTANCE app = (HINSTANCE)(uintptr_t)0x00400000;
    FN_RTCONTEXT* rt = FN_Init(s.ctx(), s.pool(), app, hosted);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(fn_rt_context(s.ctx()), rt);
    EXPECT_EQ(rt->show_command, -1);
    EXPECT_EQ(rt->hosted, hosted);
    EXPECT_EQ(rt->pool, s.pool());
    EXPECT_EQ(rt->library_instance, fn_lib_instance());
    EXPECT_EQ(rt->application_instance, app);
    EXPECT_EQ(rt->com_server != nullptr, hosted == 0);
    EXPECT_EQ(rt->response_windows, 0);
    EXPECT_EQ(rt->frame_window, nullptr);
    EXPECT_EQ(rt->timeout, 20000u) << "the DDE time-out";

    const struct {
      HPEN pen;
      int colour;
    } pens[] = {{rt->face_pen, COLOR_BTNFACE}, {rt->highlight_pen, COLOR_BTNHIGHLIGHT}, {rt->shadow_pen, COLOR_BTNSHADOW}};
    for (const auto& p : pens) {
      LOGPEN lp{};
      ASSERT_EQ(GetObjectA(p.pen, sizeof lp, &lp), (int)sizeof lp);
      EXPECT_EQ(lp.lopnStyle, (UINT)PS_SOLID);
      EXPECT_EQ(lp.lopnWidth.x, GetSystemMetrics(SM_CYBORDER));
      EXPECT_EQ(lp.lopnColor, GetSysColor(p.colour));
    }

    // The halftone brush paints alternating pixels from the brush origin.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 4, 2);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT all{0, 0, 4, 2};
    FillRect(dc, &all, rt->halftone_brush);
    std::string seen;
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 4; x++) seen += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
    EXPECT_TRUE(seen == "#.#..#.#" || seen == ".#.##.#.") << seen;
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);

    rt->response_windows = 2;
    EXPECT_EQ(FN_RtRespCnt(s.ctx()), 2);
    const HGDIOBJ objects[] = {rt->face_pen, rt->highlight_pen, rt->shadow_pen, rt->halftone_brush};
    rt->file_numbers = (uint8_t*)kvstg_alc(s.pool(), 32, nullptr);
    rt->file_number_count = 32;
    EXPECT_EQ(FN_Uninit(s.ctx()), 0);
    for (HGDIOBJ o : objects) EXPECT_EQ(GetObjectType(o), 0u);
    EXPECT_EQ(FN_RtRespCnt(s.ctx()), 0);
  }
}

struct Box {
  std::string caption, text;
  UINT type = 0;
  int count = 0;
};

int CALLBACK record_box(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  Box* box = (Box*)ctx;
  box->caption = caption;
  box->text = text;
  box->type = type;
  box->count++;
  return IDOK;
}

TEST_F(WindowLayerInit, AnOldSystemIsRefusedWithTheModulesName) {
  Box box;
  kvplat_set_responder(record_box, &box);
  char module[260];
  GetModuleFileNameA(nullptr, module, sizeof module);
  for (DWORD major : {4u, 5u}) {
    kvplat_set_major_version(major);
    EXPECT_EQ(FN_MinimumVersion(nullptr), 1) << major;
  }
  EXPECT_EQ(box.count, 0);
  kvplat_set_major_version(3);
  EXPECT_EQ(FN_MinimumVersion(nullptr), 0);
  kvplat_set_major_version(0);
  kvplat_set_responder(nullptr, nullptr);
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
  EXPECT_EQ(box.caption, std::string(module).substr(0, 127));
  // The resource keeps the line break as its escape.
  char refusal[256];
  kvplat_utf8_to_cp932("Microsoft Windows NT version 4.0 以上、または\\r\\nMicrosoft Windows 95 以上が実行には必要です。", -1,
                       refusal, sizeof refusal);
  EXPECT_EQ(box.text, refusal);
}

}  // namespace
