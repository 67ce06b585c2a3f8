#pragma once
// The lines of a DOS text file, read through a buffer of fixed size so that
// memory stays bounded however large the file is: CR LF or LF ends a line, a
// last line without an end counts, and the DOS end-of-file mark 1Ah ends the
// text (the rules of SplitLines). A line longer than a piece comes in pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rarido::platform {

class DosFile;

class LineReader {
 public:
  static constexpr size_t kPieceBytes = 64 * 1024;

  // Reads no further than end (the file as it was, when it grows while read).
  explicit LineReader(DosFile& file, int64_t end = INT64_MAX) : file_(file), end_(end) {}

  struct Piece {
    std::string text;
    bool endsLine = true;  // false: the line goes on in the next piece
  };
  // The next piece of text; nothing at the end of the text.
  std::optional<Piece> Next();
  // The next whole line cut to at most limit bytes (the rest of a longer
  // line is skipped); nothing at the end of the text.
  std::optional<std::string> NextLine(size_t limit);
  // Back to the first line.
  void Rewind();

 private:
  bool Fill();
  DosFile& file_;
  int64_t end_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  int64_t position_ = 0;     // of the byte after the buffer
  bool heldReturn_ = false;  // a carriage return held back from the last piece
  bool midLine_ = false;     // a piece of the current line was given already
  bool ended_ = false;
};

}  // namespace rarido::platform
