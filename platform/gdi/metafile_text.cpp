// DrawText on a recording DC of either kind: the drawing module lays the
// text out on a DC of the reference device, and its lines are recorded as
// text records, the underlines of mnemonics as fills.
#include "dc.h"
#include "enhmeta.h"
#include "metafile.h"
#include "text.h"

namespace kvgdi {

int meta_draw_text(MetaDc* m, LPCSTR text, int count, LPRECT rc, UINT format) {
  Lock lock(gdi_mutex());
  if (!rc || (!text && count)) return 0;
  EmfDc* e = m->type == OBJ_ENHMETADC ? static_cast<EmfDc*>(m) : nullptr;
  // A Windows metafile has no reference device: the screen's, with the font
  // and the character spacing the recording set.
  HDC screen = nullptr;
  if (!e) {
    screen = CreateCompatibleDC(nullptr);
    if (!screen) return 0;
    SelectObject(screen, m->sel.font);
    SetTextCharacterExtra(screen, m->sel.char_extra);
  }
  Dc* dc = find_dc(e ? e->scratch : screen);
  std::vector<TextRun> runs;
  int height = dc ? draw_text_on(dc, text ? text : "", count, rc, format, &runs) : 0;
  COLORREF colour = e && dc ? dc->st.text : m->sel.text;
  if (screen) DeleteDC(screen);
  if (runs.empty()) return height;
  // The runs are placed by the top left of their cells.
  meta_save(m);
  BOOL ok = meta_record(m, META_SETTEXTALIGN, {TA_TOP | TA_LEFT | TA_NOUPDATECP});
  bool underlined = false;
  for (const TextRun& run : runs) {
    if (!run.bytes.empty())
      ok = ok && meta_ext_text(m, run.x, run.y, run.clipped ? ETO_CLIPPED : 0, run.clipped ? &run.clip : nullptr,
                               run.bytes.data(), (UINT)run.bytes.size(), run.dx.data());
    underlined = underlined || run.underline.right > run.underline.left;
  }
  // The underlines in the reference device's pixels, which a mapping of
  // coarser units could not place exactly: the Windows metafile's layout
  // has no mapping.
  HBRUSH underline = underlined ? CreateSolidBrush(colour) : nullptr;
  if (underline && e)
    ok = ok && meta_record(m, META_SETMAPMODE, {MM_TEXT}) && meta_record(m, META_SETWINDOWORG, {0, 0}) &&
         meta_record(m, META_SETVIEWPORTORG, {0, 0});
  for (const TextRun& run : runs)
    if (underline && run.underline.right > run.underline.left) ok = ok && meta_fill(m, &run.underline, underline);
  meta_restore(m, -1);
  if (underline) DeleteObject(underline);
  return ok ? height : 0;
}

}  // namespace kvgdi
