#pragma once

// The exporters of the program. The PDF report writer, built only when a
// report is asked for, is included from its own header by its user.
#include "stakeholder_map/infrastructure/exporters/csv_exporter.hpp"
