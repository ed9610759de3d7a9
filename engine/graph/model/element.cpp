// The element root: a style shared until first changed and the figures the
// last layout made.
#include "graph/api/bgrelement.h"

// The copy is built from the resolved colours and the fill, and its parts belong to the given
// scene. source must not be null; callers check the result, as the copy can fail.
BgrStyle* BgrCopyStyle(const BgrObject& owner, BgrStyle* source, BgrScene* scene) {
  return BgrNew<BgrStyle>(owner, scene, source->foreground->Resolve(), source->background->Resolve(),
                          source->shade->Resolve(), source->fill);
}

// The element starts as a borrower of shared, which it must never delete, and takes its scene from
// there.
BgrElement::BgrElement(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared)
    : BgrObject(p, s), scene(shared ? shared->scene : nullptr), style(shared), figureChain(nullptr), ownsStyle(0),
      needsRelease(1) {}

BgrElement::BgrElement(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrElement& source, BgrStyle* target)
    : BgrObject(p, s), scene(nullptr), style(nullptr), figureChain(nullptr), ownsStyle(source.ownsStyle),
      needsRelease(1) {
  // An own style is copied into the target's scene; a borrowed one is replaced by target, or by
  // the source's style without a target. A failed copy ends as borrowing too.
  if (source.ownsStyle && source.style) {
    style = BgrCopyStyle(*this, source.style, target ? target->scene : source.style->scene);
    if (!style) ownsStyle = 0;
  }
  if (!style) {
    style = target ? target : source.style;
    ownsStyle = 0;
  }
  scene = target ? target->scene : (style ? style->scene : source.scene);
}

// Callers must test for null: on a failed copy the shared style stays in use and must not be
// changed.
BgrStyle* BgrElement::OwnStyle() {
  if (ownsStyle) return style;
  if (!style) return nullptr;
  BgrStyle* own = BgrCopyStyle(*this, style, style->scene);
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
    // Ends the loop should the figure not have unlinked itself.
    if (figureChain == first) figureChain = nullptr;
  }
  needsRelease = 0;
}

void BgrMoveToScene(BgrElement* e, BgrScene* target) {
  if (!e) return;
  e->scene = target;
  if (!e->style) return;
  // Moving the shared style itself would pull the other elements using it into the new scene.
  if (!e->ownsStyle) {
    BgrStyle* own = BgrCopyStyle(*e, e->style, target);
    e->style = own;
    e->ownsStyle = own != nullptr;
    return;
  }
  e->style->scene = target;
  for (int32_t part = 0; part < 3; part++) {
    BgrColor* c = e->style->Part(part);
    // Its brushes and pens were the other scene's.
    c->Release();
    c->scene = target;
  }
}
