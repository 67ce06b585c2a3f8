// Sequential field input, as the BASIC runtime reads a configuration file.
// Blanks in front of a field are skipped. A text field runs to a comma or a
// carriage return; a quoted text field runs to the closing quote, and what
// follows up to the next comma or carriage return is dropped. A number field
// stops at a blank, a comma, a carriage return or a line feed; blanks after
// it are skipped up to a comma or carriage return that ends it. A carriage
// return takes the line feed after it along.

#include "platform/dos_input_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace rarido::platform {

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
  InputFile(std::unique_ptr<DosFile> file, size_t bufferBytes)
      : file_(std::move(file)), buffer_(std::max<size_t>(bufferBytes, 1)) {}

  bool AtEnd() const override {
    CheckOpen();
    if (index_ < filled_) return false;
    // The buffer is used up: the next bytes of the file go into it.
    bufferStart_ += static_cast<int64_t>(filled_);
    filled_ = file_->ReadAt(bufferStart_, buffer_);
    index_ = 0;
    return filled_ == 0;
  }

  std::string ReadTextField() override {
    StartField();
    std::string field;
    if (Next() == kQuote) {
      Advance();
      while (!AtEnd() && Next() != kQuote) field += Take();
      if (!AtEnd()) Advance();
      while (!AtEnd() && Next() != kComma && Next() != kCarriageReturn) Advance();
      EndFieldAtSeparator();
      return field;
    }
    while (!AtEnd()) {
      const char c = Next();
      if (c == kComma || c == kCarriageReturn) break;
      Advance();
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
      field += Take();
    if (!AtEnd() && Next() == kLineFeed) {
      Advance();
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
    while (!AtEnd() && Next() != kCarriageReturn && Next() != kLineFeed) line += Take();
    if (!AtEnd() && Next() == kCarriageReturn) Advance();
    if (!AtEnd() && Next() == kLineFeed) Advance();
    return line;
  }

  void Close() override {
    if (file_) file_->Close();
    file_.reset();
  }

 private:
  void CheckOpen() const {
    if (!file_) throw DosError(DosErrorCode::BadFileMode);
  }
  // The byte at the read position (after AtEnd() said there is one).
  char Next() const { return index_ < filled_ ? static_cast<char>(buffer_[index_]) : '\0'; }
  void Advance() { ++index_; }
  char Take() { return static_cast<char>(buffer_[index_++]); }
  void SkipBlanks() {
    while (!AtEnd() && Next() == kBlank) Advance();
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
      Advance();
    } else if (Next() == kCarriageReturn) {
      Advance();
      if (!AtEnd() && Next() == kLineFeed) Advance();
    }
  }

  std::unique_ptr<DosFile> file_;
  // The buffer holds filled_ bytes of the file from bufferStart_ on; index_
  // is the read position in it. AtEnd refills it, so these change in reads
  // that are const to the caller.
  mutable std::vector<uint8_t> buffer_;
  mutable int64_t bufferStart_ = 0;
  mutable size_t filled_ = 0;
  mutable size_t index_ = 0;
};

}  // namespace

std::unique_ptr<DosInputFile> MakeDosInputFile(std::unique_ptr<DosFile> file, size_t bufferBytes) {
  return std::make_unique<InputFile>(std::move(file), bufferBytes);
}

}  // namespace rarido::platform
