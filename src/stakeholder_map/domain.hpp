#pragma once

// The domain model through one name: the stakeholder and the project, the
// enumerations with their labels, the score scale with the quadrant rule, and
// the domain errors. Other layers may include the single modules instead.
#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/value_objects.hpp"
