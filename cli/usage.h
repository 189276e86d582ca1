// What vestrel-card says of itself: the usage lines, and the help that --help prints after
// them and the manual page is made from.
#pragma once

namespace vestrel {

extern const char usage[];
extern const char help[];

}  // namespace vestrel
