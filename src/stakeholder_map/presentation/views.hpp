#pragma once

// Halaman (view) aplikasi.
//
// The pages of the main window's page area, in one include: the page base
// and every page built on it.

#include "stakeholder_map/presentation/views/base_view.hpp"
#include "stakeholder_map/presentation/views/dashboard_view.hpp"
#include "stakeholder_map/presentation/views/detail_panel.hpp"
#include "stakeholder_map/presentation/views/list_view.hpp"
#include "stakeholder_map/presentation/views/matrix_view.hpp"
