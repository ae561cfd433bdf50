#pragma once

// The configuration most of the program needs, through one name: the
// product's name and version, the project file type and extension, the
// window sizes and the settings record. Modules that need other constants
// include "stakeholder_map/config/constants.hpp" themselves.
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/config/settings.hpp"
