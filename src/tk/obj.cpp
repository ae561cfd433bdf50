#include "tk/obj.hpp"

#include <mutex>
#include <utility>

#include "tk/error.hpp"

namespace tk {

namespace {

Tcl_Encoding utf8_encoding() {
  // Looked up once and kept for the life of the process.
  static Tcl_Encoding encoding = [] {
    initialize_tcl();
    return Tcl_GetEncoding(nullptr, "utf-8");
  }();
  return encoding;
}

// Plain ASCII is identical in both forms and needs no conversion; NUL is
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
  Tcl_DString converted;
  Tcl_ExternalToUtfDString(utf8_encoding(), utf8.data(), static_cast<int>(utf8.size()),
                           &converted);
  Tcl_Obj* obj = Tcl_NewStringObj(Tcl_DStringValue(&converted), Tcl_DStringLength(&converted));
  Tcl_DStringFree(&converted);
  return obj;
}

std::string text_of(Tcl_Obj* obj) {
  int length = 0;
  const char* internal = Tcl_GetStringFromObj(obj, &length);
  std::string_view view(internal, static_cast<std::size_t>(length));
  if (is_plain_ascii(view)) return std::string(view);
  Tcl_DString converted;
  Tcl_UtfToExternalDString(utf8_encoding(), internal, length, &converted);
  std::string result(Tcl_DStringValue(&converted),
                     static_cast<std::size_t>(Tcl_DStringLength(&converted)));
  Tcl_DStringFree(&converted);
  return result;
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

Obj::Obj(const Obj& other) : obj_(other.obj_) { Tcl_IncrRefCount(obj_); }

Obj::Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}

Obj& Obj::operator=(Obj other) noexcept {
  std::swap(obj_, other.obj_);
  return *this;
}

Obj::~Obj() {
  if (obj_) Tcl_DecrRefCount(obj_);
}

std::string Obj::str() const { return text_of(obj_); }

int Obj::to_int() const {
  int value = 0;
  if (Tcl_GetIntFromObj(nullptr, obj_, &value) != TCL_OK) throw_wrong_form(obj_, "integer");
  return value;
}

long long Obj::to_wide() const {
  Tcl_WideInt value = 0;
  if (Tcl_GetWideIntFromObj(nullptr, obj_, &value) != TCL_OK) throw_wrong_form(obj_, "integer");
  return value;
}

double Obj::to_double() const {
  double value = 0;
  if (Tcl_GetDoubleFromObj(nullptr, obj_, &value) != TCL_OK) throw_wrong_form(obj_, "number");
  return value;
}

bool Obj::to_bool() const {
  int value = 0;
  if (Tcl_GetBooleanFromObj(nullptr, obj_, &value) != TCL_OK) throw_wrong_form(obj_, "boolean");
  return value != 0;
}

std::vector<Obj> Obj::to_list() const {
  int count = 0;
  Tcl_Obj** items = nullptr;
  if (Tcl_ListObjGetElements(nullptr, obj_, &count, &items) != TCL_OK) {
    throw_wrong_form(obj_, "list");
  }
  return std::vector<Obj>(items, items + count);
}

std::vector<std::string> Obj::to_strings() const {
  std::vector<std::string> result;
  for (const Obj& item : to_list()) result.push_back(item.str());
  return result;
}

}  // namespace tk
