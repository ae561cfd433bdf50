#pragma once

// The presentation layer (Tk/ttk, on top of the application layer): the main
// window with its menu bar, toolbar, sidebar, status bar and pages
// (dashboard, list, matrix, detail panel), the dialogs and forms, the widget
// kit and icons, the theme manager, the About, update and guide windows and
// the donation reminder. Through this one name: the main window and the
// theme manager it applies to every screen.

#include "stakeholder_map/presentation/main_window.hpp"
#include "stakeholder_map/presentation/theme.hpp"
