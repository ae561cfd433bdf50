// Whole-character deletion. Tcl 8.6 keeps a character above U+FFFF as two
// surrogate halves, and Tk's BackSpace and Delete remove one half: the
// user's emoji turns into half a character. After Tk's own script has run,
// the half left beside the insertion cursor goes too.

#include <array>
#include <string_view>

#include "tk/interp.hpp"

namespace tk {

namespace {

bool is_high_half(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_half(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-16 unit of a one-character Tcl string; 0 for an empty one and for
// a whole pair (the text widget steps over pairs itself).
int unit_of(const Obj& character) {
  int length = 0;
  const Tcl_UniChar* units = Tcl_GetUnicodeFromObj(character.get(), &length);
  return length == 1 ? units[0] : 0;
}

// The text around the insertion cursor of one editing widget.
class Cursor {
 public:
  Cursor(Interp& tk, std::string widget, bool is_text)
      : tk_(tk), widget_(std::move(widget)), is_text_(is_text) {}

  int before() { return is_text_ ? unit_of(tk_.call(widget_, "get", "insert-1c", "insert")) : entry_unit(-1); }
  int after() { return is_text_ ? unit_of(tk_.call(widget_, "get", "insert", "insert+1c")) : entry_unit(0); }

  void delete_before() {
    if (is_text_) {
      tk_.call(widget_, "delete", "insert-1c");
    } else {
      tk_.call(widget_, "delete", tk_.call(widget_, "index", "insert").to_int() - 1);
    }
  }
  void delete_after() { tk_.call(widget_, "delete", "insert"); }

 private:
  // The unit at offset from the cursor in an entry-like widget.
  int entry_unit(int offset) {
    const int index = tk_.call(widget_, "index", "insert").to_int() + offset;
    const Obj text = tk_.call(widget_, "get");
    int length = 0;
    const Tcl_UniChar* units = Tcl_GetUnicodeFromObj(text.get(), &length);
    return index >= 0 && index < length ? units[index] : 0;
  }

  Interp& tk_;
  std::string widget_;
  bool is_text_;
};

void remove_split_halves(Interp& tk, const std::string& widget, bool is_text) {
  Cursor cursor(tk, widget, is_text);
  if (is_high_half(cursor.before()) && !is_low_half(cursor.after())) cursor.delete_before();
  if (is_low_half(cursor.after()) && !is_high_half(cursor.before())) cursor.delete_after();
}

}  // namespace

void Interp::install_whole_character_deletion() {
  static constexpr std::array<std::string_view, 6> kClasses{"Entry", "Spinbox", "TEntry",
                                                             "TCombobox", "TSpinbox", "Text"};
  for (const std::string_view widget_class : kClasses) {
    const bool is_text = widget_class == "Text";
    for (const char* key : {"<BackSpace>", "<Delete>"}) {
      // On a class tag this adds after Tk's own script, which stays.
      class_bindings_.push_back(bind(widget_class, key, {"%W"}, [this, is_text](const Args& a) {
        remove_split_halves(*this, a.at(0), is_text);
      }));
    }
  }
}

}  // namespace tk
