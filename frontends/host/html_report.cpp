/*
 * Builds one HTML page from the results of a screen test and writes it to the report folder.
 * WriteHtmlReport collects a section for each shot that is not the same as its golden, with the
 * picture files read and embedded as base64 data URIs, then wraps them in a page with a style, a
 * summary and a script. The class names given to the images tie the parts together: the script
 * finds the golden, actual and flip pictures of a section by them.
 */
#include "frontends/host/html_report.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "frontends/host/markup_text.h"
#include "platform/atomic_write.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

// Turns each three bytes into four digits of six bits, and fills a short last group with "=". The
// single byte "M" (4Dh) makes the group 4D0000h, whose top digits are 19 (T) and 16 (Q), so the
// result is "TQ==".
std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The exact length, with a started group counted as a whole one: 4 bytes give (4 + 2) / 3 * 4 =
  // 8 digits.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // The cast to uint8_t matters where char is signed: a byte from 80h up would otherwise be
    // extended with ones and spoil the upper digits.
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// The picture file as a data URI; empty when it cannot be read (an
// unreadable golden is shown as missing).
std::string DataUri(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return "data:image/png;base64," + Base64(bytes);
}

// The role goes into the markup unescaped and must be a plain word; the caption is escaped. An
// empty URI gives the word "none" and no img element, which the page's script takes as a missing
// picture.
void Picture(std::ostream& html, const char* role, const std::string& caption, const std::string& uri) {
  html << "<figure><figcaption>" << MarkupText(caption) << "</figcaption>";
  if (uri.empty()) {
    html << "<p class=\"none\">none</p>";
  } else {
    html << "<img class=\"" << role << "\" alt=\"" << role << "\" src=\"" << uri << "\">";
  }
  html << "</figure>\n";
}

// The paths keep their white space (pre), so the newlines and the padding written between them
// line them up. Pictures are scaled without smoothing, so single pixels stay visible.
constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#222;color:#eee;margin:1em}"
    "section{border-top:1px solid #666;padding:.5em 0}"
    ".pictures{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}"
    "figure{margin:0}img{image-rendering:pixelated;max-width:100%}"
    ".paths{font-family:monospace;white-space:pre}button{margin:.3em 0}.none{color:#999}";

// Each flip picture starts as its shot's golden; its button and a click on
// it show the other one.
constexpr const char* kScript =
    "for (const shot of document.querySelectorAll('section')) {\n"
    "  const golden = shot.querySelector('img.golden'), actual = shot.querySelector('img.actual');\n"
    "  const flip = shot.querySelector('img.flip'), button = shot.querySelector('button.flip');\n"
    "  if (!golden || !actual || !flip) continue;\n"
    "  let showsGolden = true;\n"
    "  const show = () => {\n"
    "    flip.src = showsGolden ? golden.src : actual.src;\n"
    "    button.textContent = showsGolden ? 'golden (show actual)' : 'actual (show golden)';\n"
    "  };\n"
    "  const toggle = () => { showsGolden = !showsGolden; show(); };\n"
    "  button.addEventListener('click', toggle);\n"
    "  flip.addEventListener('click', toggle);\n"
    "  show();\n"
    "}\n";

}  // namespace

void WriteHtmlReport(const std::vector<ShotResult>& results, const GoldenSettings& settings,
                     const fs::path& folder) {
  std::ostringstream sections;
  for (const ShotResult& result : results) {
    // A run whose shots are all the same still gets a page, with the summary alone.
    if (result.outcome == ShotOutcome::Same) continue;
    sections << "<section>\n<h2>" << MarkupText(result.name) << ": " << MarkupText(result.Describe())
             << "</h2>\n<p class=\"paths\">golden " << MarkupText(result.golden.string());
    if (!result.actual.empty()) sections << "\nactual " << MarkupText(result.actual.string());
    if (!result.diff.empty()) sections << "\ndiff   " << MarkupText(result.diff.string());
    sections << "</p>\n<div class=\"pictures\">\n";
    // For these outcomes the golden file already holds the new shot, so its caption says that this
    // is not the picture from before the run.
    const bool written = result.outcome == ShotOutcome::Updated || result.outcome == ShotOutcome::Written;
    // A new or unreadable golden is not opened at all and shows as "none".
    const bool noGolden = result.outcome == ShotOutcome::New || result.outcome == ShotOutcome::Unreadable;
    const std::string golden = noGolden ? "" : DataUri(result.golden);
    Picture(sections, "golden", written ? "golden (now the shot)" : "golden", golden);
    Picture(sections, "actual", result.outcome == ShotOutcome::New ? "actual (new)" : "actual",
            result.actual.empty() ? "" : DataUri(result.actual));
    // The flip image has no source of its own; the script gives it the golden's when the page
    // loads. Without a golden there is nothing to flip to, so the figure is left out.
    if (!golden.empty() && !result.actual.empty()) {
      sections << "<figure><figcaption><button class=\"flip\" type=\"button\">flip</button></figcaption>"
                  "<img class=\"flip\" alt=\"golden or actual\"></figure>\n";
    }
    sections << "</div>\n";
    if (!result.diff.empty())
      Picture(sections, "diff", "diff: golden | actual | difference", DataUri(result.diff));
    sections << "</section>\n";
  }
  // The whole page is put together in memory first, so the atomic write gets it in one piece.
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
       << MarkupText(settings.suite) << ": screens</title>\n<style>" << kStyle
       << "</style>\n</head>\n<body>\n<h1>" << MarkupText(settings.suite) << "</h1>\n<p>"
       << MarkupText(Summary(results, settings.maxDiffPixels)) << "</p>\n"
       << sections.str() << "<script>\n"
       << kScript << "</script>\n</body>\n</html>\n";
  fs::create_directories(folder);
  platform::WriteAtomically(folder / "index.html", html.str());
}

}  // namespace rarido::host
