#pragma once

#include <string_view>

// The product's identity, kept in one place; the program constants take
// their version and author from here.
namespace stakeholder_map {

inline constexpr std::string_view VERSION = "1.0.0";
inline constexpr std::string_view PRODUCT_NAME = "Sandikar";
inline constexpr std::string_view AUTHOR = "Tovadri Pelunas";

}  // namespace stakeholder_map
