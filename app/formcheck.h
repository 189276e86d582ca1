// The wary reading of a Designer form before Qt builds anything from it: which classes,
// elements, properties and texts a form may hold, and how many and how large, so that a
// form from anywhere reads no other file, opens no link and builds a window that shows
// in bounded time and memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <stdexcept>
#include <string>

class QTextDocument;

namespace vestrel {

// Qt's own widgets and layouts that a form may hold.
bool allowedwidgetclass(const QString& name);
bool allowedlayoutclass(const QString& name);

// Throws the refusal (formrefusal) of the first thing in the form's bytes that a form may
// not hold, at the line where it stands.
void checkform(const QByteArray& bytes, const QString& path);

// A refusal of the form at path on one line: "path: what", or "path:line: what" for a line
// above 0. No control character of a file or class name may break the line.
std::runtime_error formrefusal(const QString& path, qint64 line, const std::string& what);

// What would make a rich-text document (of a file beside the form) slow to lay out or
// paint, by the limits a form's texts are held to: a font or a size too large, tables
// nested too deep or too many rows and columns of them. Worded for where the text stands
// ("in the help page"); empty when nothing.
std::string documentfault(const QTextDocument& document, const char* where);

// A name from the form as a message shows it: cut short if long.
std::string shown(const QString& name);

}  // namespace vestrel
