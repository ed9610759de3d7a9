// Drawable parts of a graph: the element root (scene, style shared until
// first changed, the figures its last layout made) and the display
// attributes every graph text is shown with (font, alignment, colours,
// display format and its compiled cache).
#pragma once

#include <stdint.h>

#include "graph/api/bgrcolor.h"
#include "shformat.h"

struct BgrDisplayAttributeSettings;

// The root of every drawable part of a graph.
struct BgrElement : BgrObject {
  BgrScene* scene;
  BgrStyle* style;
  // The first figure the last layout made for the element (a figure object
  // of the drawing code): figures chain themselves in when made and unlink
  // themselves when deleted.
  BgrObject* figureChain;
  uint32_t ownsStyle;     // 1: style is the element's private copy
  uint32_t needsRelease;  // 1 until the release step ran

  // On the given style (shared), the scene taken from it.
  BgrElement(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared);
  // A copy of source: a private source style is copied deeply (colours
  // resolved, fill kept), a shared one is shared; into another graph the
  // shared style and the scene are that graph's (target not null).
  BgrElement(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrElement& source, BgrStyle* target);
  ~BgrElement() override { Release(); }
  BgrElement(const BgrElement&) = delete;
  BgrElement& operator=(const BgrElement&) = delete;

  // The element kind hit testing names (0 graph, 8 legend, 50 attributes...).
  virtual int32_t Kind() const { return 0; }
  // The element's own style, made a private copy first when it was shared;
  // null when no memory is left (the shared style stays).
  BgrStyle* OwnStyle();
  // Deletes a private style and every figure of the chain.
  void Release();
};

// A private copy of a style (colours resolved, also in the source) drawing
// through the given scene, or null.
BgrStyle* BgrCopyStyle(const BgrObject& owner, BgrStyle* source, BgrScene* scene);

// The element moved to another graph's scene: its style made its own
// (copied when shared) and drawing through that scene's caches.
void BgrMoveToScene(BgrElement* element, BgrScene* scene);

// Format kinds are the value kinds; 0 counts as text.
#define BGR_FORMAT_BLOCK 512

// Font, alignment, colours (text in the foreground, background behind it)
// and display format of one graph text.
struct BgrDisplayAttributes : BgrElement {
  uint32_t horizontalAlignment;  // 0 left, 1 centre, 2 right
  uint32_t verticalAlignment;    // 0 top, 1 bottom, 2 baseline
  uint32_t autoSize;
  LOGFONTA* font;                // always &fontRecord
  LOGFONTA fontRecord;
  uint32_t formatKind;
  BgrString* formatText;
  BgrString* displayExpression;
  SH_FORMAT* compiled;           // BGR_FORMAT_BLOCK bytes, or null
  uint32_t formatColour;         // the colour the format chose last, 0 none

  // The library's text defaults: alignments, auto size, a copy of the
  // default font, kind 1 with the default format, an empty expression.
  BgrDisplayAttributes(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared);
  // A copy of every field (style as BgrElement's copy decides).
  BgrDisplayAttributes(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes& source, BgrStyle* target);
  ~BgrDisplayAttributes() override;
  int32_t Kind() const override { return 50; }

  // 0; 1 when text is the record's own format text object and kind is 0 or
  // its kind; -1 no text; -2 the text does not compile for the kind (the
  // record is then without compiled format). A kind other than 0 is stored;
  // with store the text is copied into the format text.
  int32_t SetFormat(const char* text, uint32_t kind, bool store);
  // The compiled format after the time rule ("[General]" on a time record
  // becomes "[TIME]" and back), compiled on demand; null when it does not
  // compile.
  SH_FORMAT* CompiledFormat();
  // The time rule for a record that takes kind: the text swapped and
  // stored, or else recompiled for kind without storing.
  void ChangeKind(uint32_t kind);
  // 1 when text compiles for kind (0: the record's), else 0.
  int32_t FormatIsValid(const char* text, uint32_t kind);
  // 0; 1 when text is the record's own expression text; -1 for none.
  int32_t SetDisplayExpression(const char* text);

  // The exchange record: colours resolved, height 0 with auto size, format
  // and expression never null (they point into the record's own texts).
  int32_t GetExchange(BgrDisplayAttributeSettings* record);
  // Alignment (other than 0-2 stored as 0), auto size, font, the format
  // with the given kind, the expression, then the colours and fill (each on
  // a private style; an unchanged fill leaves the colours). 0.
  int32_t SetExchange(const BgrDisplayAttributeSettings* record, uint32_t kind);
};

// The library's text defaults of the calling thread, made on first use:
// the default font (callers set its height through the pointer), the
// default format text ("[General]") and its compiled string form (all zero
// when it does not compile).
LOGFONTA* BgrDefaultFont();
const char* BgrDefaultFormat();
const SH_FORMAT* BgrDefaultCompiledFormat();
// The default font's height: height / 20 of the low 16 bits as signed.
void BgrSetDefaultFontHeight(int32_t height);
