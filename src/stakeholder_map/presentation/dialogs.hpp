#pragma once

// Every dialog of the program in one include: the themed message and
// confirmation boxes, the page guide, the stakeholder form and the
// new-project dialog.

#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/new_project_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/stakeholder_dialog.hpp"
