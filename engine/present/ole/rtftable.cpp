// The rich-text table sent to word processors: a fixed preamble (font,
// colours, styles, document information and settings, paragraph
// numbering), then one table row per row or group, one cell per target.
#include <stdio.h>
#include <string.h>

#include <string>

#include "ole_local.h"

namespace rzole {

namespace {

const char kPreamble[] =
    "{\\rtf1\\ansi \\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"
    "{\\stylesheet{\\f4\\fs20 \\snext0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}"
    "{\\info{\\version1}{\\edmins1}{\\nofpages0}{\\nofwords0}{\\nofchars0}{\\vern49203}}"
    "\\widowctrl\\ftnbj\\aenddoc\\formshade \\fet0\\sectd \\linex0\\endnhere "
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
    "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
    "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
    "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta )}}"
    "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}";

static_assert(sizeof kPreamble - 1 == 1274, "the preamble's length");

constexpr size_t kRowHead = 150, kPerColumn = 15, kPerValue = 45, kEnd = 100;

// A value as cell text: "\", "{" and "}" would be control words or end
// groups of the table; they are written as their escapes.
std::string cell(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\\' || *p == '{' || *p == '}') out += '\\';
    out += *p;
  }
  return out;
}

}  // namespace

HGLOBAL rtf_table(const Transfer& t) {
  const RZ_STMT_LIST_T* list = targets(t.object);
  TextBlock block;
  if (!block.ok() || !list) return nullptr;
  const size_t columns = list->count;
  if (!block.add(kPreamble)) return nullptr;
  bool first_row = true;
  const bool written = for_each_line(t, [&](int32_t, int32_t) {
    std::string row = first_row ? "" : " ";
    row += "\\trowd \\trgaph108\\trleft-108 ";
    for (size_t i = 0; i < columns; ++i) {
      char boundary[32];
      snprintf(boundary, sizeof boundary, " \\cellx%d", (int)(1157 + 1500 * i));
      row += boundary;
    }
    row += first_row ? " \\pard\\plain \\intbl \\f4\\fs20 " : " \\pard \\intbl ";
    if (!block.add(row.data(), row.size(), kPerColumn * columns + kRowHead)) return false;
    for (size_t i = 0; i < columns; ++i) {
      char* text = value_text(t.in, list->elements[i]);
      const std::string value = cell(text) + "\\cell ";
      if (text) kvstg_fee(t.in->pool, text);
      if (!block.add(value.data(), value.size(), kPerValue)) return false;
    }
    first_row = false;
    return block.add("\\pard \\intbl \\row", 17, kPerColumn * columns + kEnd);
  });
  if (!written || !block.add(" \\pard \\par }")) return nullptr;
  return block.release();
}

}  // namespace rzole
