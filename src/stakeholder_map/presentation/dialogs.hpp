#pragma once

// Every dialog of the program in one include: the themed message and
// confirmation boxes and the page guide. The stakeholder form and the
// new-project dialog are offered here too once they exist.

#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
