/*
 * Fixes the byte layout of one control and one form, which the append functions create zeroed and
 * property texts then fill through field offsets. Text sits in fixed-width arrays with no
 * terminator, so code reading one must go by its width. Control files hold the raw bytes, so
 * moving or resizing a ControlRecord field would misread files already saved.
 */
#pragma once
// ControlRecord and FormRecord: fixed-length records of the forms engine.
// A ControlRecord is also the layout of a control file, so its offsets are a
// file format.

#include <cstddef>
#include <cstdint>

namespace rarido {

// The even-sized char arrays keep each int16_t on an even offset, so no padding arises: 8 + 20 +
// 13 * 2 + 34 + 8 + 2 * 2 = 100.
struct ControlRecord {
  char NAME[8];
  char CAPTION[20];
  int16_t X;
  int16_t Y;
  int16_t XLEN;
  int16_t YLEN;
  int16_t HC;
  int16_t LC;
  int16_t BC;
  int16_t TC;
  int16_t VALUE;
  int16_t ENABLED;
  int16_t RESERVED;
  int16_t PICYES;
  int16_t TABLESS;
  char PICNAME[34];
  char FORM[8];
  int16_t RELX;
  int16_t RELY;
};

static_assert(offsetof(ControlRecord, NAME) == 0);
static_assert(offsetof(ControlRecord, CAPTION) == 8);
static_assert(offsetof(ControlRecord, X) == 28);
static_assert(offsetof(ControlRecord, Y) == 30);
static_assert(offsetof(ControlRecord, XLEN) == 32);
static_assert(offsetof(ControlRecord, YLEN) == 34);
static_assert(offsetof(ControlRecord, HC) == 36);
static_assert(offsetof(ControlRecord, LC) == 38);
static_assert(offsetof(ControlRecord, BC) == 40);
static_assert(offsetof(ControlRecord, TC) == 42);
static_assert(offsetof(ControlRecord, VALUE) == 44);
static_assert(offsetof(ControlRecord, ENABLED) == 46);
static_assert(offsetof(ControlRecord, RESERVED) == 48);
static_assert(offsetof(ControlRecord, PICYES) == 50);
static_assert(offsetof(ControlRecord, TABLESS) == 52);
static_assert(offsetof(ControlRecord, PICNAME) == 54);
static_assert(offsetof(ControlRecord, FORM) == 88);
static_assert(offsetof(ControlRecord, RELX) == 96);
static_assert(offsetof(ControlRecord, RELY) == 98);
static_assert(sizeof(ControlRecord) == 100);

struct FormRecord {
  char NAME[8];
  char CAPTION[34];
  int16_t X;
  int16_t Y;
  int16_t XLEN;
  int16_t YLEN;
  int16_t HC;
  int16_t LC;
  int16_t BC;
  int16_t ENABLED;
  int16_t PICYES;
  char PICNAME[38];
  int16_t SIZEABLE;
  char BACKFILE[8];
};

// Appending when this many exist ends the program. Indices are int16_t, so a raised limit must
// stay within 32767.
inline constexpr int kMaxControls = 654;
inline constexpr int kMaxForms = 594;

}  // namespace rarido
