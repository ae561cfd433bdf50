/*
 * Picks the error text for a failed allocation, adding the file's path only when one is given.
 */
#include "stakeholder_map/presentation/out_of_memory.hpp"

namespace stakeholder_map::presentation {

std::string out_of_memory_message(const std::filesystem::path& file) {
  if (file.empty()) return "Memori tidak cukup untuk menyelesaikan perintah ini.";
  return "Memori tidak cukup untuk mengolah berkas: " + file.string();
}

}  // namespace stakeholder_map::presentation
