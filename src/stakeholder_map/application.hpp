#pragma once

// The application layer through one name: the records that cross the layers,
// the ports of storage, import and export, and the project service. The
// sample project is included from its own header by the command that loads it.
#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/application/services.hpp"
