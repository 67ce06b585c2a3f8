// The text screen as the BIOS teletype keeps it: in text mode the cells live
// at B800:0000, two bytes each (character, attribute); the cursor moves on
// with every character, a line break goes to the start of the next row and
// the last row scrolls the screen up by one, blanking the new row in the
// current colour. In graphics modes the same cells are kept aside and each
// character is drawn through the video card.

#include "platform/text_screen.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/memory.h"
#include "platform/video.h"

namespace rarido::platform {

namespace {

constexpr uint32_t kTextBase = static_cast<uint32_t>(kTextScreenSegment) * 16;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kBell = 7;

}  // namespace

TextScreen::TextScreen(Memory& memory, Video& video) : memory_(memory), video_(video), mode_(video.Mode()) {}

void TextScreen::FollowMode() {
  if (video_.Mode() == mode_) return;
  // A mode set clears the screen and homes the cursor.
  mode_ = video_.Mode();
  row_ = 0;
  column_ = 0;
  graphicsCells_.assign(static_cast<size_t>(Rows()) * kTextColumns, TextCell{' ', 0});
}

int TextScreen::Rows() const { return video_.IsTextMode() ? kTextRows : std::max(1, video_.TextRows()); }

int TextScreen::Columns() const {
  return video_.IsTextMode() ? kTextColumns : std::clamp(video_.Width() / 8, 1, kTextColumns);
}

void TextScreen::StoreCell(int row, int column, TextCell cell) {
  if (video_.IsTextMode()) {
    const uint32_t address = kTextBase + static_cast<uint32_t>(row * kTextColumns + column) * 2;
    memory_.Write8(address, cell.character);
    memory_.Write8(address + 1, cell.attribute);
    return;
  }
  const size_t index = static_cast<size_t>(row) * kTextColumns + column;
  if (graphicsCells_.size() < static_cast<size_t>(Rows()) * kTextColumns)
    graphicsCells_.resize(static_cast<size_t>(Rows()) * kTextColumns, TextCell{' ', 0});
  graphicsCells_[index] = cell;
  video_.DrawCharacter(row, column, cell.character, cell.attribute & 0x0F);
}

TextCell TextScreen::Cell(int row, int column) const {
  if (row < 0 || row >= Rows() || column < 0 || column >= Columns()) return TextCell{};
  if (video_.IsTextMode()) {
    const uint32_t address = kTextBase + static_cast<uint32_t>(row * kTextColumns + column) * 2;
    return TextCell{memory_.Read8(address), memory_.Read8(address + 1)};
  }
  const size_t index = static_cast<size_t>(row) * kTextColumns + column;
  return index < graphicsCells_.size() ? graphicsCells_[index] : TextCell{' ', 0};
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  for (int column = 0; column < Columns(); ++column) text += static_cast<char>(Cell(row, column).character);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void TextScreen::Clear() {
  FollowMode();
  for (int row = 0; row < Rows(); ++row)
    for (int column = 0; column < Columns(); ++column) StoreCell(row, column, TextCell{' ', colour_});
  row_ = 0;
  column_ = 0;
}

void TextScreen::SetColour(uint8_t colour) { colour_ = static_cast<uint8_t>(colour & 0x0F); }

void TextScreen::Locate(int row, int column) {
  FollowMode();
  row_ = std::clamp(row, 0, Rows() - 1);
  column_ = std::clamp(column, 0, Columns() - 1);
}

void TextScreen::Print(const std::string& text) {
  FollowMode();
  for (char c : text) PutCharacter(static_cast<uint8_t>(c));
  NewLine();
  if (mirror_) mirror_(text, colour_, true);
}

void TextScreen::PrintInline(const std::string& text) {
  FollowMode();
  for (char c : text) PutCharacter(static_cast<uint8_t>(c));
  if (mirror_) mirror_(text, colour_, false);
}

void TextScreen::PutCharacter(uint8_t character) {
  if (character == kCarriageReturn) {
    column_ = 0;
    return;
  }
  if (character == kLineFeed) {
    NewLine();
    return;
  }
  if (character == kBell) return;
  StoreCell(row_, column_, TextCell{character, colour_});
  if (++column_ >= Columns()) NewLine();
}

void TextScreen::NewLine() {
  column_ = 0;
  if (++row_ >= Rows()) {
    Scroll();
    row_ = Rows() - 1;
  }
}

void TextScreen::Scroll() {
  if (video_.IsTextMode()) {
    // The cells are plain memory: the rows below the first move up at once.
    constexpr size_t kRowBytes = static_cast<size_t>(kTextColumns) * 2;
    const std::span<uint8_t> cells = memory_.Ram(kTextBase, kTextRows * kRowBytes);
    std::memmove(cells.data(), cells.data() + kRowBytes, cells.size() - kRowBytes);
    for (size_t i = cells.size() - kRowBytes; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = colour_;
    }
    return;
  }
  for (int row = 1; row < Rows(); ++row)
    for (int column = 0; column < Columns(); ++column) StoreCell(row - 1, column, Cell(row, column));
  for (int column = 0; column < Columns(); ++column) StoreCell(Rows() - 1, column, TextCell{' ', colour_});
}

}  // namespace rarido::platform
