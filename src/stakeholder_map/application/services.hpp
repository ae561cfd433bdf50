#pragma once

// The services of the application layer: the project service.
#include "stakeholder_map/application/services/project_service.hpp"
