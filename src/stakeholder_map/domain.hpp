#pragma once

// The domain model: the stakeholder and the project, the enumerations with
// their labels, the score scale with the quadrant rule and the domain
// errors, all offered through this one name, beside the helpers they rest on
// (Unicode text, timestamps, the secure random source of ids), which are
// included from their own headers. Other layers may include the single
// modules instead.
#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/value_objects.hpp"
