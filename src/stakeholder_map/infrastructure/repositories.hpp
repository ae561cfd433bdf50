#pragma once

// The storage adapters of the program.
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"
