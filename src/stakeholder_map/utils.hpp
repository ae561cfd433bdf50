#pragma once

// Small helpers of every layer: logging, the per-user folders, the safe save,
// file descriptors, ASCII case and one-line JSON, decimal magnitudes and local
// time. Through this one name: logging and the per-user folders.
#include "stakeholder_map/utils/logging_config.hpp"
#include "stakeholder_map/utils/paths.hpp"
