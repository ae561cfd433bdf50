#pragma once

#include <stdexcept>
#include <string>

namespace stakeholder_map::domain {

// Base of every failure meant for the user. Its what() is the ready-to-show
// text, exactly as built: the commands of the main window show it unchanged.
class DomainError : public std::runtime_error {
 public:
  explicit DomainError(const std::string& message);
};

// An input that breaks a rule of the domain model. The user reads
// "<field>: <message>"; both parts are kept apart for callers that need them.
class ValidationError : public DomainError {
 public:
  ValidationError(std::string field, std::string message);

  const std::string& field() const noexcept { return field_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string field_;
  std::string message_;
};

// An entity asked for by its identifier is not there.
class NotFoundError : public DomainError {
 public:
  explicit NotFoundError(const std::string& message);
};

}  // namespace stakeholder_map::domain
