/*
 * Wraps the MsgBox overload that reports through a string, matching that string against the known
 * answers to return a typed value.
 */
#include "library/forms/forms.h"

namespace rarido {

MessageBoxAnswer MsgBox(Library& lib, const std::string& title, const std::string& text,
                        MessageBoxKind kind) {
  std::string result;
  MsgBox(lib, title, text, static_cast<int16_t>(kind), result);
  for (const MessageBoxAnswer answer :
       {MessageBoxAnswer::Ok, MessageBoxAnswer::Cancel, MessageBoxAnswer::End, MessageBoxAnswer::Retry,
        MessageBoxAnswer::Ignore, MessageBoxAnswer::Yes, MessageBoxAnswer::No, MessageBoxAnswer::Close}) {
    if (result == answer) return answer;
  }
  // Escape is not in the list above, so any unmatched result also ends up here.
  return MessageBoxAnswer::Escape;
}

}  // namespace rarido
