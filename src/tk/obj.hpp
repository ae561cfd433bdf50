#pragma once

#include <tcl.h>

#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Makes Tcl ready for use in this process (its library and encodings); safe
// to call any number of times from the UI thread.
void initialize_tcl();

// Text conversion at the boundary. Tcl 8.6 stores characters above U+FFFF
// as surrogate pairs internally, so raw byte copies would corrupt emoji and
// similar characters in both directions: always convert with these. Both
// repair what is not valid: a surrogate without its partner and every
// malformed sequence become one U+FFFD each (never Latin-1), so text read
// from Tcl is always valid UTF-8.
Tcl_Obj* new_text_obj(std::string_view utf8);  // reference count 0
std::string text_of(Tcl_Obj* obj);             // real UTF-8

// One Tcl value, reference counted. Every argument of Interp::call becomes
// one Obj, so a value is always exactly one word: spaces, braces, brackets,
// dollars and backslashes in it are data, never script.
//
//   tk::Obj text("50 % [exec rm] 😀");    // a string
//   tk::Obj size(12);                        // an integer
//   tk::Obj ratio(0.5);                      // a double
//   tk::Obj both = tk::list("a b", 3);       // a two-element list
//
// bool is deliberately not accepted (a stray pointer would silently become
// one); pass 0/1 or "true"/"false".
class Obj {
 public:
  Obj();                                  // the empty string
  explicit Obj(Tcl_Obj* raw);             // shares raw (nullptr = empty)
  Obj(std::string_view text);             // NOLINT: implicit on purpose
  Obj(const char* text) : Obj(std::string_view(text)) {}
  Obj(const std::string& text) : Obj(std::string_view(text)) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Obj(T number) : Obj(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(number))) {}
  template <std::floating_point T>
  Obj(T number) : Obj(Tcl_NewDoubleObj(static_cast<double>(number))) {}
  Obj(const std::vector<Obj>& items);          // a list
  Obj(const std::vector<std::string>& items);  // a list of strings

  Obj(const Obj& other);
  Obj(Obj&& other) noexcept;  // the moved-from Obj reads as the empty string
  Obj& operator=(Obj other) noexcept;
  ~Obj();

  Tcl_Obj* get() const;

  // Readers; each throws tk::Error when the value has another form.
  std::string str() const;
  int to_int() const;
  long long to_wide() const;
  double to_double() const;
  bool to_bool() const;  // Tcl booleans: 1/0, true/false, yes/no, on/off
  std::vector<Obj> to_list() const;
  std::vector<std::string> to_strings() const;

 private:
  mutable Tcl_Obj* obj_;  // null only after a move, until next read
};

// A Tcl list of the given items, each converted like a call argument.
template <class... Items>
Obj list(const Items&... items) {
  return Obj(std::vector<Obj>{Obj(items)...});
}

// File names are bytes, not text: they cross in Tcl's system encoding, the
// one its file commands use, so a name means the same file on both sides.
// Tcl 8.6 cannot hold bytes that are invalid in that encoding (under a
// UTF-8 locale it reads a stray byte 0xFF as U+00FF): such names do not
// survive the trip, through Tcl's own commands or through these.
//   tk.call("image", "create", "photo", name, "-file", tk::path_obj(icon));
Obj path_obj(const std::filesystem::path& path);
std::filesystem::path path_of(const Obj& value);

}  // namespace tk
