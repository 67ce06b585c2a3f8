// The property-text language: "[KEY=value]" items, found by the first
// occurrence of the key, and stored into control and form records by kind.

#include <cstddef>
#include <cstring>

#include "library/forms/forms.h"
#include "library/forms/tag_number.h"
#include "library/forms/text_fields.h"

namespace rarido {

namespace {

enum class Kind { Text, Number };

// A key of a record type and the field it fills, by offset into the record.
struct TagField {
  // Holds the opening bracket and the equals sign, so that "[X=" is not found inside "[RELX=" or
  // "[XLEN=".
  const char* key;
  Kind kind;
  size_t offset;
  size_t width;  // text fields only
};

// Each key is searched for on its own, so the order of items in the text does not matter. RESERVED
// has no key and cannot be set from a property text.
constexpr TagField kControlFields[] = {
    {"[NAME=", Kind::Text, offsetof(ControlRecord, NAME), sizeof(ControlRecord::NAME)},
    {"[CAPTION=", Kind::Text, offsetof(ControlRecord, CAPTION), sizeof(ControlRecord::CAPTION)},
    {"[X=", Kind::Number, offsetof(ControlRecord, X), 0},
    {"[Y=", Kind::Number, offsetof(ControlRecord, Y), 0},
    {"[XLEN=", Kind::Number, offsetof(ControlRecord, XLEN), 0},
    {"[YLEN=", Kind::Number, offsetof(ControlRecord, YLEN), 0},
    {"[BC=", Kind::Number, offsetof(ControlRecord, BC), 0},
    {"[HC=", Kind::Number, offsetof(ControlRecord, HC), 0},
    {"[LC=", Kind::Number, offsetof(ControlRecord, LC), 0},
    {"[TC=", Kind::Number, offsetof(ControlRecord, TC), 0},
    {"[VALUE=", Kind::Number, offsetof(ControlRecord, VALUE), 0},
    {"[ENABLED=", Kind::Number, offsetof(ControlRecord, ENABLED), 0},
    {"[PICYES=", Kind::Number, offsetof(ControlRecord, PICYES), 0},
    {"[PICNAME=", Kind::Text, offsetof(ControlRecord, PICNAME), sizeof(ControlRecord::PICNAME)},
    {"[FORM=", Kind::Text, offsetof(ControlRecord, FORM), sizeof(ControlRecord::FORM)},
    {"[TABLESS=", Kind::Number, offsetof(ControlRecord, TABLESS), 0},
    {"[RELX=", Kind::Number, offsetof(ControlRecord, RELX), 0},
    {"[RELY=", Kind::Number, offsetof(ControlRecord, RELY), 0},
};

// BACKFILE has no key, so applying a property text leaves it as it was.
constexpr TagField kFormFields[] = {
    {"[NAME=", Kind::Text, offsetof(FormRecord, NAME), sizeof(FormRecord::NAME)},
    {"[CAPTION=", Kind::Text, offsetof(FormRecord, CAPTION), sizeof(FormRecord::CAPTION)},
    {"[X=", Kind::Number, offsetof(FormRecord, X), 0},
    {"[Y=", Kind::Number, offsetof(FormRecord, Y), 0},
    {"[XLEN=", Kind::Number, offsetof(FormRecord, XLEN), 0},
    {"[YLEN=", Kind::Number, offsetof(FormRecord, YLEN), 0},
    {"[HC=", Kind::Number, offsetof(FormRecord, HC), 0},
    {"[LC=", Kind::Number, offsetof(FormRecord, LC), 0},
    {"[BC=", Kind::Number, offsetof(FormRecord, BC), 0},
    {"[ENABLED=", Kind::Number, offsetof(FormRecord, ENABLED), 0},
    {"[PICYES=", Kind::Number, offsetof(FormRecord, PICYES), 0},
    {"[PICNAME=", Kind::Text, offsetof(FormRecord, PICNAME), sizeof(FormRecord::PICNAME)},
    {"[SIZEABLE=", Kind::Number, offsetof(FormRecord, SIZEABLE), 0},
};

// Updates only the fields whose items are present with a value; the rest of the record keeps its
// contents, so a text may change a single property.
template <typename Record, size_t N>
void ApplyTags(Library& lib, const std::string& text, Record& record, const TagField (&fields)[N]) {
  char* bytes = reinterpret_cast<char*>(&record);
  for (const TagField& field : fields) {
    const std::string value = GetTagValue(lib, text, field.key);
    // A missing item and an empty one both arrive here as "", so "[CAPTION=]" does not clear a
    // caption, while "[CAPTION= ]" fills it with spaces.
    if (value.empty()) continue;
    if (field.kind == Kind::Text) {
      forms_detail::StoreText(bytes + field.offset, field.width, value);
    } else {
      // Text that is no number still overwrites the field: "[X=abc]" stores 0, "[X=2.5]" stores 2
      // and "[X=40000]" stores 32767.
      const int16_t number = forms_detail::ReadTagNumber(value);
      std::memcpy(bytes + field.offset, &number, sizeof number);
    }
  }
}

}  // namespace

// The key must match exactly, case included. In "[X=12][Y=5]" the key "[Y=" starts at 6 and its
// bracket closes at 10, so the value is the one character at 9, "5".
std::string GetTagValue(Library& lib, const std::string& text, const std::string& key) {
  const size_t start = text.find(key);
  if (start == std::string::npos) return "";
  // The first closing bracket ends the item, so a value cannot contain one.
  const size_t end = text.find(']', start);
  if (end == std::string::npos) {
    lib.machine.EndProgram("Property text error: the item " + key + " has no closing ]", 1);
  }
  const size_t valueStart = start + key.size();
  // Without this test the unsigned subtraction below would wrap round and return the rest of the
  // text.
  if (end < valueStart) return "";  // the key itself holds the "]"
  return text.substr(valueStart, end - valueStart);
}

// Indices count from 1, so the 0 that FindControl gives for an unknown name changes nothing here.
void ApplyControlTags(Library& lib, const std::string& text, int16_t index) {
  if (index < 1 || index > lib.ControlCount()) return;
  ApplyTags(lib, text, lib.Controls[index], kControlFields);
}

void ApplyFormTags(Library& lib, const std::string& text, int16_t index) {
  if (index < 1 || index > lib.FormCount()) return;
  ApplyTags(lib, text, lib.Forms[index], kFormFields);
}

}  // namespace rarido
