#pragma once

// The presentation layer (Tk/ttk, on top of the application layer): the main
// window and the theme manager it applies to every screen.

#include "stakeholder_map/presentation/main_window.hpp"
#include "stakeholder_map/presentation/theme.hpp"
