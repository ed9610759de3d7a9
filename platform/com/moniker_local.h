// What the moniker files share: the parts of a name and the running object
// table's look-up by display name.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "objbase.h"

#define MK_S_REDUCED_TO_SELF ((HRESULT)0x000401E2L)
#define MK_E_NOINVERSE ((HRESULT)0x800401ECL)
#define MK_E_NOPREFIX ((HRESULT)0x800401EEL)
#define MK_E_NEEDGENERIC ((HRESULT)0x800401E2L)
#define MK_E_NOTBOUND ((HRESULT)0x800401E9L)

namespace kvcom {

struct MonikerPart {
  enum Kind { kFile, kItem } kind;
  std::u16string text;       // the path, or the item's name
  std::u16string delimiter;  // before an item
};

// The name the parts stand for: the file, then each delimiter and item.
std::u16string display_name(const std::vector<MonikerPart>& parts);
// The display name of a moniker of ours; false for any other.
bool display_name_of(IMoniker* moniker, std::u16string* name);
// The running object registered under the name, with a reference.
bool rot_find(const std::u16string& name, IUnknown** object);
// A new moniker of the parts (at least one).
HRESULT make_moniker(std::vector<MonikerPart> parts, IMoniker** out);

// The classes monikers are saved under: {00000303-…} file, {00000304-…}
// item, {00000309-…} composite (…-0000-0000-C000-000000000046).
extern const CLSID kFileMonikerClass;
extern const CLSID kItemMonikerClass;
extern const CLSID kCompositeMonikerClass;
// The class of a moniker of the parts.
const CLSID& moniker_class(const std::vector<MonikerPart>& parts);
// Writes the parts in the moniker stream form of their class (without the
// class); `size` (may be null) gets the bytes it takes; a null stream only
// measures.
HRESULT save_moniker(IStream* stream, const std::vector<MonikerPart>& parts, ULONGLONG* size);
// Reads a moniker of the class from the stream's position; every length is
// bounded by what the stream holds (STG_E_READFAULT when it is short,
// STG_E_INVALIDHEADER when the form is damaged or not ours).
HRESULT load_moniker(IStream* stream, const CLSID& clsid, std::vector<MonikerPart>* parts);

}  // namespace kvcom
