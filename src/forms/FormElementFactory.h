#pragma once

#include <QJsonObject>

class FormElement;
class QWidget;

// Makes the element of a field by its "type": "text", "paragraph", "list" and
// "radio_button", "map", "file" (tested in that order), set up with the
// field. Any other type (or none) gives nullptr.
class FormElementFactory
{
public:
    static FormElement *make(const QJsonObject &field, QWidget *parent = nullptr);
};
