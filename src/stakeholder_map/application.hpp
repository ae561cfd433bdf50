#pragma once

// The application layer: the records that cross the layers, the ports of
// storage, import and export, the project service, the sample project and
// the suffix rules of the files the program writes. Through this one name:
// the records, the ports and the service; the sample project and the suffix
// rules are included from their own headers by their users.
#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/application/services.hpp"
