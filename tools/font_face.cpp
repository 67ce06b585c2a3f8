/*
 * Holds one FreeType library and one face for the life of the object, and answers glyph and
 * kerning questions at the size set in the constructor.
 */
#include "tools/font_face.h"

#include <stdexcept>
#include <string>

namespace assets {

FontFace::FontFace(const std::filesystem::path& fontFile, int pixelSize) {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(library_, fontFile.c_str(), 0, &face_) != 0) {
    // The destructor does not run when a constructor throws, so each failure releases what was
    // opened so far, the face before its library.
    FT_Done_FreeType(library_);
    throw std::runtime_error("cannot open the font " + fontFile.string());
  }
  if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
    throw std::runtime_error("the font " + fontFile.string() + " has no size of " +
                             std::to_string(pixelSize) + " pixels");
  }
}

FontFace::~FontFace() {
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

bool FontFace::Has(char32_t character) const { return FT_Get_Char_Index(face_, character) != 0; }

FT_GlyphSlot FontFace::Render(char32_t character, FT_Int32 loadFlags) const {
  if (FT_Load_Char(face_, character, FT_LOAD_RENDER | loadFlags) != 0) {
    throw std::runtime_error("cannot render the character U+" +
                             std::to_string(static_cast<unsigned>(character)));
  }
  // The slot belongs to the face and the next Render overwrites it, so a caller must use or copy
  // the bitmap first.
  return face_->glyph;
}

double FontFace::Kerning(char32_t left, char32_t right) const {
  if (!FT_HAS_KERNING(face_)) return 0;
  FT_Vector delta{};
  FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT,
                 &delta);
  // FreeType gives 64ths of a pixel here: -64 becomes -1.0.
  return delta.x / 64.0;
}

}  // namespace assets
