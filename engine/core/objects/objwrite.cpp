// The pieces every object writer shares: the header's attributes with the
// band, the font, background, brush and pen attributes, the HTML link and
// the small attribute forms.
#include <string.h>

#include "core/api/rzobjects.h"

namespace {

// The band's name as an object entry writes it, or nothing.
void write_band(RZ_SYNTAX_WRITER* w, const RZ_BAND* band) {
  // The band is found by comparing pointers, and the first match writes its text and returns. A
  // null band, or one found nowhere in the instance, writes nothing. Each text ends with a space
  // so that the next attribute can follow directly.
  const RZ_INSTANCE* in = w->instance;
  if (!band) return;
  if (band == in->detail_band) {
    rzWriterAppend(w, "band=detail ");
    return;
  }
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) {
    if (b != band) continue;
    // A lone header is written without a number. With several, the stored index counts from 0 and
    // the text from 1, so header_index 1 gives band=header[2].
    if (!in->header_bands->next) {
      rzWriterAppend(w, "band=header ");
    } else {
      rzWriterAppend(w, "band=header[");
      rzWriterAppendNumber(w, band->header_index + 1);
      rzWriterAppend(w, "] ");
    }
    return;
  }
  const struct {
    const RZ_BAND* band;
    const char* text;
  } fixed[] = {{in->footer_band, "band=footer "},
               {in->summary_band, "band=summary "},
               {in->foreground_band, "band=foreground "},
               {in->background_band, "band=background "}};
  // An instance may lack some of these bands, but a null entry can't match, because band is known
  // to be non-null here.
  for (const auto& f : fixed) {
    if (f.band == band) {
      rzWriterAppend(w, f.text);
      return;
    }
  }
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    if (band != g->header && band != g->trailer) continue;
    rzWriterAppend(w, band == g->header ? "band=header." : "band=trailer.");
    // Levels are stored from 0 and written from 1: the trailer of the group at level 0 becomes
    // band=trailer.1.
    rzWriterAppendNumber(w, g->level + 1);
    rzWriterAppendChar(w, ' ');
    return;
  }
}

}  // namespace

extern "C" void rzWriteYesNo(RZ_SYNTAX_WRITER* w, const char* name, int value) {
  rzWriterAppend(w, name);
  // Any nonzero value counts as yes, so a masked flag can be passed without reducing it to 1.
  rzWriterAppend(w, value ? "=yes " : "=no ");
}

extern "C" void rzWriteNumberAttr(RZ_SYNTAX_WRITER* w, const char* name, int32_t value) {
  rzWriterAppend(w, name);
  rzWriterAppendChar(w, '=');
  rzWriterAppendNumber(w, value);
  rzWriterAppendChar(w, ' ');
}

extern "C" void rzWriteTextAttr(RZ_SYNTAX_WRITER* w, const char* name, const char* text) {
  // Null means that the attribute is absent, so not even its name is written.
  if (!text) return;
  rzWriterAppendValue(w, name, text);
  rzWriterAppendChar(w, ' ');
}

extern "C" void rzWriteEntryEnd(RZ_SYNTAX_WRITER* w) { rzWriterAppend(w, ")\r\n"); }

extern "C" void rzWriteCommon(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* o) {
  if (o->name) {
    rzWriterAppend(w, "name=");
    rzWriterAppend(w, o->name);
    rzWriterAppendChar(w, ' ');
  }
  rzWriteAttr(w, o->visible, "visible");
  rzWriteAttr(w, o->pointer, "pointer");
  rzWriteAttr(w, o->tag, "tag");
  // The table's order is the order of the output. Only set flags are written; a clear one needs no
  // text, since reading starts from a zeroed record.
  const struct {
    uint16_t flag;
    const char* text;
  } flags[] = {{RZ_OBJF_MOVEABLE, "moveable=1 "},          {RZ_OBJF_SIZE_TO_DISPLAY, "sizetodisplay=1 "},
               {RZ_OBJF_RESIZEABLE, "resizeable=1 "},      {RZ_OBJF_RIGHT_TO_LEFT, "righttoleft=1 "},
               {RZ_OBJF_SLIDE_LEFT, "slideleft=yes "},     {RZ_OBJF_HEIGHT_AUTOSIZE, "height.autosize=yes "},
               {RZ_OBJF_HIDE_SNAKED, "hidesnaked=1 "}};
  for (const auto& f : flags)
    if (o->flags & f.flag) rzWriterAppend(w, f.text);
  // One slideup attribute can name only one mode, so if both bits are set, allabove wins.
  if (o->flags & RZ_OBJF_SLIDE_UP_ALL)
    rzWriterAppend(w, "slideup=allabove ");
  else if (o->flags & RZ_OBJF_SLIDE_UP_DIRECTLY)
    rzWriterAppend(w, "slideup=directlyabove ");
  write_band(w, o->band);
}

