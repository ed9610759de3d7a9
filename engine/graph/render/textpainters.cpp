// The text painters and figures: a value's text drawn at an anchor in the
// device (2D) or at a projected vertex (3D), clipped by a polygon when one
// is given.
#include <string.h>

#include <vector>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrtextdraw.h"
#include "render_local.h"

namespace {

// The clip polygon moved by (dx, dy) and mapped to device units, selected
// as the target's clip region; null when none could be made.
HRGN select_clip(const BgrObject& owner, HDC referenceDC, HDC targetDC, const POINT* points, int32_t count,
                 int32_t dx, int32_t dy) {
  auto* pts = (POINT*)owner.Allocate(sizeof(POINT) * (size_t)count);
  if (!pts) return nullptr;
  // The shift is added before the mapping, so dx and dy are in the reference DC's logical units,
  // like the text's anchor.
  for (int32_t i = 0; i < count; i++) pts[i] = POINT{points[i].x + dx, points[i].y + dy};
  LPtoDP(referenceDC, pts, count);
  HRGN region = CreatePolygonRgn(pts, count, WINDING);
  owner.Free(pts);
  // SelectClipRgn works on a copy of the region, so the handle still has to be deleted; drop_clip
  // does that after the text is drawn.
  if (region) SelectClipRgn(targetDC, region);
  return region;
}

void drop_clip(HDC targetDC, HRGN region) {
  if (!region) return;
  // A null region removes clipping from the target altogether; a clip region set there earlier is
  // not brought back.
  SelectClipRgn(targetDC, nullptr);
  DeleteObject(region);
}

// No polygon means no limit, so the answer is true; a region that cannot be made answers false.
// The points are not mapped here, so (x, y) must be in the polygon's own units.
bool in_clip(const POINT* points, int32_t count, int32_t dx, int32_t dy, int32_t x, int32_t y) {
  if (count < 1) return true;
  std::vector<POINT> moved((size_t)count);
  for (int32_t i = 0; i < count; i++) moved[i] = POINT{points[i].x + dx, points[i].y + dy};
  HRGN region = CreatePolygonRgn(moved.data(), count, WINDING);
  if (!region) return false;
  const bool inside = PtInRegion(region, x, y) != FALSE;
  DeleteObject(region);
  return inside;
}

// Both ends are inclusive, so a box of no size still holds its one point.
bool in_bounds(const BgrBounds& b, int32_t x, int32_t y) {
  return b.min.x <= x && x <= b.max.x && b.min.y <= y && y <= b.max.y;
}

int32_t keep_clip(const BgrObject& owner, POINT** points, int32_t* count, int32_t n, const POINT* pts) {
  // The old copy goes first, so pts must not point into *points. A count below 1 or null points
  // just clear the clip and return 0; a failed allocation returns -1 and leaves no clip.
  owner.Free(*points);
  *points = nullptr;
  *count = 0;
  if (n < 1 || !pts) return 0;
  auto* copy = (POINT*)owner.Allocate(sizeof(POINT) * (size_t)n);
  if (!copy) return -1;
  memcpy(copy, pts, sizeof(POINT) * (size_t)n);
  *points = copy;
  *count = n;
  return 0;
}

}  // namespace

// ---- 2D

BgrTextPainter::BgrTextPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t hide,
                               int32_t order, int32_t ax, int32_t ay, int32_t left, int32_t top, int32_t height,
                               int32_t width, BgrValue* value, uint32_t h, uint32_t v)
    : BgrFlatPainter(p, s, f, list, 88u, nullptr, hide, order),
      x(ax), y(ay), boxLeft(left), boxTop(top), boxHeight(height), boxWidth(width), text(value), align(h),
      valign(v), clipPoints(nullptr), clipCount(0) {}

