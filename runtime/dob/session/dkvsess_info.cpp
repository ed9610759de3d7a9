// Connection-information records and the list a client reads them into.
#include <stdlib.h>

#include "dob/api/dkvsess.h"

DKV_CONNECTION_INFO* dkvsess_new_connection_info() {
  return static_cast<DKV_CONNECTION_INFO*>(calloc(1, sizeof(DKV_CONNECTION_INFO)));
}

void dkvsess_free_connection_info_record(DKV_CONNECTION_INFO* record) {
  if (!record) return;
  free(record->clientId);
  free(record->location);
  free(record->userId);
  free(record->connectUserId);
  free(record->connectString);
  free(record);
}

int32_t dkvsess_append_connection_info(DKV_CONNECTION_INFO_LIST* list, DKV_CONNECTION_INFO* record) {
  auto* node = static_cast<DKV_CONNECTION_INFO_NODE*>(calloc(1, sizeof(DKV_CONNECTION_INFO_NODE)));
  if (!node) return SMI_E_NOMEMORY;
  node->record = record;
  node->previous = list->tail;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  list->count++;
  return 0;
}

void dkvsess_free_connection_info_list(DKV_CONNECTION_INFO_LIST* list) {
  for (DKV_CONNECTION_INFO_NODE* node = list->head; node;) {
    DKV_CONNECTION_INFO_NODE* next = node->next;
    dkvsess_free_connection_info_record(node->record);
    free(node);
    node = next;
  }
  *list = DKV_CONNECTION_INFO_LIST{};
}
