#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"

#include <array>
#include <utility>

namespace stakeholder_map::presentation::dialogs {

namespace {

struct KindRow {
  std::string_view kind;
  MessageKindStyle style;
};

// The first row is also the look of unknown kinds.
constexpr std::array<KindRow, 5> KINDS{{
    {"info", {"info", "primary"}},
    {"success", {"success", "success"}},
    {"warning", {"warning", "warning"}},
    {"error", {"error", "danger"}},
    {"question", {"question", "primary"}},
}};

}  // namespace

MessageKindStyle message_kind_style(std::string_view kind) {
  for (const auto& row : KINDS) {
    if (row.kind == kind) return row.style;
  }
  return KINDS.front().style;
}

MessageDialogOptions notice_options(std::string kind, std::string title, std::string message,
                                    std::string ok_text) {
  return {std::move(kind), std::move(title), std::move(message),
          {{std::move(ok_text), "primary", true}}, true, true};
}

MessageDialogOptions confirm_options(std::string title, std::string message,
                                     const ConfirmTexts& texts) {
  return {"question",
          std::move(title),
          std::move(message),
          {{texts.no_text, "default", false},
           {texts.yes_text, texts.danger ? "danger" : "primary", true}},
          true,
          false};
}

MessageDialogOptions yes_no_cancel_options(std::string title, std::string message,
                                           const YesNoCancelTexts& texts) {
  return {"question",
          std::move(title),
          std::move(message),
          {{texts.cancel_text, "default", std::nullopt},
           {texts.no_text, "default", false},
           {texts.yes_text, "primary", true}},
          true,
          std::nullopt};
}

}  // namespace stakeholder_map::presentation::dialogs