// The bounds come from the first source that applies: the clip polygon, the measured text when
// either box side is -1, or the given box. HitTest reads them, so this has to run before it.
void BgrTextPainter::Measure() {
  bounds.Reset();
  if (clipCount >= 2 && clipPoints) {
    for (int32_t i = 0; i < clipCount; i++) bounds.Add(clipPoints[i].x, clipPoints[i].y, -1);
    return;
  }
  if (boxWidth == -1 || boxHeight == -1) {
    BgrScene* scene = Scene();
    RECT box;
    BgrValueTextBox(text, scene ? scene->referenceDC : nullptr, x, y, align, valign, &box);
    bounds.Add(box.left, box.top, -1);
    bounds.Add(box.right, box.bottom, -1);
    return;
  }
  bounds.Add(boxLeft, boxTop, -1);
  bounds.Add(boxLeft + boxWidth, boxTop + boxHeight, -1);
}

void BgrTextPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState*) {
  if (hidden || !text) return;
  if (clipCount >= 1 && clipPoints) {
    // If no region can be made, the text is drawn unclipped. With a polygon, the box no longer
    // limits the lines.
    HRGN clip = select_clip(*this, referenceDC, targetDC, clipPoints, clipCount, 0, 0);
    BgrDrawValueText(text, referenceDC, targetDC, x, y, align, valign, false);
    drop_clip(targetDC, clip);
    return;
  }
  // The text's lines stay inside its box.
  BgrDrawValueText(text, referenceDC, targetDC, x, y, align, valign, false, boxWidth, boxHeight);
}

// Draws through the scene's own DCs with x and y passed on unmapped. Neither the polygon nor the
// box is applied here.
int32_t BgrTextPainter::PaintLogical() {
  BgrScene* scene = Scene();
  if (!scene || !text) return -1;
  return BgrDrawValueText(text, scene->referenceDC, scene->targetDC, x, y, align, valign, true);
}

int32_t BgrTextPainter::HitTest(int32_t px, int32_t py) {
  // The rectangle is tested first, so a region is built only for points that fall within it.
  return in_bounds(bounds, px, py) && (!clipPoints || in_clip(clipPoints, clipCount, 0, 0, px, py));
}

// ---- 3D

BgrText3DPainter::BgrText3DPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list,
                                   uint32_t hide, int32_t order, const BgrPoint3& at, int32_t dx, int32_t dy,
                                   int32_t left, int32_t top, int32_t height, int32_t width, BgrValue* value,
                                   uint32_t h, uint32_t v)
    : BgrPainter(p, s, f, list, 88u, nullptr, hide, order),
      anchor(nullptr), boxLeft(left), boxTop(top), boxHeight(height), boxWidth(width), offsetX(dx), offsetY(dy),
      text(value), align(h), valign(v), clipPoints(nullptr), clipCount(0) {
  // Without a scene the anchor stays null, which is why the other methods test it before use.
  if (BgrScene* scene = Scene()) anchor = BgrNewVertex(scene, at.x, at.y, at.z);
}

BgrText3DPainter::~BgrText3DPainter() {
  if (anchor) anchor->Release();
}

// Must come before Measure and Paint, which read the anchor's view position.
void BgrText3DPainter::Project(const BgrView* view) {
  if (anchor) anchor->Project(view);
}

void BgrText3DPainter::Measure() {
  bounds.Reset();
  if (!anchor) return;
  BgrScene* scene = Scene();
  RECT box;
  BgrValueTextBox(text, scene ? scene->referenceDC : nullptr, offsetX + anchor->view.x, offsetY + anchor->view.y,
                  align, valign, &box);
  if (clipCount >= 2 && clipPoints) {
    // The polygon is given around the unprojected anchor, so it moves by as much as projection
    // moved that anchor. A model point (10, 20) seen at (35, 12) with no offset shifts it by (25,
    // -8).
    const int32_t dx = offsetX + anchor->view.x - anchor->model.x, dy = offsetY + anchor->view.y - anchor->model.y;
    BgrBounds clip;
    for (int32_t i = 0; i < clipCount; i++) clip.Add(clipPoints[i].x + dx, clipPoints[i].y + dy);
    // The text's box is cut to the polygon's bounding rectangle, not to its outline; HitTest does
    // the exact test.
    if (box.left < clip.min.x) box.left = clip.min.x;
    if (box.top < clip.min.y) box.top = clip.min.y;
    if (box.right > clip.max.x) box.right = clip.max.x;
    if (box.bottom > clip.max.y) box.bottom = clip.max.y;
  }
  // Both corners take the anchor's depth, so the text lies flat at one z.
  bounds.Add(box.left, box.top, anchor->view.z);
  bounds.Add(box.right, box.bottom, anchor->view.z);
}

