// Modules mapped into the process, seen through the dynamic loader.
#include "loaded_modules.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "module_alias.h"

namespace {

// The loader maps a module from its first load segment rounded down to a
// page; that address is the module's base. 0 for a module without one.
uintptr_t module_base(const struct dl_phdr_info* info) {
  uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  uintptr_t low = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD && ph.p_vaddr < low) low = ph.p_vaddr;
  }
  return low == UINTPTR_MAX ? 0 : info->dlpi_addr + (low & ~(page - 1));
}

int collect(struct dl_phdr_info* info, size_t, void* ctx) {
  uintptr_t base = module_base(info);
  if (base == 0) return 0;
  auto* out = static_cast<std::vector<KvModLoaded>*>(ctx);
  out->push_back({base, info->dlpi_name ? info->dlpi_name : ""});
  return 0;
}

// The base of the module one of whose load segments holds the address.
struct AddressOwner {
  uintptr_t addr;
  uintptr_t base;
};

int find_owner(struct dl_phdr_info* info, size_t, void* ctx) {
  auto* owner = static_cast<AddressOwner*>(ctx);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD && owner->addr - (info->dlpi_addr + ph.p_vaddr) < ph.p_memsz) {
      owner->base = module_base(info);
      return 1;
    }
  }
  return 0;
}

std::string main_program_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, n) : std::string();
}

} // namespace

std::vector<KvModLoaded> kvmod_loaded_modules() {
  std::vector<KvModLoaded> mods;
  dl_iterate_phdr(collect, &mods);
  // The loader always reports the main program first, without a name.
  if (!mods.empty()) mods[0].path = main_program_path();
  return mods;
}

uintptr_t kvmod_main_base() {
  static const uintptr_t base = kvmod_loaded_modules()[0].base;
  return base;
}

// The loader's segments are walked rather than asked through dladdr, which
// also searches the module's symbols for the nearest one.
uintptr_t kvmod_base_of_address(const void* addr) {
  if (addr == nullptr) return 0;
  AddressOwner owner{(uintptr_t)addr, 0};
  dl_iterate_phdr(find_owner, &owner);
  return owner.base;
}

uintptr_t kvmod_platform_base() {
  static const uintptr_t base = kvmod_base_of_address((const void*)&kvmod_platform_base);
  return base;
}

uintptr_t kvmod_base_of_handle(void* dlhandle) {
  struct link_map* lm = nullptr;
  if (dlinfo(dlhandle, RTLD_DI_LINKMAP, &lm) != 0 || lm == nullptr) return 0;
  // The dynamic section lies inside the module's mappings.
  return kvmod_base_of_address(lm->l_ld);
}

uintptr_t kvmod_base_of_file(const char* host_path) {
  struct stat file, mod;
  if (stat(host_path, &file) != 0) return 0;
  for (const KvModLoaded& m : kvmod_loaded_modules())
    if (!m.path.empty() && stat(m.path.c_str(), &mod) == 0 && mod.st_dev == file.st_dev && mod.st_ino == file.st_ino)
      return m.base;
  return 0;
}

bool kvmod_module_path(uintptr_t base, std::string* path) {
  base = kvmod_handle_base(base);
  for (const KvModLoaded& m : kvmod_loaded_modules()) {
    if (m.base != base) continue;
    char real[PATH_MAX];
    *path = realpath(m.path.c_str(), real) ? std::string(real) : m.path;
    return !path->empty();
  }
  return false;
}

void* kvmod_open_base(uintptr_t base, int flags) {
  base = kvmod_handle_base(base);
  if (base == 0) return nullptr;
  std::vector<KvModLoaded> mods = kvmod_loaded_modules();
  if (mods[0].base == base) return dlopen(nullptr, flags);
  for (const KvModLoaded& m : mods) {
    if (m.base != base || m.path.empty()) continue;
    void* h = dlopen(m.path.c_str(), flags | RTLD_NOLOAD);
    if (h != nullptr && kvmod_base_of_handle(h) != base) {
      dlclose(h);
      h = nullptr;
    }
    return h;
  }
  return nullptr;
}

bool kvmod_module_symbol(uintptr_t base, const char* name, void** addr) {
  base = base == 0 ? kvmod_main_base() : kvmod_handle_base(base);
  *addr = nullptr;
  void* dl = kvmod_open_base(base, RTLD_LAZY);
  if (dl == nullptr) return false;
  void* p = dlsym(dl, name);
  // dlsym also searches the module's dependencies (and, for the main
  // program, every global module); only the module's own symbols count.
  if (p != nullptr && kvmod_base_of_address(p) == base) *addr = p;
  dlclose(dl);
  return true;
}
