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

}  // namespace kvcom
