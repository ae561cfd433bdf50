#include "stakeholder_map/app.hpp"

namespace stakeholder_map {

int run() { return 0; }

}  // namespace stakeholder_map
