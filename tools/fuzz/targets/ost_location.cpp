// The location and the class name of an application-server connection, as
// a script gives them: the location the ORB is handed (read by the ORB
// client's reference parser, without connecting), and a class name whose
// "home" ending is cut, never inside a double-byte character.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_target.h"
#include "ostocc.h"
#include "ostrel_local.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  const FuzzText input(data, size);
  const std::string text = input.get();
  const std::string location = ostrel_orb_location(text.c_str());
  if (location != text && location != "iiop://" + text) abort();
  OstStatus st{};
  if (OstORB* orb = default_OstORB(&st)) {
    OstObjectRef* ref = OstORB_string_to_object(&st, orb, location.c_str());
    if (ref) delete_OstObjectRef(&st, ref);
  }
  std::string name = text;
  ostrel_cut_home(name.data());
  const size_t kept = strlen(name.c_str());
  if (kept != text.size() && kept != text.size() - 4) abort();
  if (text.compare(0, kept, name.c_str(), kept) != 0) abort();
  return 0;
}
