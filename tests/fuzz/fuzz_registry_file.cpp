// Fuzz target: the registry's .reg file reader, and the writer's output read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The reader is internal to the kernel stand-in; its header is taken from there.
#include "../../platform/kernel/src/registry_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo::kernel::reg;
  Tree tree = ParseRegFile(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string written = FormatRegFile(tree);
  if (FormatRegFile(ParseRegFile(written)) != written) std::abort();
  return 0;
}
