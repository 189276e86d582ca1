// A manual page's synopsis, description, options and exit status, made from the program's
// own --help text at build time, so that the page says what the program says.
#pragma once

#include <string>

namespace vestrel {

// The help text in roff for man(7): the sections SYNOPSIS, DESCRIPTION, OPTIONS and
// EXIT STATUS. The text is read as --help texts are written:
// - its first paragraph is the usage, "Usage: PROGRAM ARGUMENTS", with any further ways
//   of calling on the lines beneath it (each may start with "or:");
// - paragraphs are separated by blank lines;
// - a line "Options:" opens the options: the indented lines after it, blank lines among
//   them included, up to the next line of prose;
// - a paragraph that opens with "Exit status:" is the exit status;
// - everything else is the description, in its order;
// - in each, a line at the margin is prose (filled), an indented line "TAG  TEXT" (the tag
//   and its text two or more spaces apart) an item of a list, a line indented deeper
//   beneath an item more of its text, and any other indented line is shown as it stands.
// In the usage and the tags, words that start with "-" or a lower-case letter are set in
// bold (type them as they stand) and words that start with a capital in italics (put
// something in their place). Throws std::runtime_error when there is no usage line.
std::string helptoman(const std::string& help);

// The page: the template with its line `.\" --help` (a roff comment, so that the template
// is a page too) replaced by helptoman(help). Throws std::runtime_error when the template
// has no such line.
std::string manpage(const std::string& page, const std::string& help);

}  // namespace vestrel
