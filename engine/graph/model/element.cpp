// The element root: a style shared until first changed and the figures the
// last layout made.
#include "graph/api/bgrelement.h"

namespace {

// A private copy of a style (colours resolved, also in the source) drawing
// through the given scene, or null.
BgrStyle* copy_style(const BgrObject& owner, BgrStyle* source, BgrScene* scene) {
  return BgrNew<BgrStyle>(owner, scene, source->foreground->Resolve(), source->background->Resolve(),
                          source->shade->Resolve(), source->fill);
}

}  // namespace

BgrElement::BgrElement(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared)
    : BgrObject(p, s), scene(shared ? shared->scene : nullptr), style(shared), figureChain(nullptr), ownsStyle(0),
      needsRelease(1) {}

BgrElement::BgrElement(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrElement& source, BgrStyle* target)
    : BgrObject(p, s), scene(nullptr), style(nullptr), figureChain(nullptr), ownsStyle(source.ownsStyle),
      needsRelease(1) {
  if (source.ownsStyle && source.style) {
    style = copy_style(*this, source.style, target ? target->scene : source.style->scene);
    if (!style) ownsStyle = 0;
  }
  if (!style) {
    style = target ? target : source.style;
    ownsStyle = 0;
  }
  scene = target ? target->scene : (style ? style->scene : source.scene);
}

BgrStyle* BgrElement::OwnStyle() {
  if (ownsStyle) return style;
  if (!style) return nullptr;
  BgrStyle* own = copy_style(*this, style, style->scene);
  if (!own) return nullptr;
  style = own;
  ownsStyle = 1;
  return style;
}

void BgrElement::Release() {
  if (!needsRelease) return;
  if (ownsStyle) BgrDelete(style);
  style = nullptr;
  ownsStyle = 0;
  // Each figure unlinks itself from the chain when deleted.
  while (figureChain) {
    BgrObject* first = figureChain;
    BgrDelete(first);
    if (figureChain == first) figureChain = nullptr;
  }
  needsRelease = 0;
}
