// The style writer: every distinct look of an item (font, colours,
// alignment, border, weight) becomes one class of a style sheet, which is
// written ahead of the page; the tags name their class.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>

#include "writer_local.h"

namespace {

// The class number stands in the eight bytes before the key text.
constexpr size_t kNumberWidth = 8;

RZ_HTML_STYLE_WRITER* style_of(RZ_HTML_WRITER* w) { return reinterpret_cast<RZ_HTML_STYLE_WRITER*>(w); }

void append_color(RZ_HTML_BUFFER* b, uint32_t rgb) {
  char text[16];
  snprintf(text, sizeof text, "#%02lx%02lx%02lx", static_cast<unsigned long>(rgb & 0xFF),
           static_cast<unsigned long>((rgb >> 8) & 0xFF), static_cast<unsigned long>((rgb >> 16) & 0xFF));
  rzHtmlBufferAppendText(b, text);
}

// The key block of an item: "%8X" of its class number, then the key text.
char* make_key(const RZ_HTML_ITEM* item) {
  char tail[64];
  snprintf(tail, sizeof tail, "%c%c%c%c%u%u%04X%08lX%08lX", item->italic ? 'I' : 'N', item->underline ? 'U' : 'N',
           item->strike_out ? 'S' : 'N', item->transparent ? 'T' : 'O', item->alignment % 10u, item->border % 10u,
           item->weight, static_cast<unsigned long>(item->text_color), static_cast<unsigned long>(item->back_color));
  const size_t font = strnlen(item->font, sizeof item->font);
  char* block = static_cast<char*>(malloc(kNumberWidth + font + strlen(tail) + 1));
  if (!block) return nullptr;
  snprintf(block, kNumberWidth + 1, "%8lX", static_cast<unsigned long>(item->class_number));
  memcpy(block + kNumberWidth, item->font, font);
  strcpy(block + kNumberWidth + font, tail);
  return block;
}

// "%s%lX" of the object name and the class number, "_" as "-". Only the
// characters of an identifier are kept, since the name stands unquoted.
void make_class_name(const RZ_HTML_STYLE_WRITER* w, RZ_HTML_ITEM* item) {
  size_t n = 0;
  const size_t room = sizeof item->class_name - 9;
  for (const char* p = w->object_name ? w->object_name : ""; *p && n < room; ++p) {
    const char c = *p;
    if (c == '_')
      item->class_name[n++] = '-';
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      item->class_name[n++] = c;
  }
  snprintf(item->class_name + n, sizeof item->class_name - n, "%lX",
           static_cast<unsigned long>(item->class_number));
}

void append_rule(RZ_HTML_STYLE_WRITER* w, const RZ_HTML_ITEM* item) {
  RZ_HTML_BUFFER* s = &w->style_sheet;
  const bool msie = w->base.msie, netscape = w->base.netscape;
  rzHtmlBufferAppendText(s, ".");
  rzHtmlBufferAppendText(s, item->class_name);
  rzHtmlBufferAppendText(s, "{");
  if (!item->transparent && item->back_color != 0) {
    rzHtmlBufferAppendText(s, ";background-color:");
    append_color(s, item->back_color);
    rzHtmlBufferAppendText(s, "; width:100%");
  } else if (msie) {
    rzHtmlBufferAppendText(s, ";background-color:transparent");
  }
  const size_t font_length = strnlen(item->font, sizeof item->font);
  if (font_length > 0) {
    const std::string_view font(item->font, font_length);
    const std::string whole(font);
    rzHtmlBufferAppendText(s, ";COLOR:");
    append_color(s, item->text_color);
    if (netscape) {
      const size_t blank = font.find(' ');
      const std::string size(font.substr(0, blank));
      rzHtmlBufferAppendText(s, ";font-size:");
      rzHtmlCssFontEscapeTo(s, size.c_str());
      rzHtmlBufferAppendText(s, ";font-family:");
      if (blank != std::string_view::npos) rzHtmlCssFontEscapeTo(s, whole.c_str() + blank + 1);
    } else {
      rzHtmlBufferAppendText(s, ";FONT:");
      rzHtmlCssFontEscapeTo(s, whole.c_str());
    }
    rzHtmlBufferAppendText(s, item->italic ? ";FONT-STYLE:italic" : ";FONT-STYLE:normal");
    rzHtmlBufferAppendText(s, item->weight <= 500 ? ";FONT-WEIGHT:normal" : ";FONT-WEIGHT:bold");
    rzHtmlBufferAppendText(s, item->underline    ? ";TEXT-DECORATION:underline"
                              : item->strike_out ? ";TEXT-DECORATION:line-through"
                                                 : ";TEXT-DECORATION:none");
    rzHtmlBufferAppendText(s, item->alignment == 1   ? ";TEXT-ALIGN:right"
                              : item->alignment == 2 ? ";TEXT-ALIGN:center"
                                                     : ";TEXT-ALIGN:left");
    static const char* const kBorders[] = {";BORDER-STYLE:none",  ";BORDER-STYLE:groove", ";BORDER-STYLE:solid",
                                           ";BORDER-STYLE:double", ";BORDER-STYLE:none none solid",
                                           ";BORDER-STYLE:inset", ";BORDER-STYLE:outset", ";BORDER-STYLE:outset",
                                           ";BORDER-STYLE:inset"};
    if (item->border < sizeof kBorders / sizeof *kBorders) rzHtmlBufferAppendText(s, kBorders[item->border]);
  }
  rzHtmlBufferAppendText(s, "}\r\n");
}

}  // namespace

