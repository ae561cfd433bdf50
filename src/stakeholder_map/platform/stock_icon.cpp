/*
 * Reports by exception that there is no icon; it never returns a bitmap.
 */
#include "stakeholder_map/platform/stock_icon.hpp"

#include <stdexcept>

namespace stakeholder_map::platform {

IconBitmap stock_application_icon() {
  throw std::runtime_error("SHGetStockIconInfo tidak tersedia di sistem ini");
}

}  // namespace stakeholder_map::platform
