// PictureInfo: the signature, depth, width or height of a picture file, read
// from fixed places chosen by the file kind (the last four characters of the
// name); a bitmap's depth, width and height from where its header kind keeps
// them, the height as a number of rows also for top-down bitmaps. A field
// that the file does not hold completely gives the number result -2, like a
// question the kind cannot answer.

#include <cstdlib>
#include <memory>
#include <string_view>

#include "library/images/bmp_header.h"
#include "library/images/decoders.h"
#include "library/images/images.h"
#include "platform/ascii_case.h"

namespace rarido {

namespace {

constexpr double kNoAnswer = -2;
constexpr double kNoFile = -1;

enum class FieldKind { Text, Int16, Byte, GifDepth, Int16PlusOne, BmpDepth, BmpWidth, BmpHeight, None };

struct Field {
  FieldKind kind;
  int offset;
  int length;  // text fields
};

struct KindEntry {
  std::string_view kind;
  Field version, bpp, xlen, ylen;
};

constexpr Field kNone{FieldKind::None, 0, 0};

constexpr KindEntry kKinds[] = {
    {".QBP",
     {FieldKind::Text, 0, 8},
     {FieldKind::Int16, 8, 0},
     {FieldKind::Int16, 10, 0},
     {FieldKind::Int16, 12, 0}},
    {".BMP",
     {FieldKind::Text, 0, 2},
     {FieldKind::BmpDepth, 0, 0},
     {FieldKind::BmpWidth, 0, 0},
     {FieldKind::BmpHeight, 0, 0}},
    {".GIF",
     {FieldKind::Text, 0, 6},
     {FieldKind::GifDepth, 10, 0},
     {FieldKind::Int16, 6, 0},
     {FieldKind::Int16, 8, 0}},
    {".PCX",
     kNone,
     {FieldKind::Byte, 3, 0},
     {FieldKind::Int16PlusOne, 8, 0},
     {FieldKind::Int16PlusOne, 10, 0}},
    {".ICO", kNone, kNone, {FieldKind::Byte, 6, 0}, {FieldKind::Byte, 7, 0}},
};

void Answer(PictureFile& file, const Field& field, std::string& text, double& number) {
  switch (field.kind) {
    case FieldKind::None:
      number = kNoAnswer;
      return;
    case FieldKind::Text: {
      std::string bytes(static_cast<size_t>(field.length), '\0');
      if (!file.ReadAt(field.offset,
                       std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))) {
        number = kNoAnswer;
        return;
      }
      text = bytes;
      return;
    }
    case FieldKind::Int16:
    case FieldKind::Int16PlusOne: {
      std::optional<int16_t> value = file.Int16At(field.offset);
      if (!value) {
        number = kNoAnswer;
        return;
      }
      number = *value + (field.kind == FieldKind::Int16PlusOne ? 1 : 0);
      return;
    }
    case FieldKind::Byte:
    case FieldKind::GifDepth: {
      std::optional<uint8_t> value = file.ByteAt(field.offset);
      if (!value) {
        number = kNoAnswer;
        return;
      }
      number = field.kind == FieldKind::GifDepth ? (*value & 7) + 1 : *value;
      return;
    }
    case FieldKind::BmpDepth:
    case FieldKind::BmpWidth:
    case FieldKind::BmpHeight: {
      std::optional<BmpHeader> header = ReadBmpHeader(file);
      if (!header) {
        number = kNoAnswer;
      } else if (field.kind == FieldKind::BmpDepth) {
        number = header->depth;
      } else if (field.kind == FieldKind::BmpWidth) {
        number = static_cast<double>(header->width);
      } else {
        number = static_cast<double>(std::abs(header->height));
      }
      return;
    }
  }
}

}  // namespace

void PictureInfo(Library& lib, const std::string& key, const std::string& query, std::string& text,
                 double& number) {
  const std::string trimmedKey = platform::TrimSpaces(key);
  std::string upperQuery = platform::TrimSpaces(platform::AsciiUpper(query));
  if (platform::AsciiUpper(trimmedKey.substr(0, 4)) != "PIC.") return;
  // The file is opened as it is spelt, so of two host files whose names
  // differ only in case the one asked for is probed; the kind is compared in
  // capitals.
  const std::string fileName = platform::TrimSpaces(trimmedKey.substr(4));

  std::unique_ptr<platform::DosFile> file = OpenPresentFile(lib, fileName);
  if (!file) {
    number = kNoFile;
    return;
  }
  const std::string kind =
      platform::AsciiUpper(fileName.size() > 4 ? fileName.substr(fileName.size() - 4) : fileName);
  for (const KindEntry& entry : kKinds) {
    if (entry.kind != kind) continue;
    PictureFile picture(*file);
    if (upperQuery == "VERSION") {
      Answer(picture, entry.version, text, number);
    } else if (upperQuery == "BPP") {
      Answer(picture, entry.bpp, text, number);
    } else if (upperQuery == "XLEN") {
      Answer(picture, entry.xlen, text, number);
    } else if (upperQuery == "YLEN") {
      Answer(picture, entry.ylen, text, number);
    } else {
      number = kNoAnswer;
    }
    break;
  }
  file->Close();
}

}  // namespace rarido
