// Fixed texts of the formats (code page 932): the era names, the weekday
// texts of the codes W and WW, and the Japanese colour names and keywords.
#ifndef KV_FIXEDTEXTS_H
#define KV_FIXEDTEXTS_H

namespace kvfmt {

enum FixedText {
  kEraMeiji, kEraTaisho, kEraShowa, kEraHeisei, kEraReiwa,
  kWeekdayChar0,                      // 7 one-character weekdays from Sunday
  kWeekdayLong0 = kWeekdayChar0 + 7,  // 7 long weekdays from Sunday
  kColourBlack = kWeekdayLong0 + 7, kColourBlue, kColourCyan, kColourGreen, kColourMagenta, kColourRed,
  kColourWhite, kColourYellow,
  kKeyCurrent, kKeyShortDate, kKeyGeneral, kKeyLongDate, kKeyTime,
  kFixedTextCount
};

const char* fixed_text(int which);

}  // namespace kvfmt

#endif
