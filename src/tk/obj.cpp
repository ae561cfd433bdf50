#include "tk/obj.hpp"

#include <filesystem>
#include <mutex>
#include <utility>

#include "tk/error.hpp"

namespace tk {

namespace {

// ---- text at the boundary -------------------------------------------------
//
// Tcl 8.6 keeps strings in its own form of UTF-8: NUL as the two bytes C0 80
// and every character above U+FFFF as a surrogate pair, each half encoded on
// its own in three bytes. Both directions go through one decoder, which also
// accepts those forms and repairs everything else: a surrogate without its
// partner and every malformed sequence become one U+FFFD each, so text that
// crosses is always valid, and a half-deleted emoji never reaches the domain.

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Decoded {
  char32_t code;      // a surrogate half is returned as such; invalid: U+FFFD
  std::size_t bytes;  // at least 1
};

// One character at text[at]: standard UTF-8, Tcl's C0 80, or a three-byte
// surrogate half. A malformed sequence yields U+FFFD over its longest valid
// start (at least its first byte).
Decoded decode_one(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead == 0xC0 && at + 1 < text.size() && byte(1) == 0x80) return {0, 2};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) return {kReplacement, i};
    const unsigned char next = byte(i);
    const bool fits = i == 1 ? next >= low && next <= high : is_continuation(next);
    if (!fits) return {kReplacement, i};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length};
}

// Calls emit(code) for every character of text, surrogate pairs joined and
// anything unpaired or malformed replaced.
template <class Emit>
void for_each_character(std::string_view text, Emit&& emit) {
  std::size_t at = 0;
  while (at < text.size()) {
    Decoded d = decode_one(text, at);
    at += d.bytes;
    if (is_high_surrogate(d.code) && at < text.size()) {
      const Decoded next = decode_one(text, at);
      if (is_low_surrogate(next.code)) {
        at += next.bytes;
        emit(0x10000 + ((d.code - 0xD800) << 10) + (next.code - 0xDC00));
        continue;
      }
    }
    emit(is_high_surrogate(d.code) || is_low_surrogate(d.code) ? kReplacement : d.code);
  }
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Tcl's form of one character (see above).
void append_tcl_utf(std::string& out, char32_t c) {
  if (c == 0) {
    out += "\xC0\x80";
  } else if (c >= 0x10000 && TCL_UTF_MAX <= 3) {
    append_utf8(out, 0xD800 + ((c - 0x10000) >> 10));
    append_utf8(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    append_utf8(out, c);
  }
}

// Plain ASCII is identical in every form and needs no conversion; NUL is
// excluded because Tcl stores it as two bytes.
bool is_plain_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

[[noreturn]] void throw_wrong_form(Tcl_Obj* obj, const char* expected) {
  throw Error("expected " + std::string(expected) + " but got \"" + text_of(obj) + "\"");
}

}  // namespace

void initialize_tcl() {
  static std::once_flag once;
  std::call_once(once, [] { Tcl_FindExecutable(nullptr); });
}

namespace {
// Tcl objects need Tcl's subsystems, and an Obj may be made before any
// interpreter exists (static data, headless tests).
const bool tcl_ready_at_start = (initialize_tcl(), true);
}  // namespace

Tcl_Obj* new_text_obj(std::string_view utf8) {
  if (is_plain_ascii(utf8)) {
    return Tcl_NewStringObj(utf8.data(), static_cast<int>(utf8.size()));
  }
  std::string converted;
  converted.reserve(utf8.size() + utf8.size() / 2);
  for_each_character(utf8, [&](char32_t c) { append_tcl_utf(converted, c); });
  return Tcl_NewStringObj(converted.data(), static_cast<int>(converted.size()));
}

std::string text_of(Tcl_Obj* obj) {
  int length = 0;
  const char* internal = Tcl_GetStringFromObj(obj, &length);
  const std::string_view view(internal, static_cast<std::size_t>(length));
  if (is_plain_ascii(view)) return std::string(view);
  std::string result;
  result.reserve(view.size());
  for_each_character(view, [&](char32_t c) { append_utf8(result, c); });
  return result;
}

namespace {

// File names are bytes: they cross in the system encoding, as Tcl's own
// file commands expect (see path_obj for the names Tcl cannot hold).
std::string convert_path(std::string_view bytes, bool to_tcl) {
  Tcl_DString converted;
  if (to_tcl) {
    Tcl_ExternalToUtfDString(nullptr, bytes.data(), static_cast<int>(bytes.size()), &converted);
  } else {
    Tcl_UtfToExternalDString(nullptr, bytes.data(), static_cast<int>(bytes.size()), &converted);
  }
  std::string result(Tcl_DStringValue(&converted),
                     static_cast<std::size_t>(Tcl_DStringLength(&converted)));
  Tcl_DStringFree(&converted);
  return result;
}

}  // namespace

Obj path_obj(const std::filesystem::path& path) {
  const std::string internal = convert_path(path.native(), true);
  return Obj(Tcl_NewStringObj(internal.data(), static_cast<int>(internal.size())));
}

std::filesystem::path path_of(const Obj& value) {
  int length = 0;
  const char* internal = Tcl_GetStringFromObj(value.get(), &length);
  return convert_path(std::string_view(internal, static_cast<std::size_t>(length)), false);
}

Obj::Obj() : Obj(Tcl_NewObj()) {}

Obj::Obj(Tcl_Obj* raw) : obj_(raw ? raw : Tcl_NewObj()) { Tcl_IncrRefCount(obj_); }

Obj::Obj(std::string_view text) : Obj(new_text_obj(text)) {}

Obj::Obj(const std::vector<Obj>& items) : Obj(Tcl_NewListObj(0, nullptr)) {
  for (const Obj& item : items) Tcl_ListObjAppendElement(nullptr, obj_, item.get());
}

Obj::Obj(const std::vector<std::string>& items) : Obj(Tcl_NewListObj(0, nullptr)) {
  for (const std::string& item : items) {
    Tcl_ListObjAppendElement(nullptr, obj_, new_text_obj(item));
  }
}

Obj::Obj(const Obj& other) : obj_(other.get()) { Tcl_IncrRefCount(obj_); }

Obj::Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}

