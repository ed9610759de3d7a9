// The script mail structures and the Simple MAPI records: records built
// towards the mail system point at the structures' own texts; what comes
// back is copied into new values of the session.
#include <string.h>

#include "kvsysclass.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "sysfunc/frame/sfassign.h"
#include "sfmail.h"
#include "kvsysslots.h"

namespace sfmail {

namespace {

// Fields of mailrecipient, mailfiledescription and mailmessage.
constexpr uint32_t kEntryId = KV_SYSFIELD_MAILRECIPIENT_ENTRYID,
                   kRecipientType = KV_SYSFIELD_MAILRECIPIENT_RECIPIENTTYPE, kName = KV_SYSFIELD_MAILRECIPIENT_NAME,
                   kAddress = KV_SYSFIELD_MAILRECIPIENT_ADDRESS;
constexpr uint32_t kFileType = KV_SYSFIELD_MAILFILEDESCRIPTION_FILETYPE,
                   kPathName = KV_SYSFIELD_MAILFILEDESCRIPTION_PATHNAME,
                   kFileName = KV_SYSFIELD_MAILFILEDESCRIPTION_FILENAME,
                   kPosition = KV_SYSFIELD_MAILFILEDESCRIPTION_POSITION;
constexpr uint32_t kReceipt = KV_SYSFIELD_MAILMESSAGE_RECEIPTREQUESTED, kSent = KV_SYSFIELD_MAILMESSAGE_MESSAGESENT,
                   kUnread = KV_SYSFIELD_MAILMESSAGE_UNREAD, kSubject = KV_SYSFIELD_MAILMESSAGE_SUBJECT,
                   kNoteText = KV_SYSFIELD_MAILMESSAGE_NOTETEXT, kMessageType = KV_SYSFIELD_MAILMESSAGE_MESSAGETYPE,
                   kDateReceived = KV_SYSFIELD_MAILMESSAGE_DATERECEIVED,
                   kConversation = KV_SYSFIELD_MAILMESSAGE_CONVERSATIONID,
                   kRecipients = KV_SYSFIELD_MAILMESSAGE_RECIPIENT, kFiles = KV_SYSFIELD_MAILMESSAGE_ATTACHMENTFILE;
// The values of mailrecipienttype and mailfiletype.
constexpr uint32_t kMailTo = 0, kMailCc = 1, kMailOriginator = 2, kMailBcc = 3;
constexpr uint32_t kMailAttach = 0, kMailOle = 1, kMailOleStatic = 2;

const OT_DATA_NODE* value_of(obThis* ctx, OB_OBJECT* object, uint32_t field) {
  const OT_DATA_NODE* item = object ? ob_get_field_data(ctx, object, field) : nullptr;
  return item && !(item->flags & OT_FLAG_NULL) ? item : nullptr;
}

uint32_t word_field(obThis* ctx, OB_OBJECT* object, uint32_t field) {
  const OT_DATA_NODE* item = value_of(ctx, object, field);
  return item ? item->value : 0;
}

// An inline value (boolean, enumeration code, long) written into the field.
void set_word_field(obThis* ctx, OB_OBJECT* object, uint32_t field, uint32_t value) {
  if (OT_DATA_NODE* item = ob_instance_lv(ctx, object, field)) {
    item->value = value;
    item->flags = (uint16_t)(item->flags & ~OT_FLAG_NULL);
  }
}

void set_blob_field(obThis* ctx, OB_OBJECT* object, uint32_t field, const void* bytes, uint32_t n) {
  OT_DATA_NODE* item = ob_instance_lv(ctx, object, field);
  auto* body = item ? (uint8_t*)kvstg_alc(sf::pool_of(ctx), n + 4, sf::values_of(ctx)) : nullptr;
  if (!body) return;
  memcpy(body, &n, sizeof n);
  if (n) memcpy(body + 4, bytes, n);
  ot_assign_lvalue_blob(ctx, item, body, 0);
}

// The objects of an array field of structures, in order.
std::vector<OB_OBJECT*> objects_of(obThis* ctx, OB_OBJECT* object, uint32_t field) {
  std::vector<OB_OBJECT*> out;
  uint32_t count = 0;
  OB_NARRAY* array = value_of(ctx, object, field) ? ob_get_array_field(ctx, object, field, &count) : nullptr;
  for (uint32_t i = 1; array && i <= count; ++i) {
    OT_DATA_NODE* item = ob_array_item(ctx, array, i);
    if (item && !(item->flags & OT_FLAG_NULL) && item->value) out.push_back((OB_OBJECT*)(uintptr_t)item->value);
  }
  return out;
}

// A new array for the structure array field, with n new structures of the
// class; null without memory.
OB_NARRAY* new_structures(obThis* ctx, OB_OBJECT* object, uint32_t field, uint16_t class_id, size_t n,
                          std::vector<OB_OBJECT*>* made) {
  const OT_DATA_NODE* held = ob_get_field_data(ctx, object, field);
  auto* current = held && (held->flags & OT_FLAG_ARRAY) ? (OB_NARRAY*)(uintptr_t)held->value : nullptr;
  const OB_CLASS_HNDL element = OB_HNDL(ctx->system_group_id, class_id);
  OB_NARRAY* array = ot_array_create_unbounded(ctx, current ? ot_array_class_hndl(ctx, current) : element, 0);
  for (size_t i = 0; array && i < n; ++i) {
    OT_DATA_NODE* item = ot_array_index(ctx, array, (uint32_t)i);
    OB_OBJECT* inst = item ? ob_create_obinst(ctx, element) : nullptr;
    if (!inst || !ot_assign_lvalue_obinst(ctx, item, inst, 0)) {
      ob_free_array_value(ctx, array);
      return nullptr;
    }
    made->push_back(inst);
  }
  return array;
}

bool set_array_field(obThis* ctx, OB_OBJECT* object, uint32_t field, OB_NARRAY* array) {
  OT_DATA_NODE* item = ob_instance_lv(ctx, object, field);
  if (!item) {
    ob_free_array_value(ctx, array);
    return false;
  }
  return ot_assign_lvalue_array(ctx, item, array, 0) != 0;
}

ULONG recipient_class(uint32_t type) {
  switch (type) {
    case kMailCc:
      return MAPI_CC;
    case kMailOriginator:
      return MAPI_ORIG;
    case kMailBcc:
      return MAPI_BCC;
    default:
      return MAPI_TO;
  }
}

uint32_t recipient_type(ULONG recip_class) {
  switch (recip_class) {
    case MAPI_TO:
      return kMailTo;
    case MAPI_CC:
      return kMailCc;
    case MAPI_BCC:
      return kMailBcc;
    default:
      return kMailOriginator;
  }
}

void store_file(obThis* ctx, OB_OBJECT* file, const MapiFileDesc* from) {
  const uint32_t type = from->flFlags & MAPI_OLE ? kMailOle : from->flFlags & MAPI_OLE_STATIC ? kMailOleStatic : kMailAttach;
  set_word_field(ctx, file, kFileType, type);
  set_text_field(ctx, file, kPathName, from->lpszPathName);
  set_text_field(ctx, file, kFileName, from->lpszFileName);
  set_word_field(ctx, file, kPosition, from->nPosition);
}

}  // namespace

const char* text_field(obThis* ctx, OB_OBJECT* object, uint32_t field) {
  const OT_DATA_NODE* item = value_of(ctx, object, field);
  return item ? (const char*)ot_get_valptr(ctx, item) : nullptr;
}

bool set_text_field(obThis* ctx, OB_OBJECT* object, uint32_t field, const char* text) {
  OT_DATA_NODE* item = ob_instance_lv(ctx, object, field);
  const char* from = text ? text : "";
  char* copy = item ? sf::text_copy(ctx, from, strlen(from)) : nullptr;
  if (!copy) return false;
  OT_DATA_NODE source{(uint32_t)(uintptr_t)copy, OT_OWN_HEAP_FLAGS, OT_STRING};
  return ot_assign_lvalue_any(ctx, item, &source, OT_STRING) != 0;
}

bool set_texts_field(obThis* ctx, OB_OBJECT* object, uint32_t field, const std::vector<std::string>& texts) {
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
  for (uint32_t i = 0; array && i < texts.size(); ++i) {
    OT_DATA_NODE* item = ot_array_index(ctx, array, i);
    char* copy = item ? sf::text_copy(ctx, texts[i].c_str(), texts[i].size()) : nullptr;
    OT_DATA_NODE source{(uint32_t)(uintptr_t)copy, OT_OWN_HEAP_FLAGS, OT_STRING};
    if (!copy || !ot_assign_lvalue_any(ctx, item, &source, OT_STRING)) {
      ob_free_array_value(ctx, array);
      return false;
    }
  }
  return array && set_array_field(ctx, object, field, array);
}

OB_OBJECT* referenced_object(obThis* ctx, OT_REFPAK* packet) {
  const OT_DATA_NODE* target = packet ? ot_refpak_target(ctx, packet) : nullptr;
  return target && !(target->flags & OT_FLAG_NULL) ? (OB_OBJECT*)(uintptr_t)target->value : nullptr;
}

void build_recipient(obThis* ctx, OB_OBJECT* recipient, MapiRecipDesc* out) {
  *out = MapiRecipDesc{};
  out->ulRecipClass = recipient_class(word_field(ctx, recipient, kRecipientType));
  out->lpszName = (LPSTR)text_field(ctx, recipient, kName);
  out->lpszAddress = (LPSTR)text_field(ctx, recipient, kAddress);
  const OT_DATA_NODE* blob = value_of(ctx, recipient, kEntryId);
  const auto* body = blob ? (const uint8_t*)ot_get_valptr(ctx, blob) : nullptr;
  if (body) {
    memcpy(&out->ulEIDSize, body, sizeof out->ulEIDSize);
    out->lpEntryID = (LPVOID)(body + 4);
  }
}

void build_recipients(obThis* ctx, OB_OBJECT* message, BuiltRecipients* out) {
  for (OB_OBJECT* r : objects_of(ctx, message, kRecipients)) {
    out->list.emplace_back();
    build_recipient(ctx, r, &out->list.back());
  }
}

void build_message(obThis* ctx, OB_OBJECT* message, BuiltMessage* out) {
  MapiMessage& m = out->message;
  m = MapiMessage{};
  m.lpszSubject = (LPSTR)text_field(ctx, message, kSubject);
  m.lpszNoteText = (LPSTR)text_field(ctx, message, kNoteText);
  const char* type = text_field(ctx, message, kMessageType);
  m.lpszMessageType = type && *type ? (LPSTR)type : nullptr;
  m.lpszConversationID = (LPSTR)text_field(ctx, message, kConversation);
  if (word_field(ctx, message, kReceipt)) m.flFlags |= MAPI_RECEIPT_REQUESTED;
  build_recipients(ctx, message, &out->recipients);
  m.nRecipCount = (ULONG)out->recipients.list.size();
  m.lpRecips = m.nRecipCount ? out->recipients.list.data() : nullptr;
  for (OB_OBJECT* f : objects_of(ctx, message, kFiles)) {
    MapiFileDesc d{};
    const uint32_t type_code = word_field(ctx, f, kFileType);
    d.flFlags = type_code == kMailOle ? MAPI_OLE : type_code == kMailOleStatic ? MAPI_OLE_STATIC : 0;
    d.lpszPathName = (LPSTR)text_field(ctx, f, kPathName);
    d.lpszFileName = (LPSTR)text_field(ctx, f, kFileName);
    d.nPosition = word_field(ctx, f, kPosition);
    out->files.push_back(d);
  }
  m.nFileCount = (ULONG)out->files.size();
  m.lpFiles = m.nFileCount ? out->files.data() : nullptr;
}

void store_recipient(obThis* ctx, OB_OBJECT* recipient, const MapiRecipDesc* from) {
  set_text_field(ctx, recipient, kName, from->lpszName);
  set_text_field(ctx, recipient, kAddress, from->lpszAddress);
  set_word_field(ctx, recipient, kRecipientType, recipient_type(from->ulRecipClass));
  set_blob_field(ctx, recipient, kEntryId, from->lpEntryID, from->lpEntryID ? from->ulEIDSize : 0);
}

bool store_recipients(obThis* ctx, OB_OBJECT* message, const MapiRecipDesc* originator, const MapiRecipDesc* list,
                      ULONG count) {
  std::vector<OB_OBJECT*> made;
  const size_t n = count + (originator ? 1 : 0);
  OB_NARRAY* array = new_structures(ctx, message, kRecipients, KV_SYSCLASS_MAILRECIPIENT, n, &made);
  if (!array) return false;
  size_t at = 0;
  if (originator) store_recipient(ctx, made[at++], originator);
  for (ULONG i = 0; i < count; ++i) store_recipient(ctx, made[at++], &list[i]);
  return set_array_field(ctx, message, kRecipients, array);
}

bool store_message(obThis* ctx, OB_OBJECT* message, const MapiMessage* from) {
  set_text_field(ctx, message, kSubject, from->lpszSubject);
  set_text_field(ctx, message, kNoteText, from->lpszNoteText);
  set_text_field(ctx, message, kMessageType, from->lpszMessageType);
  set_text_field(ctx, message, kDateReceived, from->lpszDateReceived);
  set_text_field(ctx, message, kConversation, from->lpszConversationID);
  set_word_field(ctx, message, kReceipt, (from->flFlags & MAPI_RECEIPT_REQUESTED) ? 1 : 0);
  set_word_field(ctx, message, kSent, (from->flFlags & MAPI_SENT) ? 1 : 0);
  set_word_field(ctx, message, kUnread, (from->flFlags & MAPI_UNREAD) ? 1 : 0);
  // A message without an originator still has element 1: an empty
  // recipient of type mailoriginator.
  static const MapiRecipDesc kNobody{0, MAPI_ORIG, nullptr, nullptr, 0, nullptr};
  if (!store_recipients(ctx, message, from->lpOriginator ? from->lpOriginator : &kNobody, from->lpRecips,
                        from->lpRecips ? from->nRecipCount : 0))
    return false;
  std::vector<OB_OBJECT*> made;
  const ULONG files = from->lpFiles ? from->nFileCount : 0;
  OB_NARRAY* array = new_structures(ctx, message, kFiles, KV_SYSCLASS_MAILFILEDESCRIPTION, files, &made);
  if (!array) return false;
  for (ULONG i = 0; i < files; ++i) store_file(ctx, made[i], &from->lpFiles[i]);
  return set_array_field(ctx, message, kFiles, array);
}

}  // namespace sfmail
