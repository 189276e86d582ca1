// The help page as a browser would read it. The help window shows only what Qt's rich text
// makes of a page and loads only its images beside it; a browser runs scripts, fills
// frames and follows style sheets to any file. A page from anywhere is handed to a
// browser only when its markup holds nothing a browser would load or run beyond what the
// help window shows.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace vestrel {

// What in the bytes of a help page, in folder, a browser would load or run beyond the
// help window's page, worded for the status bar; empty when nothing. The page may hold
// only plain elements of text, lists, tables, links and images (no script, frame, form,
// embedded object or link element), attributes of layout and naming (no event handler),
// style sheets that name no file (no "(", "@" or backslash), links within the page or to
// https, and at most helpimagelimit images, each a PNG file beside the page of at most
// 1024 pixels a side by its header. Anything the check cannot read as plain markup (an
// unclosed comment, a tag of odd spelling, UTF-16, a NUL byte) is refused too.
std::string markupfault(const QByteArray& page, const QString& folder);

}  // namespace vestrel
