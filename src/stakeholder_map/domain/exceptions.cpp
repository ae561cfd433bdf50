/*
 * Builds the texts that the domain errors carry.
 */
#include "stakeholder_map/domain/exceptions.hpp"

#include <utility>

namespace stakeholder_map::domain {

DomainError::DomainError(const std::string& message) : std::runtime_error(message) {}

// The base is initialised before the members, so the joined text is made before field and message
// are moved from.
ValidationError::ValidationError(std::string field, std::string message)
    : DomainError(field + ": " + message), field_(std::move(field)), message_(std::move(message)) {}

NotFoundError::NotFoundError(const std::string& message) : DomainError(message) {}

}  // namespace stakeholder_map::domain
