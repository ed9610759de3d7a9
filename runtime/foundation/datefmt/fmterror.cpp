// The message texts of the format compilers' error numbers.
#include "cp932text.h"
#include "shformat.h"
#include "strtable.h"

namespace {

// Room the callers give for a message.
const int kMessageRoom = 256;

unsigned message_id(int error) {
  switch (error) {
    case SHFMT_OK:
    case SHFMT_ERR_TOO_LARGE:
    case SHFMT_ERR_COLOUR:
    case SHFMT_ERR_SECTIONS:
    case SHFMT_ERR_CHARACTER:
    case SHFMT_ERR_KEYWORD:
    case SHFMT_ERR_PERIODS:
    case SHFMT_ERR_END:
    case SHFMT_ERR_MONTH:
      // These messages lie in the string table in the order of the error numbers, so error 7 has
      // text 17. Renumbering the errors would shift the messages.
      return 10 + error;
    case SHFMT_ERR_DAY:
      return 100;
    case SHFMT_ERR_YEAR:
      return 101;
    case SHFMT_ERR_HOUR:
      return 102;
    // Seconds and their fraction share one message.
    case SHFMT_ERR_SECOND:
    case SHFMT_ERR_FRACTION:
      return 103;
    case SHFMT_ERR_MINUTE:
      return 104;
    case SHFMT_ERR_HALFDAY:
      return 105;
    default:
      return 18;
  }
}

}  // namespace

// No size is passed, so text must have room for 256 bytes. The fixed English text is used when the
// string table yields nothing.
char* KVAPI shformatErrorString(char* text, int error) {
  if (!text) return text;
  if (kvfmt::load_string(message_id(error), text, kMessageRoom) == 0)
    kvfmt::copy_cut(text, kMessageRoom, "Invalid format.");
  return text;
}