extern "C" void rzWriteFontPrefixed(RZ_SYNTAX_WRITER* w, const RZ_FONT* font, const char* prefix) {
  if (!font) return;
  const struct {
    const RZ_STATEMENT* slot;
    const char* name;
  } slots[] = {{font->charset, "font.charset"},
               {font->face, "font.face"},
               {font->family, "font.family"},
               {font->height, "font.height"},
               {font->italic, "font.italic"},
               {font->pitch, "font.pitch"},
               {font->strikethrough, "font.strikethrough"},
               {font->weight, "font.weight"},
               {font->width, "font.width"},
               {font->underline, "font.underline"},
               {font->escapement, "font.escapement"},
               {font->orientation, "font.orientation"}};
  size_t prefix_length = strlen(prefix);
  for (const auto& s : slots) {
    // A statement that was not given leaves its attribute out.
    if (!s.slot) continue;
    // Without a prefix the literal name is passed on as it is, with no copy.
    if (prefix_length == 0) {
      rzWriteAttr(w, s.slot, s.name);
      continue;
    }
    char name[128];
    size_t n = strlen(s.name);
    // The buffer must hold prefix, name and terminating zero. The name font.strikethrough has 18
    // characters, so a prefix of 109 makes 127 and fits, while one of 110 makes 128 and the
    // attribute is skipped.
    if (prefix_length + n >= sizeof name) continue;
    memcpy(name, prefix, prefix_length);
    // The extra byte copies the terminating zero along with the name.
    memcpy(name + prefix_length, s.name, n + 1);
    rzWriteAttr(w, s.slot, name);
  }
}

extern "C" void rzWriteFont(RZ_SYNTAX_WRITER* w, const RZ_FONT* font) { rzWriteFontPrefixed(w, font, ""); }

// The pointer is read without a null test, unlike the font's and the link's, so the caller must
// pass a real structure. The brush and pen writers below expect the same.
extern "C" void rzWriteBackground(RZ_SYNTAX_WRITER* w, const RZ_BACKGROUND* b) {
  rzWriteAttr(w, b->mode, "background.mode");
  rzWriteAttr(w, b->color, "background.color");
}

extern "C" void rzWriteBrush(RZ_SYNTAX_WRITER* w, const RZ_BRUSH* b) {
  rzWriteAttr(w, b->hatch, "brush.hatch");
  rzWriteAttr(w, b->color, "brush.color");
}

extern "C" void rzWritePen(RZ_SYNTAX_WRITER* w, const RZ_PEN* p) {
  rzWriteAttr(w, p->style, "pen.style");
  rzWriteAttr(w, p->width, "pen.width");
  rzWriteAttr(w, p->color, "pen.color");
}

extern "C" void rzWriteHtmlLink(RZ_SYNTAX_WRITER* w, const RZ_HTML_LINK* link) {
  // An object without a link holds null and writes nothing.
  if (!link) return;
  rzWriteAttr(w, link->link, "html.link");
  // The arguments are written from the text kept at reading, not rebuilt from their compiled form.
  // The quotes around them are added here, and the text between goes through rzWriterAppendQuoted.
  if (link->args_text) {
    rzWriterAppend(w, " html.linkArgs=\"");
    rzWriterAppendQuoted(w, link->args_text);
    rzWriterAppend(w, "\" ");
  }
  rzWriteAttr(w, link->target, "html.linkTarget");
}
