#pragma once

// The file adapters the rest of the program reaches through one name: the
// CSV exporter and the JSON project repository. The CSV importer and the
// record mapping are included from their own headers by their users.
#include "stakeholder_map/infrastructure/exporters.hpp"
#include "stakeholder_map/infrastructure/repositories.hpp"
