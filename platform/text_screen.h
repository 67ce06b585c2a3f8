#pragma once
// The text screen: 80 x 25 cells of (character, attribute) at B800:0000, a
// cursor and the current colour, printing with a line break or without one,
// scrolling at the bottom. The 16 text colours are the attribute's low
// nibble on background 0.
//
// In a graphics mode, printing draws the characters with the BIOS font at the
// text cursor through the video card instead (as the BIOS teletype does).
// Every print can be mirrored to the host (the terminal).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rarido::platform {

class Memory;
class Video;

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr uint8_t kDefaultTextColour = 7;

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = kDefaultTextColour;
  bool operator==(const TextCell&) const = default;
};

class TextScreen {
 public:
  // text: the printed bytes (code page 437) of one print call, colour: the
  // text colour, lineBreak: whether the print ended the line.
  using Mirror = std::function<void(const std::string& text, uint8_t colour, bool lineBreak)>;

  TextScreen(Memory& memory, Video& video);

  void Clear();                    // blanks in the current colour, cursor home
  void SetColour(uint8_t colour);  // 0..15
  uint8_t Colour() const { return colour_; }
  void Print(const std::string& text);        // then a line break
  void PrintInline(const std::string& text);  // no line break
  void Locate(int row, int column);           // 0-based
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }

  // The cell at (row, column); outside the screen a default cell.
  TextCell Cell(int row, int column) const;
  // The characters of a row, trailing blanks removed.
  std::string RowText(int row) const;

  void SetMirror(Mirror mirror) { mirror_ = std::move(mirror); }

  // Rows of the screen in the current mode: 25 in text mode, the video
  // card's teletype rows in a graphics mode.
  int Rows() const;
  // Columns: 80 in text mode, a graphics mode's width in 8-pixel cells (at
  // most 80).
  int Columns() const;

 private:
  void FollowMode();
  void StoreCell(int row, int column, TextCell cell);
  void PutCharacter(uint8_t character);
  void NewLine();
  void Scroll();
  Memory& memory_;
  Video& video_;
  uint16_t mode_;  // the video mode the cursor belongs to
  uint8_t colour_ = kDefaultTextColour;
  int row_ = 0;
  int column_ = 0;
  std::vector<TextCell> graphicsCells_;  // the cells drawn in a graphics mode
  Mirror mirror_;
};

}  // namespace rarido::platform
