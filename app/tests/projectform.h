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
