/*
 * Checks that reading a file in bounded pieces gives the same lines as splitting its whole text at
 * once. Next hands out pieces of limited size and marks the one that completes a line, NextLine
 * returns a line cut to a given length, and Rewind goes back to the start of the file. SplitLines
 * serves as the reference, so both sides have to keep the same rules for line ends.
 */
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_text.h"
#include "platform/dos_files.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

using testing_support::TemporaryDrive;

struct ReaderCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class LineReaderLines : public ::testing::TestWithParam<ReaderCase> {};

// Read through the buffer, a file gives the lines SplitLines finds in its
// whole text, and no piece is longer than a piece may be.
TEST_P(LineReaderLines, GiveTheLinesOfTheWholeTextInBoundedPieces) {
  TemporaryDrive drive;
  drive.WriteFile("t.txt", GetParam().bytes);
  DosDrive dosDrive(drive.Root());
  std::unique_ptr<DosFile> file = dosDrive.OpenExisting("t.txt");
  LineReader reader(*file);
  std::vector<std::string> lines;
  std::string line;
  while (const std::optional<LineReader::Piece> piece = reader.Next()) {
    EXPECT_LE(piece->text.size(), LineReader::kPieceBytes);
    line += piece->text;
    // A line may come in several pieces, so the text is gathered until endsLine. The last line
    // needs the mark too, even when the file stops without a line end, or it would be missing from
    // the result.
    if (!piece->endsLine) continue;
    lines.push_back(line);
    line.clear();
  }
  EXPECT_EQ(lines, SplitLines(GetParam().bytes));
  // The same reader goes over the file again, now without a length limit, so NextLine must also
  // give lines longer than a piece whole.
  reader.Rewind();
  std::vector<std::string> again;
  while (const std::optional<std::string> next = reader.NextLine(std::string::npos)) again.push_back(*next);
  EXPECT_EQ(again, lines);
}

const size_t kPiece = LineReader::kPieceBytes;

// The hard texts put a carriage return into the last byte of a piece, where only the following
// byte tells whether it belongs to a line end. After kPiece - 1 letters, "\r\n" ends the line but
// "\ry" doesn't. The texts of 3 * kPiece returns or zeros make one line run over several pieces.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineReaderLines,
    ::testing::Values(ReaderCase{"Empty", ""}, ReaderCase{"CrLfAndLf", "one\r\ntwo\nthree"},
                      ReaderCase{"EmptyLines", "a\n\n\r\n"}, ReaderCase{"LoneReturnAtTheEnd", "a\r"},
                      ReaderCase{"OnlyAReturn", "\r"}, ReaderCase{"EndOfFileMark", "x\r\n\x1Ay\r\n"},
                      ReaderCase{"ReturnsInsideALine", "a\rb\r\r\nc"},
                      ReaderCase{"LongerThanAPiece", std::string(kPiece + 10, 'x') + "\r\nend"},
                      ReaderCase{"ExactlyAPiece", std::string(kPiece, 'x') + "\nend"},
                      ReaderCase{"ReturnAtAPieceEnd", std::string(kPiece - 1, 'x') + "\r\nend"},
                      ReaderCase{"ReturnAtAPieceEndNotEndingTheLine", std::string(kPiece - 1, 'x') + "\ry"},
                      ReaderCase{"ManyReturns", std::string(3 * kPiece, '\r') + "\n"},
                      ReaderCase{"ZerosWithoutAnEnd", std::string(3 * kPiece + 7, '\0')},
                      ReaderCase{"ManyShortLines",
                                 [] {
                                   std::string text;
                                   for (int i = 0; i < 5000; ++i) text += std::to_string(i) + "\r\n";
                                   return text;
                                 }()}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(LineReader, NextLineCutsALongLineAndGoesOnAfterIt) {
  TemporaryDrive drive;
  drive.WriteFile("t.txt", std::string(3 * kPiece, 'x') + "\r\nnext\r\n");
  DosDrive dosDrive(drive.Root());
  std::unique_ptr<DosFile> file = dosDrive.OpenExisting("t.txt");
  LineReader reader(*file);
  // The limit drops the rest of the line and doesn't save it for the next call: 100 of the 3 *
  // kPiece letters come back, then "next". To get there the reader must skip over several piece
  // borders.
  EXPECT_EQ(reader.NextLine(100), std::string(100, 'x'));
  EXPECT_EQ(reader.NextLine(100), "next");
  // The end of the file is nullopt, which keeps it apart from an empty line.
  EXPECT_EQ(reader.NextLine(100), std::nullopt);
}

}  // namespace
}  // namespace rarido::platform
