#pragma once

// The importers of the program.
#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"
