// Graph controls on an opened window with the engine library built beside
// the program, bound by name as the runtime binds it: the pixels of a
// control's window and its repaint.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "owner_local.h"
#include "ownerdraw_fixture.h"
#include "scoped_env.h"
#include "shell/api/fnrzbind.h"
#include "shell/engine/engine_fixture.h"
#include "kvplat_base.h"
#include "kvsysslots.h"

class GraphControl : public OwnerDrawn {
 public:
  void SetUp() override {
    OwnerDrawn::SetUp();
    if (HasFatalFailure()) return;
    FN_RZUnbindEngine();
    engine_beside_ = true;
    path_.emplace("KVPATH", KV_BIN_DIR);
    kvplat_reset_settings();
  }
  void TearDown() override {
    OwnerDrawn::TearDown();
    FN_RZUnbindEngine();
    path_.reset();
    kvplat_reset_settings();
  }
  // The pixels of the control's window, row by row.
  std::vector<COLORREF> pixels(OB_OBJECT* o) {
    FN_CTLDATA* r = rec(o);
    std::vector<COLORREF> out;
    HDC dc = GetDC(r->window);
    for (int y = 0; y < r->height; ++y)
      for (int x = 0; x < r->width; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(r->window, dc);
    return out;
  }
  static size_t count(const std::vector<COLORREF>& p, COLORREF c) { return (size_t)std::count(p.begin(), p.end(), c); }
  void redraw(OB_OBJECT* o) {
    InvalidateRect(hwnd(o), nullptr, TRUE);
    UpdateWindow(hwnd(o));
  }
  std::optional<ScopedEnv> path_;
};
