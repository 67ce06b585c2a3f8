// Sequential field input, as the BASIC runtime reads a configuration file.
// Blanks in front of a field are skipped. A text field runs to a comma or a
// carriage return; a quoted text field runs to the closing quote, and what
// follows up to the next comma or carriage return is dropped. A number field
// stops at a blank, a comma, a carriage return or a line feed; blanks after
// it are skipped up to a comma or carriage return that ends it. A carriage
// return takes the line feed after it along.

#include "platform/dos_input_file.h"

#include <cctype>
#include <cmath>

namespace platform {

namespace {

constexpr char kBlank = ' ';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kQuote = '"';

// The value of the number at the start of text, as VAL gives it: optional
// sign, digits, a decimal point and an exponent with E or D; anything else
// ends the number, and no digits at all give 0.
double LeadingNumber(const std::string& text) {
  size_t i = 0;
  double sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
  double value = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value += (text[i++] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < text.size() && (std::toupper(static_cast<unsigned char>(text[i])) == 'E' ||
                          std::toupper(static_cast<unsigned char>(text[i])) == 'D')) {
    size_t j = i + 1;
    int exponentSign = 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentSign = text[j++] == '-' ? -1 : 1;
    int exponent = 0;
    bool exponentDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      if (exponent < 1000) exponent = exponent * 10 + (text[j] - '0');
      ++j;
      exponentDigits = true;
    }
    if (exponentDigits) value *= std::pow(10.0, exponentSign * exponent);
  }
  return sign * value;
}

class InputFile : public DosInputFile {
 public:
  explicit InputFile(std::string bytes) : bytes_(std::move(bytes)) {}

  bool AtEnd() const override {
    CheckOpen();
    return position_ >= bytes_.size();
  }

  std::string ReadTextField() override {
    StartField();
    std::string field;
    if (Next() == kQuote) {
      ++position_;
      while (!AtEnd() && Next() != kQuote) field += bytes_[position_++];
      if (!AtEnd()) ++position_;
      while (!AtEnd() && Next() != kComma && Next() != kCarriageReturn) ++position_;
      EndFieldAtSeparator();
      return field;
    }
    while (!AtEnd()) {
      const char c = bytes_[position_];
      if (c == kComma || c == kCarriageReturn) break;
      ++position_;
      if (c != kLineFeed) field += c;
    }
    EndFieldAtSeparator();
    return field;
  }

  double ReadNumberField() override {
    StartField();
    std::string field;
    while (!AtEnd() && Next() != kBlank && Next() != kComma && Next() != kCarriageReturn &&
           Next() != kLineFeed)
      field += bytes_[position_++];
    if (!AtEnd() && Next() == kLineFeed) {
      ++position_;
    } else {
      SkipBlanks();
      EndFieldAtSeparator();
    }
    return LeadingNumber(field);
  }

  std::string ReadLine() override {
    CheckOpen();
    if (AtEnd()) throw DosError(DosErrorCode::InputPastEnd);
    std::string line;
    while (!AtEnd() && Next() != kCarriageReturn && Next() != kLineFeed) line += bytes_[position_++];
    if (!AtEnd() && Next() == kCarriageReturn) ++position_;
    if (!AtEnd() && Next() == kLineFeed) ++position_;
    return line;
  }

  void Close() override { closed_ = true; }

 private:
  void CheckOpen() const {
    if (closed_) throw DosError(DosErrorCode::BadFileMode);
  }
  char Next() const { return bytes_[position_]; }
  void SkipBlanks() {
    while (!AtEnd() && Next() == kBlank) ++position_;
  }
  // A field read that starts at the end of the file runs past it.
  void StartField() {
    if (AtEnd()) throw DosError(DosErrorCode::InputPastEnd);
    SkipBlanks();
  }
  // Consumes the comma, or the carriage return and its line feed, that ends
  // a field.
  void EndFieldAtSeparator() {
    if (AtEnd()) return;
    if (Next() == kComma) {
      ++position_;
    } else if (Next() == kCarriageReturn) {
      ++position_;
      if (!AtEnd() && Next() == kLineFeed) ++position_;
    }
  }

  std::string bytes_;
  size_t position_ = 0;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<DosInputFile> MakeDosInputFile(std::string bytes) {
  return std::make_unique<InputFile>(std::move(bytes));
}

}  // namespace platform
