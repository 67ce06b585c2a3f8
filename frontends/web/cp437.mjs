// Code page 437, the PC's character set, for text files of the drive: bytes
// below 80h are ASCII (with the control codes of text files: tab, CR, LF),
// the upper half accented letters, box drawing, Greek and signs.

const kUpperHalf =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
const kCodeOf = new Map([...kUpperHalf].map((character, index) => [character, 0x80 + index]));

export function decodeCp437(bytes) {
  let text = "";
  for (const byte of bytes) text += byte < 0x80 ? String.fromCharCode(byte) : kUpperHalf[byte - 0x80];
  return text;
}

// Throws an Error naming the first character code page 437 does not have.
export function encodeCp437(text) {
  const bytes = [];
  for (const character of text) {
    const code = character.codePointAt(0) < 0x80 ? character.codePointAt(0) : kCodeOf.get(character);
    if (code === undefined) throw new Error(`"${character}" is not in the PC's character set (code page 437)`);
    bytes.push(code);
  }
  return new Uint8Array(bytes);
}