void BgrText3DPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState*) {
  if (hidden || !text || !anchor) return;
  HRGN clip = nullptr;
  if (clipCount >= 1 && clipPoints)
    clip = select_clip(*this, referenceDC, targetDC, clipPoints, clipCount, anchor->view.x - anchor->model.x,
                       anchor->view.y - anchor->model.y);
  // The offsets are added after projection, so they shift the text on the screen by the same
  // amount whatever the view.
  BgrDrawValueText(text, referenceDC, targetDC, anchor->view.x + offsetX, anchor->view.y + offsetY, align, valign,
                   false);
  drop_clip(targetDC, clip);
}

int32_t BgrText3DPainter::HitTest(int32_t px, int32_t py) {
  if (!in_bounds(bounds, px, py)) return 0;
  if (!clipPoints || clipCount < 1 || !anchor) return 1;
  return in_clip(clipPoints, clipCount, offsetX - anchor->model.x + anchor->view.x,
                 offsetY - anchor->model.y + anchor->view.y, px, py);
}

// ---- the figures

BgrTextFigure::~BgrTextFigure() {
  // The painters hold a pointer to the figure's text, so they go before it is deleted.
  DeletePainters();
  BgrDelete(text);
  Free(clipPoints);
}

int32_t BgrTextFigure::BuildPainters(int32_t registerNow) {
  // Building again replaces the earlier painter. The painter receives the fields as they are now,
  // so a later change to the position or box needs another build.
  DeletePainters();
  auto* p = BgrNewPainter<BgrTextPainter>(this, hidden, zOrder, x, y, boxLeft, boxTop, boxHeight, boxWidth, text,
                                          align, valign);
  if (p && clipPoints && clipCount > 0) p->SetClip(clipCount, clipPoints);
  Chain(p);
  if (registerNow) Register();
  return 0;
}

int32_t BgrTextFigure::PaintUnmapped() {
  // Does nothing until BuildPainters has run.
  if (painters) painters->PaintLogical();
  return 0;
}

int32_t BgrTextFigure::SetClip(int32_t count, const POINT* points) {
  if (keep_clip(*this, &clipPoints, &clipCount, count, points) != 0) return -1;
  // The cast holds because BuildPainters chains a single painter of this type. Passing the polygon
  // on spares a rebuild, and a cleared clip reaches the painter as count 0.
  if (painters) static_cast<BgrTextPainter*>(painters)->SetClip(clipCount, clipPoints);
  return 0;
}

BgrText3DFigure::~BgrText3DFigure() {
  // Same order as in the 2D figure: the painter refers to the text until it is gone.
  DeletePainters();
  BgrDelete(text);
  Free(clipPoints);
}

int32_t BgrText3DFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  // Only the position becomes a vertex to be projected; the offsets travel separately and stay
  // unprojected.
  auto* p = BgrNewPainter<BgrText3DPainter>(this, hidden, zOrder, BgrPoint3(x, y, z), offsetX, offsetY, boxLeft,
                                            boxTop, boxHeight, boxWidth, text, align, valign);
  if (p && clipPoints && clipCount > 0) p->SetClip(clipCount, clipPoints);
  Chain(p);
  if (registerNow) Register();
  return 0;
}

int32_t BgrText3DFigure::SetClip(int32_t count, const POINT* points) {
  if (keep_clip(*this, &clipPoints, &clipCount, count, points) != 0) return -1;
  // An existing painter gets the new polygon at once, while one built later takes it from the
  // figure's fields.
  if (painters) static_cast<BgrText3DPainter*>(painters)->SetClip(clipCount, clipPoints);
  return 0;
}
