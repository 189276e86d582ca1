// The project's own form, and copies of it with one widget taken out or changed.
#pragma once

#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QtGlobal>

inline QByteArray projectform() {
  QFile file(QStringLiteral(VESTREL_APP_DIR "/UIvestrel.ui"));
  if (!file.open(QFile::ReadOnly)) qFatal("no form");
  return file.readAll();
}

// Takes the widget of the given object name, with its layout item, out of the form.
inline void removewidget(QDomDocument& form, const QString& name) {
  const QDomNodeList widgets = form.elementsByTagName(QStringLiteral("widget"));
  for (int i = 0; i < widgets.size(); ++i) {
    QDomElement widget = widgets.at(i).toElement();
    if (widget.attribute(QStringLiteral("name")) != name) continue;
    QDomNode item = widget.parentNode();
    item.parentNode().removeChild(item);
    return;
  }
}

// The project's form with the widget of the given object name removed, or changed to
// another class when newclass is given.
inline QByteArray formwith(const QString& name, const QString& newclass = QString()) {
  QDomDocument form;
  form.setContent(projectform());
  const QDomNodeList widgets = form.elementsByTagName(QStringLiteral("widget"));
  for (int i = 0; i < widgets.size(); ++i) {
    QDomElement widget = widgets.at(i).toElement();
    if (widget.attribute(QStringLiteral("name")) != name) continue;
    if (newclass.isEmpty()) {
      QDomNode item = widget.parentNode();  // the layout item that holds it
      item.parentNode().removeChild(item);
    } else {
      widget.setAttribute(QStringLiteral("class"), newclass);
    }
    break;
  }
  return form.toByteArray();
}

// The project's form with xml put in on a line of its own after the first line that holds
// anchor; the form's own lines keep their numbers up to that line.
inline QByteArray formwithafter(const QByteArray& anchor, const QByteArray& xml) {
  QByteArray form = projectform();
  const int at = form.indexOf('\n', form.indexOf(anchor)) + 1;
  return form.insert(at, xml + '\n');
}

// The line (from 1) of the given occurrence (from 1) of needle in text; 0 when there is none.
inline int lineof(const QByteArray& text, const QByteArray& needle, int occurrence = 1) {
  int at = -1;
  for (int i = 0; i < occurrence; ++i)
    if ((at = text.indexOf(needle, at + 1)) < 0) return 0;
  return text.left(at).count('\n') + 1;
}
