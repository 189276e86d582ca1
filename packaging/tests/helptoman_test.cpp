#include "packaging/helptoman.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vestrel {
namespace {

const std::string usage = "Usage: tool IN\n\n";
const std::string synopsis = ".SH SYNOPSIS\n.na\n\\fB\\%tool\\fR \\fI\\%IN\\fR\n.ad\n";

struct Case {
  const char* name;
  std::string help;
  std::string man;
};

// Each shape a --help text takes, as the page sets it.
TEST(HelpToMan, SetsEachShapeOfHelpText) {
  const Case cases[] = {
      {"the ways of calling: literal words bold, placeholders in italics, no word broken",
       "Usage: tool [--out FILE] [--size WxH|-s WxH] IN.csv\n  or: tool --help\n",
       ".SH SYNOPSIS\n.na\n"
       R"(\fB\%tool\fR [\fB\%\-\-out\fR \fI\%FILE\fR] [\fB\%\-\-size\fR \fI\%WxH\fR|)"
       R"(\fB\%\-s\fR \fI\%WxH\fR] \fI\%IN.csv\fR)"
       "\n.br\n"
       R"(\fB\%tool\fR \fB\%\-\-help\fR)"
       "\n.ad\n"},
      {"prose: filled lines, a paragraph at each blank line but none after the heading",
       usage + "Reads a card,\none row a leg.\n\n\nThen fits.\n",
       synopsis + ".SH DESCRIPTION\nReads a card,\none row a leg.\n.PP\nThen fits.\n"},
      {"a list under prose: tags two spaces from their text, deeper lines go on the item",
       usage + "The columns:\n"
               "  point   number of the point\n"
               "  oat_f   temperature, deg F\n"
               "          (-100 to 150)\n"
               "More prose.\n",
       synopsis + ".SH DESCRIPTION\nThe columns:\n"
                  ".TP\n\\fB\\%point\\fR\nnumber of the point\n"
                  ".TP\n\\fB\\%oat_f\\fR\ntemperature, deg F\n(\\-100 to 150)\n"
                  ".PP\nMore prose.\n"},
      {"lines without a tag stand as they are, their own indents kept",
       usage + "Example:\n"
               "  # 4500 ft, 45 F\n"
               "  1,1,70,85,9,45,4500\n"
               "    1,2,70,85,111,45,4500\n"
               "After it.\n",
       synopsis + ".SH DESCRIPTION\nExample:\n"
                  ".IP\n.nf\n# 4500 ft, 45 F\n1,1,70,85,9,45,4500\n  1,2,70,85,111,45,4500\n.fi\n"
                  ".PP\nAfter it.\n"},
      {"options: past blank lines among them, up to the next prose, which is description",
       usage + "Reads.\n\n"
               "Options:\n"
               "  --csv FILE    write it\n"
               "\n"
               "  --help        show this\n"
               "Warnings: none.\n",
       synopsis + ".SH DESCRIPTION\nReads.\n.PP\nWarnings: none.\n"
                  ".SH OPTIONS\n"
                  ".TP\n\\fB\\%\\-\\-csv\\fR \\fI\\%FILE\\fR\nwrite it\n"
                  ".TP\n\\fB\\%\\-\\-help\\fR\nshow this\n"},
      {"the exit status: its paragraph, without the label, in a section of its own",
       usage + "Exit status: 0 on success;\n2 on a bad card.\n\nLast words.\n",
       synopsis + ".SH DESCRIPTION\nLast words.\n"
                  ".SH \"EXIT STATUS\"\n0 on success;\n2 on a bad card.\n"},
      {"the exit status as a list", usage + "Exit status:\n  0  success\n  2  a bad card\n",
       synopsis + ".SH \"EXIT STATUS\"\n.TP\n0\nsuccess\n.TP\n2\na bad card\n"},
      {"roff's own characters: backslash, hyphen, a dot or quote opening a line",
       usage + "C:\\cards and -x,\n.hidden and\n'quoted\n  .as  it .stands\n  'as is\n",
       synopsis + ".SH DESCRIPTION\nC:\\ecards and \\-x,\n\\&.hidden and\n\\&'quoted\n"
                  ".TP\n\\&.as\nit .stands\n.IP\n.nf\n\\&'as is\n.fi\n"},
      {"DOS line ends and no line end at the end", "Usage: tool IN\r\n\r\nReads.",
       synopsis + ".SH DESCRIPTION\nReads.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(helptoman(c.help), c.man);
  }
}

TEST(HelpToMan, RefusesAHelpTextWithoutUsage) {
  for (const char* help : {"", "\n\n", "Reads a card.\n\nUsage: tool IN\n", "usage: tool\n"}) {
    SCOPED_TRACE(help);
    EXPECT_THROW(helptoman(help), std::runtime_error);
  }
}

TEST(ManPage, PutsTheHelpInPlaceOfItsLine) {
  const std::string help = "Usage: tool IN\n";
  const std::string top = ".TH TOOL 1\n.SH NAME\ntool \\- reads\n";
  const std::string bottom = ".SH \"SEE ALSO\"\n.BR other (1)\n";
  EXPECT_EQ(manpage(top + ".\\\" --help\n" + bottom, help), top + synopsis + bottom);
  EXPECT_EQ(manpage(top + ".\\\" --help", help), top + synopsis);
  // Only the whole line is the place: the same words inside another comment are not.
  EXPECT_THROW(manpage(top + ".\\\" --help text\n" + bottom, help), std::runtime_error);
  EXPECT_THROW(manpage(top + bottom, help), std::runtime_error);
}

}  // namespace
}  // namespace vestrel