Tcl_Obj* Obj::get() const {
  // A moved-from Obj reads as the empty string.
  if (!obj_) {
    obj_ = Tcl_NewObj();
    Tcl_IncrRefCount(obj_);
  }
  return obj_;
}

Obj& Obj::operator=(Obj other) noexcept {
  std::swap(obj_, other.obj_);
  return *this;
}

Obj::~Obj() {
  if (obj_) Tcl_DecrRefCount(obj_);
}

std::string Obj::str() const { return text_of(get()); }

int Obj::to_int() const {
  int value = 0;
  if (Tcl_GetIntFromObj(nullptr, get(), &value) != TCL_OK) throw_wrong_form(get(), "integer");
  return value;
}

long long Obj::to_wide() const {
  Tcl_WideInt value = 0;
  if (Tcl_GetWideIntFromObj(nullptr, get(), &value) != TCL_OK) throw_wrong_form(get(), "integer");
  return value;
}

double Obj::to_double() const {
  double value = 0;
  if (Tcl_GetDoubleFromObj(nullptr, get(), &value) != TCL_OK) throw_wrong_form(get(), "number");
  return value;
}

bool Obj::to_bool() const {
  int value = 0;
  if (Tcl_GetBooleanFromObj(nullptr, get(), &value) != TCL_OK) throw_wrong_form(get(), "boolean");
  return value != 0;
}

std::vector<Obj> Obj::to_list() const {
  int count = 0;
  Tcl_Obj** items = nullptr;
  if (Tcl_ListObjGetElements(nullptr, get(), &count, &items) != TCL_OK) {
    throw_wrong_form(get(), "list");
  }
  return std::vector<Obj>(items, items + count);
}

std::vector<std::string> Obj::to_strings() const {
  std::vector<std::string> result;
  for (const Obj& item : to_list()) result.push_back(item.str());
  return result;
}

}  // namespace tk
