// Surfaces saved as PNG for a person to look at, read back by a reader of
// its own (zlib and struct in Python).
#include <stdio.h>
#include <stdlib.h>

#include <sstream>

#include "gdi_fixture.h"
#include "gdi_png.h"
#include "gdi_window.h"
#include "test_env.h"

// The window surface is drawn on, saved, decoded by a separate Python reader and compared with the
// pixels in memory, so an error in the writer cannot cancel itself out.
TEST(GdiPng, ASavedWindowSurfaceReadsBackPixelForPixel) {
  HWND top = (HWND)0x6000;
  const int w = 37, h = 21;  // rows of an odd length
  gdi_surface_set_size(top, w, h);
  RECT all{0, 0, w, h};
  HDC dc = gdi_window_dc(top, top, POINT{0, 0}, &all, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, RGB(x * 7, y * 12, (x * y) & 0xFF));
  RECT button{2, 2, 20, 14};
  DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH);
  DrawTextA(dc, "Ok", -1, &button, DT_SINGLELINE | DT_CENTER | DT_VCENTER);

  TempDir tmp;
  // With KV_GDI_PNG_DIR set the picture is written there for viewing; otherwise it goes into the
  // temporary directory.
  const char* keep = getenv("KV_GDI_PNG_DIR");
  std::string path = (keep ? std::string(keep) : tmp.path()) + "/window_surface.png";
  int sw = 0, sh = 0;
  const unsigned* px = gdi_surface_pixels(top, &sw, &sh);
  ASSERT_TRUE(save_png(path, px, sw, sh, sw));

  std::string cmd = "/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/png_pixels.py '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // A nonzero status means the reader failed; its output is shown with the failure.
  ASSERT_EQ(pclose(p), 0) << out;
  std::istringstream in(out);
  int rw = 0, rh = 0;
  in >> rw >> rh;
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  // Differences are counted so that a bad picture gives one failure and not up to 777.
  int differ = 0;
  for (int i = 0; i < w * h; ++i) {
    unsigned v = 0;
    in >> std::hex >> v;
    differ += v != px[i];
  }
  EXPECT_EQ(differ, 0);
  // Reaching the end with the last value is fine; text that is not a hex number fails here.
  EXPECT_TRUE(in.good() || in.eof());
  gdi_window_dc_free(dc);
  gdi_surface_drop(top);
}
