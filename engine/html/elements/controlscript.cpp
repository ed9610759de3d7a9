// The page-level script of a client-side control: the page head (the user
// and common script, the submit form the client posts through, the control
// object with its counts and sort, its context, the locale's formats, and
// on an input form one column object per table column), the page tail,
// the Netscape layer forms, and the arguments of links.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "elements_local.h"
#include "html/api/rzhtmlgen.h"
#include "html/api/rzhtmlintl.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

using rzelements::escaped;

const char kNoSelfLink[] = "****** ERROR NO SELF LINK SPECIFIED! ******";

// A statement's value as text for the current row; null for a null value.
bool value_text(RZ_INSTANCE* in, RZ_STATEMENT* statement, std::string* out) {
  if (!statement) return false;
  char* text = rzEvalToText(in, statement);
  if (!text) return false;
  *out = text;
  kvstg_fee(in->pool, text);
  return true;
}

std::string one_backslash(const char* format) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    out += *p;
    if (p[0] == '\\' && p[1] == '\\') ++p;
  }
  return out;
}

std::string profile(const char* key, const char* fallback) {
  char text[10] = {};
  GetProfileStringA("intl", key, fallback, text, sizeof text);
  return text;
}

// The self link's text, the "no self link" text without one.
std::string self_link(RZ_INSTANCE* in, const RZ_HTML_LINK* link) {
  std::string out;
  if (!link || !value_text(in, link->link, &out)) return kNoSelfLink;
  return out;
}

}  // namespace

void RZ_HTML_GENERATOR::appendLinkArgs(RZ_HTML_BUFFER* b, RZ_HTML_LINK* link, int first) {
  if (!link) return;
  const int32_t saved = instance->eval_row;
  instance->eval_row = current_row;
  for (int16_t i = 0; i < link->arg_count; ++i) {
    if (!(first && i == 0)) rzHtmlBufferAppendChar(b, '&');
    rzHtmlUrlEncodeTo(b, link->args[i].name);
    rzHtmlBufferAppendChar(b, '=');
    std::string value;
    rzHtmlUrlEncodeTo(b, value_text(instance, link->args[i].value, &value) ? value.c_str() : "NULL");
  }
  instance->eval_row = saved;
}

void RZ_HTML_GENERATOR::writeControlScript() {
  RZ_HTML_WRITER* w = writer();
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  rzTemplateArgsSetContext(&args, context);
  rzHtmlIncludeUserScript(context, 0);
  if (rzHtmlIncludeCommonScript(context, 0) < 0) {
    rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
    rzHtmlExpandSection(w, template_text, "CommonClass", &args, nullptr);
    rzHtmlTagSCRIPTEnd(w);
  }
  if (dictionary) rzHtmlNameAdd(dictionary, "CommonClass");

  // The form the client posts the action and the context through.
  const std::string name = context->object_name;
  const int32_t saved = instance->eval_row;
  instance->eval_row = current_row;
  rzHtmlTagFORM(w, (name + "_submitForm").c_str(), "POST", self_link(instance, context->self_link).c_str(), nullptr);
  if (const RZ_HTML_LINK* link = context->self_link)
    for (int16_t i = 0; i < link->arg_count; ++i) {
      std::string value;
      value_text(instance, link->args[i].value, &value);
      rzHtmlTagHidden(w, link->args[i].name, value.c_str(), nullptr, nullptr);
      rzHtmlNewLine(w);
    }
  instance->eval_row = saved;
  rzHtmlTagHidden(w, (name + "_action").c_str(), "none", nullptr, nullptr);
  rzHtmlNewLine(w);
  rzHtmlTagHidden(w, (name + "_context").c_str(), "", nullptr, nullptr);
  rzHtmlNewLine(w);
  rzHtmlTagFORMEnd(w);

  // The control object with its counts and sort.
  rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  RZ_ROW_STORE* store = instance->row_store;
  HWND window = instance->window;
  args.number[0] = store ? store->primaryCount : 0;
  args.number[1] = store ? store->deleted.count : 0;
  args.number[2] = store ? store->filtered.count : 0;
  args.number[3] = window ? static_cast<int32_t>(rzSendMessage(window, RZ_PM_MODIFIEDCOUNT, 0, 0)) : 0;
  std::string sort;
  if (window)
    if (char* described = rzDescribe(window, "rowscriber.table.sort")) {
      sort = escaped(described);
      rzStgFree(window, described);
    }
  args.a = sort.c_str();
  rzHtmlExpandSection(w, template_text, "ControlCreation", &args, nullptr);

  // The context the client sends back with every action.
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  RZ_HTML_BUFFER text{};
  writeContext(&text);
  const std::string context_text = escaped(text.text);
  rzHtmlBufferFree(&text);
  args.a = context_text.c_str();
  rzHtmlExpandSection(w, template_text, "AssignContext", &args, nullptr);

  // The locale's date and number formats.
  char short_date[RZ_INTL_FORMAT_SIZE] = {}, long_date[RZ_INTL_FORMAT_SIZE] = {}, time[RZ_INTL_FORMAT_SIZE] = {};
  rzIntlDateFormat(short_date, 0);
  rzIntlDateFormat(long_date, 1);
  rzIntlTimeFormat(time);
  const std::string sd = escaped(short_date), ld = escaped(long_date), tf = escaped(time);
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  args.a = sd.c_str(), args.b = ld.c_str(), args.d = tf.c_str();
  rzHtmlExpandSection(w, template_text, "IntlDateFormats", &args, nullptr);
  char positive[RZ_INTL_FORMAT_SIZE] = {}, negative[RZ_INTL_FORMAT_SIZE] = {};
  rzIntlPosCurrencyFormat(positive);
  rzIntlNegCurrencyFormat(negative);
  // The currency symbol stands in the formats as two backslashes, the
  // literal form of the one backslash the code page shows as the yen sign.
  const std::string pc = escaped(one_backslash(positive).c_str()), nc = escaped(one_backslash(negative).c_str());
  const std::string decimal = escaped(profile("sDecimal", ".").c_str()),
                    thousands = escaped(profile("sThousand", ",").c_str());
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  args.a = pc.c_str(), args.b = nc.c_str(), args.d = decimal.c_str(), args.e = thousands.c_str();
  rzHtmlExpandSection(w, template_text, "IntlNumberFormats", &args, nullptr);
  args.a = args.b = args.d = args.e = nullptr;
  rzHtmlTagSCRIPTEnd(w);

  // One column object per table column on an input form.
  if (context->input_form && store) {
    rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
    RZ_HTML_BUFFER work{};
    for (int16_t c = 1; c < store->cellCount; ++c) writeColumnCreation(&work, c, &store->column[c]);
    rzHtmlBufferFree(&work);
    rzHtmlTagSCRIPTEnd(w);
  }
}

void RZ_HTML_GENERATOR::writeControlCompletion() {
  RZ_HTML_WRITER* w = writer();
  rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  args.number[0] = first_row;
  args.number[1] = last_row;
  rzHtmlExpandSection(w, template_text, "ControlCompletion", &args, nullptr);
  rzHtmlTagSCRIPTEnd(w);
}

void RZ_HTML_GENERATOR::writeLayerFormControl() {
  RZ_HTML_WRITER* w = writer();
  rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  args.number[4] = counter++;
  rzHtmlExpandSection(w, template_text, "NSLayerFormCtrl", &args, nullptr);
  rzHtmlTagSCRIPTEnd(w);
}
