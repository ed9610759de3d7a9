// The records that tie the ORB client's secure-socket callback to a script
// class, and the callbacks' side of them.
#ifndef KV_DOB_OST_SSL_H
#define KV_DOB_OST_SSL_H

#include <stdint.h>

#include "kvapi.h"

#include <string>
#include <vector>

struct obThis;
struct OB_OBJECT;

struct DKV_SslCallbackImpl {
  uint32_t tag_front;
  obThis* ctx;
  uint32_t class_id;
  OB_OBJECT* object;       // made on first use
  char class_name[41];     // at most 40 characters
  uint32_t tag_back;
};

// A new record (null when the name is longer than 40 characters or no
// memory is left); freed once by dkv_sslcb_free_record.
DKV_SslCallbackImpl* dkv_sslcb_new_record(obThis* ctx, uint16_t class_id, const char* class_name);
void dkv_sslcb_free_record(DKV_SslCallbackImpl* record);
// The live record a "userData" text names, or null.
DKV_SslCallbackImpl* dkv_sslcb_find_record(const char* user_data);
// The record the provider's "userData" names, or null.
DKV_SslCallbackImpl* dkv_sslcb_registered();
// The trust callback: 1 only when the record's script object's trustverify
// returns 1; 0 otherwise, also without a record.
int32_t dkv_sslcb_trust_verify(DKV_SslCallbackImpl* record, const char* session_info, int32_t reason);
// The other callbacks call their script methods: the label chosen among
// the labels, the PIN (timed_out when an earlier prompt timed out), the
// credential attribute's value among the values. False (no answer) without
// record or method, or when the script answers null; the class's own
// methods answer "".
bool dkv_sslcb_certificate_label(DKV_SslCallbackImpl* record, const char* session_info,
                                 const std::vector<std::string>& labels, std::string* label);
bool dkv_sslcb_pin(DKV_SslCallbackImpl* record, const char* session_info, bool timed_out, std::string* pin);
bool dkv_sslcb_credential_attribute(DKV_SslCallbackImpl* record, const char* session_info, const char* attribute,
                                    const std::vector<std::string>& values, std::string* value);
// Destroying the callback: "userData" marked, the record freed.
int32_t dkv_sslcb_destroy(DKV_SslCallbackImpl* record);
// The provider's global properties: 0, or the codes -1, -2, -3, -10, -11.
int32_t dkv_sslsp_set_global_property(obThis* ctx, const char* property, const char* value);
int32_t dkv_sslsp_get_global_property(const char* property, std::vector<std::string>* values);

extern "C" {
KVEXPORT int32_t KVAPI KVSSLSP_GetGlobalProperty(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI KVSSLSP_SetGlobalProperty(obThis* ctx, uint32_t argc);
}

#endif
