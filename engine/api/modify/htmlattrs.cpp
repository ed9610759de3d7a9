// The HTML output attributes of column, compute, text and bitmap objects
// as Modify changes them: the link, its target and its arguments in the
// object's link record (made on first use), and the one field that holds
// either "value is HTML" or the appended HTML.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzobjects.h"
#include "modify_local.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kFail = 1;

RZ_HTML_LINK* link_record(RZ_MODIFY_CONTEXT* c, RZ_HTML_LINK** link) {
  if (*link) return *link;
  RZ_INSTANCE* in = c->target;
  auto* made = static_cast<RZ_HTML_LINK*>(kvstg_alc(in->pool, RZ_HTML_LINK_SIZE(1), in->sub));
  if (made) memset(made, 0, RZ_HTML_LINK_SIZE(1));
  *link = made;
  return made;
}

// A link record made only to check a text, with its pairs.
void free_link(RZ_MODIFY_CONTEXT* c, RZ_HTML_LINK* link) {
  if (!link) return;
  for (int16_t k = 0; k < link->arg_count; ++k) {
    if (link->args[k].name) kvstg_fee(c->target->pool, link->args[k].name);
    rzFreeAttrExpr(c, link->args[k].value);
  }
  kvstg_fee(c->target->pool, link);
}

int statement(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_STATEMENT** slot, uint16_t kind, uint16_t marker) {
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, kind, &error);
  if (error) return kFail;
  if (s) s->flags = static_cast<uint16_t>(s->flags | marker);
  rzModifyStoreStatement(c, object, slot, s, 1);
  return 0;
}

}  // namespace

extern "C" int rzModifyHtmlAttr(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, int attribute, RZ_HTML_LINK** link,
                                RZ_STATEMENT** value) {
  if (!object) return kFail;
  switch (attribute) {
    case RZ_MODIFY_HTML_LINK:
    case RZ_MODIFY_HTML_LINKTARGET: {
      RZ_HTML_LINK* record = link_record(c, link);
      if (!record) return kFail;
      return statement(c, object, attribute == RZ_MODIFY_HTML_LINK ? &record->link : &record->target, RZX_STMT_STR,
                       0);
    }
    case RZ_MODIFY_HTML_LINKARGS: {
      char* text = rzModifyReadText(c);
      if (!text) return kFail;
      // A text that does not read whole is refused before anything
      // changes: stored, it would make a definition that cannot be read
      // back.
      uint16_t error = 0;
      free_link(c, rzModifyParseLinkArgs(c, &error, text, nullptr));
      RZ_HTML_LINK* record = error ? nullptr : link_record(c, link);
      if (!record) {
        kvstg_fee(c->target->pool, text);
        return kFail;
      }
      rzModifyReplaceText(c->target, &record->args_text, text);
      *link = rzModifyParseLinkArgs(c, &error, record->args_text, record);
      rzObjectUnregisterExprs(c->target, object);
      rzObjectRegisterExprs(c->target, object);
      return error ? kFail : 0;
    }
    case RZ_MODIFY_HTML_VALUEISHTML:
      if (!value) return kFail;
      return statement(c, object, value, RZX_STMT_BOOL, 0);
    case RZ_MODIFY_HTML_APPENDEDHTML:
      if (!value) return kFail;
      return statement(c, object, value, RZX_STMT_STR, RZ_STMTF_APPENDED_HTML);
    default: return kFail;
  }
}

extern "C" int rzModifyColumnHtml(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id) {
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  int attribute = -1;
  switch (id) {
    case RZ_KW_COLUMN_HTML_LINK: attribute = RZ_MODIFY_HTML_LINK; break;
    case RZ_KW_COLUMN_HTML_LINKTARGET: attribute = RZ_MODIFY_HTML_LINKTARGET; break;
    case RZ_KW_COLUMN_HTML_LINKARGS: attribute = RZ_MODIFY_HTML_LINKARGS; break;
    case RZ_KW_COLUMN_HTML_VALUEISHTML: attribute = RZ_MODIFY_HTML_VALUEISHTML; break;
    case RZ_KW_COLUMN_HTML_APPENDEDHTML: attribute = RZ_MODIFY_HTML_APPENDEDHTML; break;
    default: return -1;
  }
  return rzModifyHtmlAttr(c, object, attribute, &o->html_link, &o->value_is_html);
}
