// Display attributes of graph text: construction on the library's text
// defaults, copies, the display format and its compiled cache, and the
// exchange record callers read and write them through.
#include <string.h>

#include "bgrsettings.h"
#include "graph/api/bgrelement.h"
#include "graph/api/bgrlibrary.h"
#include "kvcrt.h"
#include "model_local.h"

namespace {

// Each text element gets its own font record, alignment, format and display expression, starting
// from defaults that every thread builds once for itself. The format lives twice: as text in
// formatText, and as a block in compiled, made from text by formatKind. A null block means not
// compiled yet or not compilable, and CompiledFormat tries to build it when it is missing.
// GetExchange hands out pointers to the element's own strings; SetExchange passes its strings
// through SetFormat and SetDisplayExpression, which recognise those pointers and return early.
const UINT kDefaultFormat = 5191, kDefaultFace = 5192;

// The text defaults, made once per thread on first use.
struct TextDefaults {
  bool made;
  LOGFONTA font;
  char format[32];
  SH_FORMAT compiled[BGR_FORMAT_BLOCK];
};
// Thread storage starts zeroed, so made is false on a thread's first use. A default font height
// set on one thread is not seen on another.
thread_local TextDefaults t_defaults;

TextDefaults& defaults() {
  TextDefaults& d = t_defaults;
  if (d.made) return d;
  d.made = true;
  memset(&d.font, 0, sizeof d.font);
  d.font.lfWeight = 400;
  d.font.lfCharSet = 128;
  d.font.lfOutPrecision = 3;
  d.font.lfClipPrecision = 0x30;
  d.font.lfQuality = 2;
  d.font.lfPitchAndFamily = 0x26;
  char face[LF_FACESIZE];
  face[0] = 0;
  LoadStringA(bgrModule(), kDefaultFace, face, sizeof face);
  // The profile's face, when it names one, replaces the resource's (cut to
  // the whole characters that fit).
  char named[256];
  GetProfileStringA("Graph", "FontName", face, named, sizeof named);
  bgr_copy_whole(d.font.lfFaceName, sizeof d.font.lfFaceName, named);
  LoadStringA(bgrModule(), kDefaultFormat, d.format, sizeof d.format);
  // A default format that does not compile leaves a block of zeros, not a partly written one.
  if (shformatCmplStringMask(d.compiled, d.format, BGR_FORMAT_BLOCK) != 0) memset(d.compiled, 0, sizeof d.compiled);
  return d;
}

// A block compiled from text by kind, or null (the block freed).
SH_FORMAT* compile(const BgrObject& owner, const char* text, uint32_t kind) {
  // The block comes from the owner's Allocate, so whoever keeps it must give it back through the
  // same owner's Free.
  SH_FORMAT* block = (SH_FORMAT*)owner.Allocate(BGR_FORMAT_BLOCK);
  if (!block) return nullptr;
  int error;
  switch (kind) {
    case 0: case 1: error = shformatCmplStringMask(block, text, BGR_FORMAT_BLOCK); break;
    case 2: error = shformatCmplNumericMask(block, text, BGR_FORMAT_BLOCK); break;
    case 3: case 4: case 5: error = shformatCmplDateTimeMask(block, text, BGR_FORMAT_BLOCK); break;
    // An unknown kind takes the failure path: the block is freed and the caller gets null.
    default: error = -1;
  }
  if (error == 0) return block;
  owner.Free(block);
  return nullptr;
}

const char* text_of(const BgrString* s) { return s && s->text ? s->text : ""; }

}  // namespace

LOGFONTA* BgrDefaultFont() { return &defaults().font; }
const char* BgrDefaultFormat() { return defaults().format; }
const SH_FORMAT* BgrDefaultCompiledFormat() { return defaults().compiled; }

// The cast binds before the division: the low 16 bits are read as a signed number, then divided.
// 240 gives 12; 0xFF38 is -200 and gives -10. Elements copy the default font when constructed, so
// existing ones keep their height.
void BgrSetDefaultFontHeight(int32_t height) { BgrDefaultFont()->lfHeight = (int16_t)(height & 0xFFFF) / 20; }

BgrDisplayAttributes::BgrDisplayAttributes(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared)
    : BgrElement(p, s, shared), horizontalAlignment(0), verticalAlignment(1), autoSize(1), font(&fontRecord),
      fontRecord(*BgrDefaultFont()), formatKind(1), compiled(nullptr), formatColour(0) {
  formatText = BgrNew<BgrString>(*this, BgrDefaultFormat());
  displayExpression = BgrNew<BgrString>(*this, "");
}

