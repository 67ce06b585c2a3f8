/*
 * Cuts a text file into lines, or a very long line into pieces, while holding one buffer of file
 * bytes. Next takes bytes from the buffer and calls Fill when it is used up; NextLine joins the
 * pieces Next gives, so both advance the same position. The held carriage return and the flags
 * carry the state from one piece to the next, and Rewind resets them with the position.
 */
#include "platform/line_reader.h"

#include <algorithm>

#include "platform/dos_files.h"

namespace rarido::platform {

namespace {

constexpr size_t kBufferBytes = 16 * 1024;
constexpr char kEndOfFileMark = 0x1A;

}  // namespace

bool LineReader::Fill() {
  // With 20000 as the end and 16384 bytes read, 3616 are asked for; at the end the count is 0,
  // which Next takes as the end of the text.
  buffer_.resize(static_cast<size_t>(std::clamp<int64_t>(end_ - position_, 0, kBufferBytes)));
  buffer_.resize(file_.ReadAt(position_, buffer_));
  position_ += static_cast<int64_t>(buffer_.size());
  at_ = 0;
  return !buffer_.empty();
}

std::optional<LineReader::Piece> LineReader::Next() {
  if (ended_) return std::nullopt;
  std::string text = heldReturn_ ? "\r" : "";
  heldReturn_ = false;
  for (;;) {
    if (at_ == buffer_.size() && !Fill()) ended_ = true;
    const char c = ended_ ? kEndOfFileMark : static_cast<char>(buffer_[at_++]);
    if (c == kEndOfFileMark) {
      ended_ = true;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      // After a piece that left its line open, an empty last piece is still returned, so that the
      // line gets a piece that ends it.
      if (text.empty() && !midLine_) return std::nullopt;
      midLine_ = false;
      return Piece{std::move(text), true};
    }
    if (c == '\n') {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      midLine_ = false;
      return Piece{std::move(text), true};
    }
    text += c;
    if (text.size() >= kPieceBytes) {
      // A carriage return may be the start of the line's end: it waits for
      // the next byte.
      if (text.back() == '\r') {
        text.pop_back();
        heldReturn_ = true;
      }
      midLine_ = true;
      return Piece{std::move(text), false};
    }
  }
}

std::optional<std::string> LineReader::NextLine(size_t limit) {
  std::optional<Piece> piece = Next();
  if (!piece) return std::nullopt;
  std::string line = std::move(piece->text);
  while (!piece->endsLine && (piece = Next())) {
    if (line.size() < limit) line += piece->text;
  }
  if (line.size() > limit) line.resize(limit);
  return line;
}

void LineReader::Rewind() {
  buffer_.clear();
  at_ = 0;
  position_ = 0;
  heldReturn_ = false;
  midLine_ = false;
  ended_ = false;
}

}  // namespace rarido::platform
