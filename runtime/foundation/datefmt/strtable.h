// The runtime library's strings by id: format error messages and the month
// and weekday names.
#ifndef KV_STRTABLE_H
#define KV_STRTABLE_H

namespace kvfmt {

// Copies string id into buf (code page 932, at most size - 1 bytes of whole
// characters, terminated); returns the bytes stored, 0 when there is none.
int load_string(unsigned id, char* buf, int size);

}  // namespace kvfmt

#endif