// The copy's font points at its own fontRecord, and compiled starts null instead of being shared,
// because each destructor frees its own block. CompiledFormat builds it again from the copied
// text.
BgrDisplayAttributes::BgrDisplayAttributes(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes& source,
                                           BgrStyle* target)
    : BgrElement(p, s, source, target), horizontalAlignment(source.horizontalAlignment),
      verticalAlignment(source.verticalAlignment), autoSize(source.autoSize), font(&fontRecord),
      fontRecord(source.fontRecord), formatKind(source.formatKind), compiled(nullptr),
      formatColour(source.formatColour) {
  formatText = BgrNew<BgrString>(*this, text_of(source.formatText));
  displayExpression = BgrNew<BgrString>(*this, text_of(source.displayExpression));
}

BgrDisplayAttributes::~BgrDisplayAttributes() {
  BgrDelete(formatText);
  BgrDelete(displayExpression);
  Free(compiled);
}

int32_t BgrDisplayAttributes::SetFormat(const char* text, uint32_t kind, bool store) {
  if (!text) return -1;
  // This compares pointers, not characters: only the element's own stored text with an unchanged
  // kind is skipped. Kind 0 means keep the current one.
  if (formatText && text == formatText->text && (kind == 0 || kind == formatKind)) return 1;
  Free(compiled);
  compiled = nullptr;
  if (kind) formatKind = kind;
  compiled = compile(*this, text, formatKind);
  // The text is stored even when it did not compile, so after -2 the element holds the new text
  // and a null block.
  if (store && formatText) formatText->Assign(text);
  return compiled ? 0 : -2;
}

// The two general names follow the kind: going from 1 to 5 turns a stored [General] into [TIME],
// and leaving 5 turns it back. Other text is kept and compiled for the new kind.
void BgrDisplayAttributes::ChangeKind(uint32_t kind) {
  const char* text = text_of(formatText);
  if (kind == 5 && _stricmp(text, "[General]") == 0) SetFormat("[TIME]", kind, true);
  else if (kind != 5 && _stricmp(text, "[TIME]") == 0) SetFormat("[General]", kind, true);
  else SetFormat(text, kind, false);
}

SH_FORMAT* BgrDisplayAttributes::CompiledFormat() {
  const char* text = text_of(formatText);
  if (formatKind == 5 && _stricmp(text, "[General]") == 0) SetFormat("[TIME]", 5, true);
  else if (formatKind != 5 && _stricmp(text, "[TIME]") == 0) SetFormat("[General]", formatKind, true);
  // A failure is not remembered: compiled stays null, the next call tries again, and callers must
  // expect null.
  if (!compiled) compiled = compile(*this, text_of(formatText), formatKind);
  return compiled;
}

// Compiles into a trial block that is freed at once, so the element's stored format and cached
// block stay untouched.
int32_t BgrDisplayAttributes::FormatIsValid(const char* text, uint32_t kind) {
  SH_FORMAT* block = text ? compile(*this, text, kind ? kind : formatKind) : nullptr;
  Free(block);
  return block ? 1 : 0;
}

int32_t BgrDisplayAttributes::SetDisplayExpression(const char* text) {
  if (!text || !displayExpression) return -1;
  if (text == displayExpression->text) return 1;
  displayExpression->Assign(text);
  return 0;
}

int32_t BgrDisplayAttributes::GetExchange(BgrDisplayAttributeSettings* record) {
  if (style) {
    record->text_colour = style->foreground->Resolve();
    record->back_colour = style->background->Resolve();
    record->fill_pattern = (uint16_t)style->fill;
  }
  record->autosize = autoSize;
  record->alignment = horizontalAlignment;
  // The record is packed: the font goes in by bytes.
  LOGFONTA font = fontRecord;
  // Only the local copy loses its height; fontRecord keeps the real one.
  if (autoSize) font.lfHeight = 0;
  memcpy((char*)record + offsetof(BgrDisplayAttributeSettings, font), &font, sizeof font);
  if (formatText && !formatText->text) formatText->Assign("");
  if (displayExpression && !displayExpression->text) displayExpression->Assign("");
  record->format = formatText && formatText->text ? formatText->text : "";
  record->display_expression = displayExpression && displayExpression->text ? displayExpression->text : "";
  return 0;
}

int32_t BgrDisplayAttributes::SetExchange(const BgrDisplayAttributeSettings* record, uint32_t kind) {
  // Values above 2 fall back to 0, so 7 is stored as 0.
  horizontalAlignment = record->alignment <= 2 ? record->alignment : 0;
  autoSize = record->autosize;
  memcpy(&fontRecord, (const char*)record + offsetof(BgrDisplayAttributeSettings, font), sizeof fontRecord);
  // A null string in the record leaves the stored one as it is. The result of SetFormat is not
  // passed on: a format that does not compile still ends in 0 here.
  if (record->format) SetFormat(record->format, kind, true);
  if (record->display_expression) SetDisplayExpression(record->display_expression);
  if (BgrStyle* own = OwnStyle()) {
    own->foreground->SetColor(record->text_colour);
    own->background->SetColor(record->back_colour);
    own->SetFill(record->fill_pattern);
  }
  return 0;
}
