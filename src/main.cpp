#include "stakeholder_map/app.hpp"

int main() { return stakeholder_map::run(); }