void rzHtmlStyleItemAttributes(RZ_HTML_WRITER* base, RZ_HTML_ITEM* item, int flag) {
  RZ_HTML_STYLE_WRITER* w = style_of(base);
  rzHtmlStyleClass(w, item);
  if (item->class_name[0]) {
    rzHtmlBufferAppendText(&base->page, " CLASS=");
    rzHtmlBufferAppendText(&base->page, item->class_name);
  }
  if (flag && item->tab_index < RZ_HTML_NO_TAB) {
    char text[24];
    snprintf(text, sizeof text, " TABINDEX=%d", static_cast<int16_t>(item->tab_index));
    rzHtmlBufferAppendText(&base->page, text);
  }
}

void rzHtmlStyleCopyOut(RZ_HTML_WRITER* base, RZ_HTML_BUFFER* buffer) {
  RZ_HTML_STYLE_WRITER* w = style_of(base);
  if (!w->copied) rzHtmlBufferAppendText(&w->style_sheet, "-->\r\n</STYLE>\r\n");
  w->copied = 1;
  rzHtmlBufferAppend(buffer, w->style_sheet.text, w->style_sheet.length);
  rzHtmlBufferAppendText(buffer, "\r\n");
  rzHtmlPlainCopyOut(base, buffer);
}

void rzHtmlStyleDestroy(RZ_HTML_WRITER* base) {
  RZ_HTML_STYLE_WRITER* w = style_of(base);
  if (w->keys) {
    for (void* key = shhash_get_first(w->keys); key; key = shhash_get_next(w->keys))
      free(static_cast<char*>(key) - kNumberWidth);
    shhash_delete(w->keys);
    w->keys = nullptr;
  }
  rzHtmlBufferFree(&w->style_sheet);
  rzHtmlPlainDestroy(base);
}

namespace {

void nothing(RZ_HTML_WRITER*) {}

const RZ_HTML_WRITER_OPS kStyleOps = {rzHtmlStyleDestroy, nothing, nothing, rzHtmlStyleCopyOut, rzHtmlStyleItemAttributes};

}  // namespace

// The style writer's parts after the plain writer's; the layer writer
// starts from them too.
int rzHtmlStyleWriterStart(RZ_HTML_STYLE_WRITER* w, RZ_INSTANCE* instance, const char* object_name, int32_t msie,
                           int32_t netscape, int32_t grid_style, const RZ_HTML_WRITER_OPS* ops) {
  memset(w, 0, sizeof *w);
  rzHtmlWriterInit(&w->base, msie, netscape, grid_style);
  w->object_name = object_name;
  w->instance = instance;
  w->keys = shhash_new(257, nullptr, 1, SHHASH_KEY_TEXT, instance->pool, instance->sub);
  if (!w->keys) return 0;
  w->base.ops = ops;
  rzHtmlBufferAppendText(&w->style_sheet, "<STYLE TYPE=\"text/css\">\r\n<!--\r\n");
  return 1;
}

extern "C" int rzHtmlStyleWriterInit(RZ_HTML_STYLE_WRITER* w, RZ_INSTANCE* instance, const char* object_name,
                                     int32_t msie, int32_t netscape, int32_t grid_style) {
  return rzHtmlStyleWriterStart(w, instance, object_name, msie, netscape, grid_style, &kStyleOps);
}

extern "C" void rzHtmlStyleClass(RZ_HTML_STYLE_WRITER* w, RZ_HTML_ITEM* item) {
  char* block = make_key(item);
  if (!block) return;
  char* key = block + kNumberWidth;
  if (char* found = static_cast<char*>(shhash_search(w->keys, key))) {
    char number[kNumberWidth + 1];
    memcpy(number, found - kNumberWidth, kNumberWidth);
    number[kNumberWidth] = 0;
    item->class_number = static_cast<uint32_t>(strtoul(number, nullptr, 16));
    make_class_name(w, item);
    free(block);
    return;
  }
  make_class_name(w, item);
  if (shhash_insert(w->keys, key) != SHHASH_INSERTED) {
    free(block);
    return;
  }
  append_rule(w, item);
}
