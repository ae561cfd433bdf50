// Preloaded into the program under test (LD_PRELOAD): a name server that
// never answers for one host. A lookup of the host named by
// SANDIKAR_TEST_STALLED_HOST creates the file named by
// SANDIKAR_TEST_STALL_MARK, so that the test knows the lookup has begun, and
// then never returns; every other lookup goes to the system's resolver.

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

bool is_stalled_host(const char* node) {
  const char* stalled = std::getenv("SANDIKAR_TEST_STALLED_HOST");
  return node != nullptr && stalled != nullptr && std::strcmp(node, stalled) == 0;
}

void mark_stall() {
  const char* mark = std::getenv("SANDIKAR_TEST_STALL_MARK");
  if (mark == nullptr) return;
  const int file = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (file >= 0) close(file);
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (is_stalled_host(node)) {
    mark_stall();
    while (true) pause();
  }
  static const auto system_lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return system_lookup(node, service, hints, result);
}
